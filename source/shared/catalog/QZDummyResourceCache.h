// QZDummyResourceCache: the resource cache that holds nothing; the catalog owns one where no cache is wanted.
#pragma once

#include "QZResourceCacheBase.h"

class QZDummyResourceCache : public QZResourceCacheBase {
public:
    // Always empty.
    std::shared_ptr<QZResource> getResourceByHash(const QZHash& hash) override;
    std::shared_ptr<QZResource> getResourceById(uint32_t id) override;
    // Nothing; refreshResource returns NoError.
    void addResource(const std::shared_ptr<QZResource>& resource) override;
    void removeResource(const std::shared_ptr<QZResource>& resource) override;
    QZDBError refreshResource(const std::shared_ptr<QZResource>& resource) override;
    void clear() override;
};
