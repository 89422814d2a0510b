// QZResourceCacheBase: the interface of a cache of resources by hash and by row id.
#pragma once

#include "QZDBError.h"
#include "QZHash.h"

#include <cstdint>
#include <memory>

class QZResource;

class QZResourceCacheBase {
public:
    virtual ~QZResourceCacheBase() = default;
    // The cached resource of `hash` or `id`; empty when the cache does not hold it.
    virtual std::shared_ptr<QZResource> getResourceByHash(const QZHash& hash) = 0;
    virtual std::shared_ptr<QZResource> getResourceById(uint32_t id) = 0;
    // Adds, removes or re-reads a resource of the cache.
    virtual void addResource(const std::shared_ptr<QZResource>& resource) = 0;
    virtual void removeResource(const std::shared_ptr<QZResource>& resource) = 0;
    virtual QZDBError refreshResource(const std::shared_ptr<QZResource>& resource) = 0;
    // Empties the cache.
    virtual void clear() = 0;
};
