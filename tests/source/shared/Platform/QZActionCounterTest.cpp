#include "QZActionCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

void expectStats(const QZActionCounter& counter, uint32_t count, double total, double min, double max,
                 const char* what) {
    EXPECT_EQ(counter.count(), count) << what;
    EXPECT_DOUBLE_EQ(counter.total(), total) << what;
    EXPECT_DOUBLE_EQ(counter.min(), min) << what;
    EXPECT_DOUBLE_EQ(counter.max(), max) << what;
}

TEST(QZActionCounter, FreshAndClearedCountersReportTheEmptyStatistics) {
    QZActionCounter counter;
    expectStats(counter, 0, 0.0, 1000000.0, 0.0, "fresh");
    counter.add(5);
    counter.clear();
    expectStats(counter, 0, 0.0, 1000000.0, 0.0, "cleared");
    EXPECT_DOUBLE_EQ(counter.last(), 0.0);
}

TEST(QZActionCounter, SamplesMoveTheExtremesOnlyWhenStrictlyBeyondThem) {
    QZActionCounter counter;
    for (double sample : {3.0, 7.0, 3.0, 7.0, -2.0})
        counter.add(sample);
    expectStats(counter, 5, 18.0, -2.0, 7.0, "samples");
    EXPECT_DOUBLE_EQ(counter.last(), -2.0);
    EXPECT_DOUBLE_EQ(counter.average(), 3.6);
}

TEST(QZActionCounter, CombiningAddsCountsAndTotalsAndKeepsTheBetterExtremes) {
    QZActionCounter counter;
    counter.add(4);
    counter.add(6);
    QZActionCounter fresh;
    counter.combineWith(fresh);
    expectStats(counter, 2, 10.0, 4.0, 6.0, "with a fresh counter");

    QZActionCounter other;
    other.add(1);
    other.add(9);
    counter.combineWith(other);
    expectStats(counter, 4, 20.0, 1.0, 9.0, "with samples");
    EXPECT_DOUBLE_EQ(counter.last(), 6.0) << "the latest sample stays";
}

TEST(QZActionCounter, ElapsedTimeIsCutToWholeMicrosecondsBeforeMilliseconds) {
    EXPECT_DOUBLE_EQ(QZActionCounter::toMilliseconds(std::chrono::nanoseconds(1234999)), 1.234);
    EXPECT_DOUBLE_EQ(QZActionCounter::toMilliseconds(std::chrono::nanoseconds(999)), 0.0);

    QZActionCounter counter;
    counter.start();
    counter.end();
    const double first = counter.last();
    counter.end();
    EXPECT_EQ(counter.count(), 2u);
    EXPECT_GE(counter.last(), first) << "the second end measures from the same start";
}

TEST(QZActionCounter, ConcurrentSamplesAreAllCounted) {
    QZActionCounter counter;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&counter, t] {
            for (int i = 0; i < 1000; ++i)
                counter.add(t * 1000 + i);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter.count(), 8000u);
    EXPECT_DOUBLE_EQ(counter.total(), 7999.0 * 8000 / 2);
    EXPECT_DOUBLE_EQ(counter.min(), 0.0);
    EXPECT_DOUBLE_EQ(counter.max(), 7999.0);
}

} // namespace
