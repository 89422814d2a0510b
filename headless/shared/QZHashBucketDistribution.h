// QZHashBucketDistribution: chooses the buckets of new records so that a catalog's 4096 buckets fill evenly.
// One per catalog. The emptiest buckets are handed out first, in random order within bands of 5 counts.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

class QZHashBucketDistribution {
public:
    static constexpr uint32_t kBucketCount = 4096;

    // Zero usage, total 0, default fill 10; the queue offers every bucket 10 times.
    QZHashBucketDistribution();
    QZHashBucketDistribution(const QZHashBucketDistribution&) = delete;
    QZHashBucketDistribution& operator=(const QZHashBucketDistribution&) = delete;

    // The bucket for a new record; rebuilds the queue when it has run out. Handing out does not count the bucket.
    uint16_t buyBucket();
    // Counts one more record stored in `bucket`; a bucket of 4096 or more is ignored.
    void notifyBucketUse(uint16_t bucket);
    // Replaces the per-bucket record counts and the total, then rebuilds the queue.
    void updateUsage(const std::array<uint32_t, kBucketCount>& counts, int32_t total);
    // The least number of records to aim for per bucket. Call before other threads use the distributor.
    void setDefaultFill(int32_t fill) { defaultFill_ = fill; }
    // A text report of the counts, the queue and its statistics, for the console.
    std::string getDistributionDebug();

private:
    struct Entry {
        uint32_t bucket;
        uint32_t remaining; // times the bucket is still handed out
    };

    // Both require mutex_ held (or the constructor running).
    uint16_t buyBucketInternal();
    void updateAvailableBuckets();

    std::mutex mutex_;
    std::array<uint32_t, kBucketCount> usage_{};
    int32_t total_ = 0;
    int32_t defaultFill_ = 10; // not guarded: set once while the catalog is built
    std::deque<Entry> queue_;
};
