// QZNeedsIdCache: the catalog's numbering of distinct needs records in memory: key bytes to id, id to record, and
// the next free id, both maps following the catalog's transactions. Filled as ids are assigned.
#pragma once

#include "QZMutex.h"
#include "QZNeeds.h"
#include "QZTransactedCache.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class QZCatalog;

class QZNeedsIdCache {
public:
    // Binds both maps to `catalog`'s transactions.
    void setCatalog(const std::shared_ptr<QZCatalog>& catalog);

    // Under the lock: the id of `bytes` with created false when known; otherwise the next free id, with the record
    // (`*needs`, or the record read from `bytes` when `needs` is null, made with room for `deviceCount` devices)
    // stored under it, and created true. Both go to the isolated layers: they commit or roll back with the calling
    // thread's transaction. Ids only grow, also past a rollback.
    std::pair<uint32_t, bool> getIdForNeeds(const QZNeeds* needs, std::span<const uint8_t> bytes, size_t deviceCount);
    // The id of `bytes` as the calling thread sees it; 0 when none.
    uint32_t findId(std::span<const uint8_t> bytes) const;
    // The id-to-record map.
    const QZTransactedCache<uint32_t, QZNeeds>& getNeedsCache() const { return needs_; }

private:
    mutable QZMutex<5> mutex_;
    QZTransactedCache<std::vector<uint8_t>, uint32_t> ids_;
    QZTransactedCache<uint32_t, QZNeeds> needs_;
    uint32_t nextId_ = 1;
};
