#include "QZHashBucketDistribution.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

namespace {

using Counts = std::array<uint32_t, QZHashBucketDistribution::kBucketCount>;

// How often each bucket comes out of `n` purchases.
std::map<uint16_t, int> buy(QZHashBucketDistribution& distribution, int n) {
    std::map<uint16_t, int> times;
    for (int i = 0; i < n; ++i)
        ++times[distribution.buyBucket()];
    return times;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(QZHashBucketDistribution, FreshDistributorOffersEveryBucketTenTimes) {
    QZHashBucketDistribution distribution;
    EXPECT_TRUE(contains(distribution.getDistributionDebug(), "Available buckets (4096 buckets):\n"));
    auto times = buy(distribution, 4096 * 10);
    ASSERT_EQ(times.size(), 4096u);
    for (auto [bucket, n] : times)
        EXPECT_EQ(n, 10) << bucket;

    std::string debug = distribution.getDistributionDebug();
    EXPECT_TRUE(contains(debug, "Available buckets (0 buckets):\n")) << "handing out does not count";
    EXPECT_TRUE(contains(debug, "Total in use: 0, Total available: 0\n"));
    EXPECT_FALSE(contains(debug, "Current bucket"));
    EXPECT_LT(distribution.buyBucket(), 4096) << "an empty queue is rebuilt";
}

TEST(QZHashBucketDistribution, FullBucketIsNotHandedOut) {
    QZHashBucketDistribution distribution;
    Counts counts{};
    counts[7] = 100;
    distribution.updateUsage(counts, 100);
    auto times = buy(distribution, 4095 * 10);
    EXPECT_EQ(times.size(), 4095u);
    EXPECT_EQ(times.count(7), 0u);
    for (auto [bucket, n] : times)
        EXPECT_EQ(n, 10) << bucket;
}

TEST(QZHashBucketDistribution, FillAimsAtTheLargerOfDefaultAndAverage) {
    struct Case {
        const char* name;
        int32_t defaultFill;
        int32_t total;
        uint64_t available; // offered in all after the rebuild
        uint32_t growTo;
    } cases[] = {
        {"default fill", 10, 0, 4096 * 10, 10},
        {"total / 8192 when larger", 10, 8192 * 25, 4096 * 25, 25},
        {"a larger default fill builds the queue; the report still uses 10", 30, 0, 4096 * 30, 10},
    };
    for (const Case& c : cases) {
        QZHashBucketDistribution distribution;
        distribution.setDefaultFill(c.defaultFill);
        distribution.updateUsage(Counts{}, c.total);
        std::string debug = distribution.getDistributionDebug();
        EXPECT_TRUE(contains(debug, "Total available: " + std::to_string(c.available) + "\n")) << c.name;
        EXPECT_TRUE(contains(debug, "GrowTo:" + std::to_string(c.growTo) + ",")) << c.name;
    }
}

TEST(QZHashBucketDistribution, SmallDeficitsHandOutOneRandomBucketFiveTimes) {
    QZHashBucketDistribution distribution;
    distribution.setDefaultFill(5);
    distribution.updateUsage(Counts{}, 0);
    std::string debug = distribution.getDistributionDebug();
    EXPECT_TRUE(contains(debug, "Available buckets (1 buckets):\n")) << debug;
    EXPECT_TRUE(contains(debug, "Total available: 5\n")) << debug;
    auto times = buy(distribution, 5);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times.begin()->second, 5);
}

TEST(QZHashBucketDistribution, EmptierBandsComeFirst) {
    Counts counts;
    counts.fill(20);
    counts[1] = 0;  // band 0, deficit 20
    counts[2] = 4;  // band 0, deficit 16
    counts[3] = 5;  // band 1, deficit 15
    counts[4] = 15; // deficit 5: left out
    QZHashBucketDistribution distribution;
    distribution.updateUsage(counts, 0);

    auto first = buy(distribution, 36);
    EXPECT_EQ(first, (std::map<uint16_t, int>{{1, 20}, {2, 16}}));
    auto next = buy(distribution, 15);
    EXPECT_EQ(next, (std::map<uint16_t, int>{{3, 15}}));
    EXPECT_TRUE(contains(distribution.getDistributionDebug(), "Available buckets (0 buckets):\n"));
}

TEST(QZHashBucketDistribution, DebugReport) {
    Counts counts;
    counts.fill(20);
    counts[3] = 0;
    counts[9] = 12;
    QZHashBucketDistribution distribution;
    distribution.updateUsage(counts, 81892);

    std::string expected = "Use count:\n";
    for (uint32_t i = 0; i < 4096; ++i)
        if (counts[i])
            expected += " [" + std::to_string(i) + "]: " + std::to_string(counts[i]) + "\n";
    expected += "Available buckets (2 buckets):\n"
                " Bucket #3: 20\n"
                " Bucket #9: 8\n"
                "Min: 0, Max: 20, Mean: 20, GrowTo:20, Available Buckets:2\n"
                "Total in use: 81892, Total available: 28\n"
                "Current bucket #3: 20\n";
    EXPECT_EQ(distribution.getDistributionDebug(), expected);

    distribution.buyBucket();
    EXPECT_TRUE(contains(distribution.getDistributionDebug(), "Current bucket #3: 19\n"));
}

TEST(QZHashBucketDistribution, NotifyBucketUseCountsAndIgnoresBucketsOutOfRange) {
    QZHashBucketDistribution distribution;
    distribution.notifyBucketUse(7);
    distribution.notifyBucketUse(7);
    distribution.notifyBucketUse(4095);
    distribution.notifyBucketUse(4096);
    distribution.notifyBucketUse(65535);
    std::string debug = distribution.getDistributionDebug();
    EXPECT_TRUE(contains(debug, "Use count:\n [7]: 2\n [4095]: 1\nAvailable")) << debug;
    EXPECT_TRUE(contains(debug, "Total in use: 3,")) << debug;
}

TEST(QZHashBucketDistribution, ConcurrentBuyersShareTheQueue) {
    QZHashBucketDistribution distribution;
    std::vector<std::map<uint16_t, int>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&distribution, &result] { result = buy(distribution, 4096 * 10 / 4); });
    for (auto& thread : threads)
        thread.join();
    std::map<uint16_t, int> total;
    for (const auto& result : results)
        for (auto [bucket, n] : result)
            total[bucket] += n;
    ASSERT_EQ(total.size(), 4096u);
    for (auto [bucket, n] : total)
        EXPECT_EQ(n, 10) << bucket;
}
