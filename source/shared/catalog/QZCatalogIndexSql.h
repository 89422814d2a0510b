// QZCatalogIndexSql: the data behind QZCatalogIndex: the fixed index table in its defining order and the script of
// the default planner statistics. Names and definitions are stored in catalogs: they are the file format.
#pragma once

#include "QZCatalogIndex.h"

#include <vector>

namespace QZCatalogIndexSql {

// The 99 fixed indexes of every schema version, in their defining order.
std::vector<QZCatalogIndex::QZIndex> indexesInDefiningOrder();

// "ANALYZE sqlite_master;", "DELETE FROM sqlite_stat1;" and the 142 rows of sqlite_stat1 that describe one large
// library (536,696 media, 2,013,347 resources).
extern const char* const defaultStatistics;

} // namespace QZCatalogIndexSql
