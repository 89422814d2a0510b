// QZCatalogContainerTree: the recursive ancestor and descendant query.
#include "QZCatalogContainerTree.h"

#include "QZCatalog.h"
#include "QZDBResult.h"
#include "QZSQLBlindTrustQueryBuilder.h"

#include <string>

bool QZCatalogContainerTree::expand(QZCatalog* catalog, const char* table, const char* parentColumn,
                                    std::set<QZHash>& containers) {
    if (!catalog || containers.empty())
        return catalog != nullptr;
    auto connection = catalog->getDBConnection();
    if (!connection)
        return false;
    const std::string t = table, parent = std::string("T.") + parentColumn;
    QZSQLBlindTrustQueryBuilder builder("");
    const std::string seeds =
        "SELECT UniqueHash FROM " + t + " WHERE " + builder.bindCollection("UniqueHash", true, containers);
    QZSQLBlindTrustQueryBuilder query("WITH RECURSIVE up(h) AS (" + seeds + " UNION SELECT " + parent + " FROM " + t +
                                      " T JOIN up ON T.UniqueHash = up.h WHERE length(" + parent +
                                      ") > 0), down(h) AS (" + seeds + " UNION SELECT T.UniqueHash FROM " + t +
                                      " T JOIN down ON " + parent +
                                      " = down.h) SELECT h FROM up UNION SELECT h FROM down");
    query.bindings = builder.bindings;
    std::shared_ptr<QZDBResult> result;
    if ((*connection)->query(query, result, false) != QZDBError::NoError)
        return false;
    std::set<QZHash> found;
    while (result->fetchNextRow() == QZDBError::NoError)
        found.insert(result->fetchHash(0));
    containers.merge(found);
    return true;
}
