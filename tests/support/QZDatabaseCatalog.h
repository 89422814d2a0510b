// QZTest::DatabaseCatalog: the fake catalog over a real SQLite database, a pooled file in its own temporary
// folder, so that threads hold real connections and transactions.
#pragma once

#include "QZCatalogSqlFunctions.h"
#include "QZDBConnectionPool.h"
#include "QZFakeCatalog.h"
#include "QZTestSupport.h"

namespace QZTest {

class DatabaseCatalog : public FakeCatalog {
public:
    // With `catalogFunctions`, every connection carries the catalog's SQL functions, as the schema needs.
    // `callbacks` (may be null, not owned) as for FakeCatalog.
    explicit DatabaseCatalog(bool catalogFunctions = false, QZAppServiceCallbacks* callbacks = nullptr)
        : FakeCatalog(callbacks) {
        QZDBConnectionPoolInitParams params;
        params.path = QZFSPath(dir.path() + "/catalog.db");
        params.name = "Test";
        if (catalogFunctions)
            params.onConnectionCreated = [](sqlite3* db) { QZCatalogSqlFunctions::registerSqlFunctions(db); };
        pool.initialize(params);
    }
    tl::expected<QZDBPooledConnection, QZDBError> getDBConnection() override { return pool.get(); }
    tl::expected<QZDBPooledConnection, QZDBError> getDBConnectionOrEmpty() override { return pool.getOrEmpty(); }

    TempDir dir;
    QZDBConnectionPool pool;
};

} // namespace QZTest
