// QZDummyResourceCache: every operation does nothing.
#include "QZDummyResourceCache.h"

std::shared_ptr<QZResource> QZDummyResourceCache::getResourceByHash(const QZHash&) {
    return nullptr;
}

std::shared_ptr<QZResource> QZDummyResourceCache::getResourceById(uint32_t) {
    return nullptr;
}

void QZDummyResourceCache::addResource(const std::shared_ptr<QZResource>&) {}

void QZDummyResourceCache::removeResource(const std::shared_ptr<QZResource>&) {}

QZDBError QZDummyResourceCache::refreshResource(const std::shared_ptr<QZResource>&) {
    return QZDBError::NoError;
}

void QZDummyResourceCache::clear() {}
