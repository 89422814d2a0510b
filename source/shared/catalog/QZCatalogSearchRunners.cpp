// QZCatalog: running a searcher for the values of one selected column (hash lists and hash sets).
#include "QZCatalog.h"

#include "QZCatalogSearcher.h"
#include "QZDBResult.h"
#include "QZSQLSELECTQueryBuilder.h"

namespace {

// Runs the searcher's query selecting `column` and hands every row to `take`, until the rows end or `token` is
// cancelled.
template <class Take>
void runSearcher(QZCatalog& catalog, QZCatalogSearcher& searcher, const std::string& column,
                 pplx::cancellation_token token, Take take) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = catalog.getDBConnection();
    if (!connection)
        return;
    QZSQLSELECTQueryBuilder builder(column, searcher.getTypeName(), false, true);
    searcher.buildQuery(builder, &catalog);
    // integration: if (searcher.optimizeIndexes) catalog.optimizeIndexes(searcher);
    std::shared_ptr<QZDBResult> result;
    const QZDBError error = connection->query(builder, result, true, token);
    searcher.lastQuery = builder.getDebugQuery();
    if (error != QZDBError::NoError || token.is_canceled())
        return;
    while (!token.is_canceled() && result->fetchNextRow() == QZDBError::NoError)
        take(*result);
}

} // namespace

template <class T>
std::vector<T> QZCatalog::searchResourcesVector(QZCatalogSearcher& searcher, const std::string& column,
                                                pplx::cancellation_token token) {
    std::vector<T> values;
    runSearcher(*this, searcher, column, token, [&values](QZDBResult& row) { values.push_back(row.fetchT<T>(0)); });
    return values;
}

template <class T>
std::set<T> QZCatalog::searchResourcesSet(QZCatalogSearcher& searcher, const std::string& column, bool skipEmpty) {
    std::set<T> values;
    runSearcher(*this, searcher, column, pplx::cancellation_token::none(), [&](QZDBResult& row) {
        T value = row.fetchT<T>(0);
        if (!skipEmpty || !value.empty())
            values.insert(std::move(value));
    });
    return values;
}

template std::vector<QZHash> QZCatalog::searchResourcesVector<QZHash>(QZCatalogSearcher&, const std::string&,
                                                                      pplx::cancellation_token);
template std::set<QZHash> QZCatalog::searchResourcesSet<QZHash>(QZCatalogSearcher&, const std::string&, bool);
