// QZTest::RecordStoreCatalog: the database-backed fake catalog with the catalog's schema loaded and the real
// record store: its record reads and writes go to QZCatalog's own, not to the fake's maps.
#pragma once

#include "QZCatalogSchema.h"
#include "QZDatabaseCatalog.h"

#include <gtest/gtest.h>

namespace QZTest {

class RecordStoreCatalog : public DatabaseCatalog {
public:
    explicit RecordStoreCatalog(QZAppServiceCallbacks* callbacks = nullptr) : DatabaseCatalog(true, callbacks) {
        EXPECT_EQ(QZCatalogSchema::loadSchema(pool, false), QZDBError::NoError);
    }

    using QZCatalog::getResourceByHash;
    using QZCatalog::getResourceByID;

    QZDBError upsertResource(const SourceLocation& location, QZResource* resource, bool replicated, bool* stolenOut,
                             bool deferNeeds, QZDeviceId device, bool flag) override {
        return QZCatalog::upsertResource(location, resource, replicated, stolenOut, deferNeeds, device, flag);
    }
    QZDBError upsertObject(const SourceLocation& location, QZPersistableObject* object, bool replicated,
                           QZDeviceId device, bool flag) override {
        return QZCatalog::upsertObject(location, object, replicated, device, flag);
    }
    // Records "beginDelete <id>" in `calls` too.
    void beginDelete(uint32_t id) override {
        calls.push_back("beginDelete " + std::to_string(id));
        QZCatalog::beginDelete(id);
    }
    void endDelete(uint32_t id) override { QZCatalog::endDelete(id); }
    QZDBError refreshResource(QZResource& resource, bool byHash) override {
        return QZCatalog::refreshResource(resource, byHash);
    }
    std::shared_ptr<QZResource> getResourceByHash(const QZPersistableObjectTypeEntry* kind,
                                                  const QZHash& hash) override {
        return QZCatalog::getResourceByHash(kind, hash);
    }
    const QZPersistableObjectTypeEntry* getResourceTypeByHashSlowly(const QZHash& hash) override {
        return QZCatalog::getResourceTypeByHashSlowly(hash);
    }
};

} // namespace QZTest
