// QZCatalogCache: the expiry of the dates-and-covers lists.
#include "QZCatalogCache.h"

void QZCatalogCache::armDatesAndCoversExpiry(Clock::time_point now) {
    if (expiry_ == Clock::time_point{})
        expiry_ = now + kExpiryDelay;
}

QZCatalogCache::DatesAndCovers QZCatalogCache::findDatesAndCovers(const DatesAndCoversKey& key, Clock::time_point now) {
    if (expiry_ != Clock::time_point{} && expiry_ < now) {
        datesAndCovers_.clear();
        expiry_ = Clock::time_point{};
    }
    auto it = datesAndCovers_.find(key);
    return it == datesAndCovers_.end() ? nullptr : it->second;
}

void QZCatalogCache::storeDatesAndCovers(const DatesAndCoversKey& key, DatesAndCovers list) {
    datesAndCovers_[key] = std::move(list);
}
