// QZCatalogIndexLevel: the catalog's own operations on its fixed indexes: their rebuild after a schema load and the
// change of its index level, each on the calling thread's pooled connection of the catalog.
#pragma once

#include "QZDBError.h"

#include <cstdint>

class QZCatalog;

// integration: QZCatalog::IndexLevel is IndexLevel, and QZCatalog::rebuildIndex(bool, unsigned) and
// integration: QZCatalog::adjustIndexesToLevel(IndexLevel, unsigned) forward to these with *this.
class QZCatalogIndexLevel {
public:
    // The console names the levels "none", "replication" and "default".
    enum class IndexLevel : int32_t {
        None = 0,        // no catalog indexes beyond the Core ones
        Replication = 1, // only the indexes that replication needs
        Default = 2,     // all catalog indexes
    };

    // QZCatalogIndex::rebuildIndex on the catalog's connection (always 0), or the pool's error when the calling
    // thread can have no connection.
    static QZDBError rebuildIndex(QZCatalog& catalog, bool transferCatalog, unsigned schemaVersion);
    // Brings the fixed indexes of `schemaVersion` to `level`: Default creates all that apply (dropping outdated
    // ones), Replication drops the Full indexes and creates the Core and Replication ones, None drops the
    // Replication and Full ones; another value changes nothing. The catalog is a transfer catalog when its
    // configuration value "transferCatalog" is "1". The pool's error when there is no connection; else the first
    // failing index statement's error (both steps of Replication still run; the indexes changed before it keep
    // their new state); 0 when all succeeded.
    static QZDBError adjustIndexesToLevel(QZCatalog& catalog, IndexLevel level, unsigned schemaVersion);
};
