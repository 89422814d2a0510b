// Schema creation: the drop of the previous content, the script series of the schema text and the debug views;
// the table count and the compaction of the file.
#include "QZCatalogSchema.h"

#include "QZCatalogUpsertMutexLock.h"
#include "QZDBResult.h"
#include "QZEnvironment.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumenter.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QuozelSql.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// The tables and views of the file whose names hold no underscore, as (DROP keyword, name) in result order.
QZDBError collectDroppable(QZDBConnection& connection, std::vector<std::pair<std::string, std::string>>& out) {
    QZSQLBlindTrustQueryBuilder builder("SELECT type, name FROM sqlite_master WHERE type IN ('table','view')");
    std::shared_ptr<QZDBResult> result;
    QZDBError error = connection.query(builder, result, false);
    if (error != QZDBError::NoError)
        return error;
    while ((error = result->fetchNextRow()) == QZDBError::NoError) {
        std::string type = result->fetchString(0);
        std::string name = result->fetchString(1);
        if (name.find('_') == std::string::npos)
            out.emplace_back(type == "view" ? "VIEW" : "TABLE", std::move(name));
    }
    return error == QZDBError::NoMoreRows ? QZDBError::NoError : error;
}

} // namespace

std::string QZCatalogSchema::quoteIdentifier(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

QZDBError QZCatalogSchema::loadSchema(QZDBConnectionPool& pool, bool transferCatalog) {
    QZEnvironment::setupStartOnBoot();
    auto connection = pool.get();
    if (!connection)
        return connection.error();

    std::vector<std::pair<std::string, std::string>> droppable;
    if (QZDBError error = collectDroppable(*connection->get(), droppable); error != QZDBError::NoError)
        return error;
    // Names come from the file: quoted, so that no name can change what the statement does.
    for (const auto& [keyword, name] : droppable) {
        QZSQLBlindTrustQueryBuilder drop("DROP " + keyword + " " + quoteIdentifier(name));
        if (QZDBError error = connection->nonQuery(drop, false); error != QZDBError::NoError)
            return error;
    }

    using namespace QuozelSql;
    std::string script =
        std::string(dropPersistableObjectTables) + dropSimpleTables + dropIndexes + createPersistableObjectTables;
    if (!transferCatalog)
        script += createNonUSBTables;
    script += std::string(createSimpleTables) + insertInitialData + createCommonIndexes;
    if (!transferCatalog)
        script += createNonUSBIndexes;
    script += dropAndCreateViews;
    QZDBError result = connection->runSeriesOfNonQueries(script);
    addDebugViews(*connection->get());
    return result;
}

int QZCatalogSchema::countOfTables(QZDBConnectionPool& pool) {
    auto connection = pool.get();
    if (!connection)
        return -1;
    QZSQLBlindTrustQueryBuilder builder("SELECT COUNT(*) FROM sqlite_master WHERE type='table'");
    std::shared_ptr<QZDBResult> result;
    if (connection->queryRow(builder, result, false) != QZDBError::NoError)
        return -1;
    return result->fetchInt(0);
}

QZDBError QZCatalogSchema::addDebugViews(QZDBConnection& connection) {
    return connection.runSeriesOfNonQueries(QuozelSql::debugViews);
}

QZDBError QZCatalogSchema::compactDatabase(QZCatalog& catalog, QZDBConnectionPool& pool) {
    QZCatalogUpsertMutexLock lock(catalog, QZ_SOURCE_LOCATION);
    QZInstrumentation::Log::Warning("CATALOG:Compacting Database...");
    QZInstrumenter instrumenter("Compacted Database", false);
    auto connection = pool.get();
    if (!connection)
        return connection.error();
    QZSQLBlindTrustQueryBuilder vacuum("VACUUM");
    QZDBError result = connection->nonQuery(vacuum, false);
    if (result == QZDBError::NoError) {
        const double milliseconds = instrumenter.pause();
        QZInstrumentation::Log::Warning(
            "CATALOG:Done Compacting: " + std::to_string(static_cast<long long>(milliseconds)) + "ms");
    }
    return result;
}
