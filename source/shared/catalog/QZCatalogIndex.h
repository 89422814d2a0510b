// QZCatalogIndex: the fixed secondary indexes of the catalog database beyond those its schema declares, each with
// the schema versions it applies to and the index level that keeps it; the upkeep that creates the indexes that
// apply to a version and level and drops outdated ones; the default planner statistics; and the removal of the
// older generation of automatic indexes.
#pragma once

#include "QZDBError.h"
#include "QZDBPooledConnection.h"

#include <cstdint>
#include <string>
#include <vector>

class QZCatalogIndex {
public:
    // Which index level keeps an index: Core at every level, Replication from "replication" on, Full only at
    // "default".
    enum class QZIndexType : int32_t { Core = 0, Replication = 1, Full = 2 };

    // No upper bound on the schema versions of an index.
    static constexpr int32_t kNoUpperBound = 2147483647;

    struct QZIndex {
        int32_t minVersion;
        int32_t maxVersion;
        QZIndexType type;
        bool forTransfer; // also kept on a transfer catalog
        std::string name;
        // What follows " ON " in the creating statement, letter for letter: the existence test compares it with
        // the statement the database stored.
        std::string definition;

        // True when `version` lies in [minVersion, maxVersion], the index is kept on a transfer catalog or
        // `onlyForTransfer` is false, and its type is one of `types`.
        bool matches(const std::vector<QZIndexType>& types, bool onlyForTransfer, int version) const;
    };

    // Every fixed index any schema version has had, sorted by name (byte order; entries of one name keep their
    // defining order). Built once, on first use, from any thread; valid for the program's lifetime.
    static const std::vector<QZIndex>& getIndexes();

    // The operations below use the given connection as it is: they open no transaction and take no lock. A
    // failing statement ends the run at that entry and its error is returned; the entries before it keep their new
    // state. 0 when all succeeded.

    // Creates every index that applies to `version` at the level "default" (on a transfer catalog only those kept
    // there); drops an index that does not apply when the database holds exactly its statement and no applying
    // index has the same name and definition.
    static QZDBError createCatalogIndexes(QZDBPooledConnection& connection, bool isTransferCatalog, unsigned version);
    // Drops every Replication and Full index whose version range holds `version`.
    static QZDBError dropCatalogIndexes(QZDBPooledConnection& connection, unsigned version);
    // Drops every Full index whose version range holds `version`.
    static QZDBError dropNonReplicationIndexes(QZDBPooledConnection& connection, unsigned version);
    // Creates every Core and Replication index that applies to `version`; drops nothing.
    static QZDBError createReplicationOnlyIndexes(QZDBPooledConnection& connection, bool isTransferCatalog,
                                                  unsigned version);
    // dropCatalogIndexes, createCatalogIndexes, then createDefaultCatalogStatistics. Always 0.
    static QZDBError rebuildIndex(QZDBPooledConnection& connection, bool isTransferCatalog, unsigned version);
    // Replaces the planner statistics (sqlite_stat1) by fixed ones that describe one large library, whatever the
    // size of this catalog. Always 0.
    static QZDBError createDefaultCatalogStatistics(QZDBPooledConnection& connection);
    // Drops the automatic indexes of the older naming ("_" and 40 hexadecimal digits) and empties IndexMetadata;
    // the "dynidx_" indexes stay. The error of listing the indexes (nothing is dropped then), else 0; failing
    // drops are ignored.
    static QZDBError clearAutoIndexes(QZDBPooledConnection& connection);
};
