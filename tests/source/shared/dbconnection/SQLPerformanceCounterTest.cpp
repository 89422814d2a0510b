// Statement statistics: per-text counts with the bounded table, and the running query-plan metrics.
#include "SQLPerformanceCounter.h"
#include "QueryMetrics.h"

#include <gtest/gtest.h>

namespace {

TEST(SQLPerformanceCounterTest, CountsPerTextAndEmptiesPastTwoThousandTexts) {
    int64_t rollsBefore = 0;
    SQLPerformanceCounter::snapshot(&rollsBefore);
    SQLPerformanceCounter::record("SELECT stats", 20);
    SQLPerformanceCounter::record("SELECT stats", 10);
    auto table = SQLPerformanceCounter::snapshot();
    const SQLPerformanceCounter& counter = table.at("SELECT stats");
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(counter.totalMs, 30);
    EXPECT_EQ(counter.minMs, 10);
    EXPECT_EQ(counter.maxMs, 20);

    for (int i = 0; SQLPerformanceCounter::snapshot().size() <= 2000; ++i)
        SQLPerformanceCounter::record("text " + std::to_string(i), 1);
    SQLPerformanceCounter::record("after the roll", 1);
    int64_t rolls = 0;
    EXPECT_EQ(SQLPerformanceCounter::snapshot(&rolls).size(), 1u);
    EXPECT_EQ(rolls, rollsBefore + 1);
}

TEST(SQLPerformanceCounterTest, ASlotFindsItsEntryAgainAfterTheTableWasEmptied) {
    SQLPerformanceCounter::Slot slot;
    SQLPerformanceCounter::record("SELECT slot", 5, slot);
    SQLPerformanceCounter::record("SELECT slot", 7, slot);
    EXPECT_EQ(SQLPerformanceCounter::snapshot().at("SELECT slot").totalMs, 12);

    int64_t rollsBefore = 0;
    SQLPerformanceCounter::snapshot(&rollsBefore);
    for (int i = 0; SQLPerformanceCounter::snapshot().size() <= 2000; ++i)
        SQLPerformanceCounter::record("filler " + std::to_string(i), 1);
    SQLPerformanceCounter::record("SELECT slot", 3, slot);
    int64_t rolls = 0;
    auto table = SQLPerformanceCounter::snapshot(&rolls);
    ASSERT_EQ(rolls, rollsBefore + 1);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.at("SELECT slot").count, 1);
    EXPECT_EQ(table.at("SELECT slot").totalMs, 3);
}

TEST(QueryMetricsTest, RunningAverageMinimumAndMaximum) {
    QueryMetrics metrics{1, 20, 20, 20, "plan"};
    metrics.add(10);
    EXPECT_EQ(metrics.count, 2);
    EXPECT_EQ(metrics.averageMs, 15);
    EXPECT_EQ(metrics.minMs, 10);
    EXPECT_EQ(metrics.maxMs, 20);
}

} // namespace
