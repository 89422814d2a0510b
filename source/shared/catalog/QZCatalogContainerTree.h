// QZCatalogContainerTree: widens a set of folders or albums to the containers, all their ancestors and everything
// below them, in one recursive query over the kind's table. Parent links arrive from peers and may form a cycle;
// the query keeps each container once (UNION), so a cycle ends the walk instead of looping.
#pragma once

#include "QZHash.h"

#include <set>

class QZCatalog;

class QZCatalogContainerTree {
public:
    // Inserts into `containers` every ancestor and every descendant stored in `table`, whose parent column is
    // `parentColumn` (both program text). Returns false, leaving `containers` unchanged, when the catalog has no
    // connection or the query fails.
    static bool expand(QZCatalog* catalog, const char* table, const char* parentColumn, std::set<QZHash>& containers);
};
