// The dates-and-covers lists of the catalog cache: kept until the expiry a media write arms has passed, then
// dropped all at once; the expiry is armed only once until it fires.
#include "QZCatalogCache.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace {

using Clock = QZCatalogCache::Clock;

TEST(QZCatalogCacheTest, ListsLiveUntilTheArmedExpiryPasses) {
    QZCatalogCache cache;
    const QZCatalogCache::DatesAndCoversKey day{std::type_index(typeid(int)), "day"};
    const QZCatalogCache::DatesAndCoversKey month{std::type_index(typeid(long)), "day"};
    const Clock::time_point t0 = Clock::now();
    auto list = std::make_shared<std::vector<QZDateBitsAndCover>>(1, QZDateBitsAndCover{7, 1, 2});

    EXPECT_EQ(cache.mediaCount, -1);
    EXPECT_FALSE(cache.findDatesAndCovers(day, t0));
    cache.storeDatesAndCovers(day, list);
    cache.storeDatesAndCovers(month, list);
    EXPECT_EQ(cache.findDatesAndCovers(day, t0 + std::chrono::hours(1)), list); // not armed: kept

    cache.armDatesAndCoversExpiry(t0);
    cache.armDatesAndCoversExpiry(t0 + std::chrono::seconds(4)); // armed already: unchanged
    EXPECT_EQ(cache.findDatesAndCovers(day, t0 + QZCatalogCache::kExpiryDelay), list);
    EXPECT_FALSE(cache.findDatesAndCovers(day, t0 + QZCatalogCache::kExpiryDelay + std::chrono::milliseconds(1)));
    EXPECT_FALSE(cache.findDatesAndCovers(month, t0)); // every list went

    // The expiry fired and is disarmed: a new list stays until the next write arms it again.
    cache.storeDatesAndCovers(day, list);
    EXPECT_EQ(cache.findDatesAndCovers(day, t0 + std::chrono::hours(1)), list);
    cache.armDatesAndCoversExpiry(t0 + std::chrono::hours(1));
    EXPECT_FALSE(cache.findDatesAndCovers(day, t0 + std::chrono::hours(2)));
}

} // namespace
