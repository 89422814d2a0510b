// QZBench::Catalog: a fake catalog over a pooled database file, for benchmarks that measure the catalog's own code.
// Record writes and reads by hash go through QZCatalog's record store, not the fake's maps.
#pragma once

#include "QZCatalogSchema.h"
#include "QZCatalogSqlFunctions.h"
#include "QZDBConnectionPool.h"
#include "QZFakeCatalog.h"

#include <sqlite3.h>

#include <functional>
#include <string>
#include <utility>

namespace QZBench {

class Catalog : public QZTest::FakeCatalog {
public:
    // The database file at `path`; every new connection runs `onConnectionCreated` (the catalog's SQL functions
    // unless told otherwise, none when null).
    explicit Catalog(const std::string& path, std::function<void(sqlite3*)> onConnectionCreated = [](sqlite3* db) {
        QZCatalogSqlFunctions::registerSqlFunctions(db);
    }) {
        QZDBConnectionPoolInitParams params;
        params.path = QZFSPath(path);
        params.name = "Bench";
        params.onConnectionCreated = std::move(onConnectionCreated);
        pool.initialize(params);
    }
    QZDBError loadSchema() { return QZCatalogSchema::loadSchema(pool, false); }
    tl::expected<QZDBPooledConnection, QZDBError> getDBConnection() override { return pool.get(); }
    tl::expected<QZDBPooledConnection, QZDBError> getDBConnectionOrEmpty() override { return pool.getOrEmpty(); }
    QZDBError upsertResource(const SourceLocation& location, QZResource* resource, bool replicated, bool* stolenOut,
                             bool deferNeeds, QZDeviceId device, bool flag) override {
        return QZCatalog::upsertResource(location, resource, replicated, stolenOut, deferNeeds, device, flag);
    }
    std::shared_ptr<QZResource> getResourceByHash(const QZPersistableObjectTypeEntry* kind,
                                                  const QZHash& hash) override {
        return QZCatalog::getResourceByHash(kind, hash);
    }
    using QZCatalog::getResourceByHash;

    QZDBConnectionPool pool;
};

} // namespace QZBench
