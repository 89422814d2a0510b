// QZNeedsIdCache: lookup-or-assign of needs ids over two transacted maps.
#include "QZNeedsIdCache.h"

#include "QZLock.h"

void QZNeedsIdCache::setCatalog(const std::shared_ptr<QZCatalog>& catalog) {
    ids_.setCatalog(catalog);
    needs_.setCatalog(catalog);
}

std::pair<uint32_t, bool> QZNeedsIdCache::getIdForNeeds(const QZNeeds* needs, std::span<const uint8_t> bytes,
                                                        size_t deviceCount) {
    QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
    std::vector<uint8_t> key(bytes.begin(), bytes.end());
    auto [id, inserted] = ids_.try_upsert(key, nextId_, true);
    if (!inserted)
        return {id, false};
    if (needs) {
        needs_.upsert(id, *needs, true);
    } else {
        QZBJsonCheckedIterator begin(bytes.data(), bytes.data() + bytes.size());
        QZBJsonCheckedIterator end(bytes.data() + bytes.size(), bytes.data() + bytes.size());
        needs_.upsert(id, QZNeeds(deviceCount, begin, end), true);
    }
    ++nextId_;
    return {id, true};
}

uint32_t QZNeedsIdCache::findId(std::span<const uint8_t> bytes) const {
    return ids_.findItem(std::vector<uint8_t>(bytes.begin(), bytes.end()), 0);
}
