// The bucket distributor: rebuilds a queue of under-filled buckets from the usage counts and hands them out.
#include "QZHashBucketDistribution.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

std::array<uint32_t, QZHashBucketDistribution::kBucketCount>
sortedCopy(const std::array<uint32_t, QZHashBucketDistribution::kBucketCount>& counts) {
    auto sorted = counts;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

QZHashBucketDistribution::QZHashBucketDistribution() {
    updateAvailableBuckets();
}

uint16_t QZHashBucketDistribution::buyBucket() {
    std::lock_guard lock(mutex_);
    return buyBucketInternal();
}

uint16_t QZHashBucketDistribution::buyBucketInternal() {
    if (queue_.empty())
        updateAvailableBuckets();
    Entry& front = queue_.front();
    auto bucket = static_cast<uint16_t>(front.bucket);
    if (front.remaining > 1)
        --front.remaining;
    else
        queue_.pop_front();
    return bucket;
}

void QZHashBucketDistribution::notifyBucketUse(uint16_t bucket) {
    if (bucket >= kBucketCount)
        return;
    std::lock_guard lock(mutex_);
    ++usage_[bucket];
}

void QZHashBucketDistribution::updateUsage(const std::array<uint32_t, kBucketCount>& counts, int32_t total) {
    std::lock_guard lock(mutex_);
    usage_ = counts;
    total_ = total;
    updateAvailableBuckets();
}

void QZHashBucketDistribution::updateAvailableBuckets() {
    const auto sorted = sortedCopy(usage_);
    const uint32_t median = sorted[kBucketCount / 2];
    const int32_t fill = std::max(total_ / 8192, defaultFill_);
    int64_t target = int64_t(sorted[0]) + fill;
    if (median > target)
        target = median;

    struct Candidate {
        uint32_t band; // count / 5: emptier bands are handed out first
        Entry entry;
    };
    std::vector<Candidate> candidates;
    for (uint32_t i = 0; i < kBucketCount; ++i) {
        int64_t deficit = target - usage_[i];
        if (deficit >= 6)
            candidates.push_back({usage_[i] / 5, {i, static_cast<uint32_t>(deficit)}});
    }

    std::random_device source;
    std::seed_seq seed{source(), source(), source(), source(), source(), source(), source(), source()};
    std::mt19937 generator(seed);
    // A uniform shuffle followed by a stable sort by band shuffles each band uniformly.
    std::shuffle(candidates.begin(), candidates.end(), generator);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.band < b.band; });

    queue_.clear();
    for (const Candidate& c : candidates)
        queue_.push_back(c.entry);
    if (queue_.empty())
        queue_.push_front({std::uniform_int_distribution<uint32_t>(0, kBucketCount - 1)(generator), 5});
}

std::string QZHashBucketDistribution::getDistributionDebug() {
    std::lock_guard lock(mutex_);
    const auto sorted = sortedCopy(usage_);
    std::string text = "Use count:\n";
    uint64_t inUse = 0;
    for (uint32_t i = 0; i < kBucketCount; ++i) {
        inUse += usage_[i];
        if (usage_[i] != 0)
            text += " [" + std::to_string(i) + "]: " + std::to_string(usage_[i]) + "\n";
    }
    const std::string queueLength = std::to_string(queue_.size());
    text += "Available buckets (" + queueLength + " buckets):\n";
    uint64_t available = 0;
    for (const Entry& entry : queue_) {
        available += entry.remaining;
        text += " Bucket #" + std::to_string(entry.bucket) + ": " + std::to_string(entry.remaining) + "\n";
    }
    const int64_t growTo = std::max<int64_t>(int64_t(sorted[0]) + std::max(total_ / 8192, 10), sorted[2048]);
    text += "Min: " + std::to_string(sorted[0]) + ", Max: " + std::to_string(sorted[kBucketCount - 1]) +
            ", Mean: " + std::to_string(sorted[2048]) + ", GrowTo:" + std::to_string(growTo) +
            ", Available Buckets:" + queueLength + "\n";
    text += "Total in use: " + std::to_string(inUse) + ", Total available: " + std::to_string(available) + "\n";
    if (!queue_.empty())
        text += "Current bucket #" + std::to_string(queue_.front().bucket) + ": " +
                std::to_string(queue_.front().remaining) + "\n";
    return text;
}
