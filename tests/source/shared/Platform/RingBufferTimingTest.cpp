#include "RingBufferTiming.h"

#include <gtest/gtest.h>

#include <vector>

using QZImage::RingBufferTiming;
using Stages = std::vector<RingBufferTiming::BufferTiming>;

namespace {

RingBufferTiming worker(double total, double output, uint64_t pixels, Stages stages) {
    RingBufferTiming record;
    record.totalTime = total;
    record.outputTime = output;
    record.outputPixels = pixels;
    record.threadCount = 1;
    record.width = 17; // a strip's own size, never taken over by a sum
    record.height = 3;
    record.buffers = std::move(stages);
    return record;
}

} // namespace

TEST(RingBufferTiming, SummingWorkersAddsTimesCountsAndStagesAndKeepsTheRunsSize) {
    RingBufferTiming run;
    run.width = 4000;
    run.height = 3000;
    run += worker(10.5, 2.25, 1000, {{1.0, 500}, {2.0, 600}, {3.0, 700}});
    run += worker(20.0, 0.75, 3000, {{0.5, 100}, {0.25, 200}, {0.125, 300}});
    run += worker(0.001, 0, 0, {{0, 0}, {0, 0}, {0, 0}});

    EXPECT_DOUBLE_EQ(run.totalTime, 30.501);
    EXPECT_DOUBLE_EQ(run.outputTime, 3.0);
    EXPECT_EQ(run.outputPixels, 4000u);
    EXPECT_EQ(run.threadCount, 3u);
    EXPECT_EQ(run.width, 4000);
    EXPECT_EQ(run.height, 3000);
    ASSERT_EQ(run.buffers.size(), 3u);
    const double times[] = {1.5, 2.25, 3.125};
    const uint64_t pixels[] = {600, 800, 1000};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(run.buffers[i].time, times[i]) << i;
        EXPECT_EQ(run.buffers[i].pixels, pixels[i]) << i;
    }
}

TEST(RingBufferTiming, TheStageListTakesTheAddedRecordsLength) {
    struct Case {
        const char* what;
        Stages before, added, after;
    };
    const Case cases[] = {
        {"fresh record takes the other's stages", {}, {{1, 10}, {2, 20}, {3, 30}}, {{1, 10}, {2, 20}, {3, 30}}},
        {"longer record is cut to the other's length", {{1, 10}, {2, 20}, {3, 30}}, {{0.5, 5}}, {{1.5, 15}}},
        {"a record without stages empties the list", {{1, 10}, {2, 20}}, {}, {}},
        {"shorter record grows with zeroed stages", {{1, 10}}, {{1, 1}, {4, 40}}, {{2, 11}, {4, 40}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        RingBufferTiming sum;
        sum.buffers = test.before;
        RingBufferTiming other;
        other.buffers = test.added;
        sum += other;
        ASSERT_EQ(sum.buffers.size(), test.after.size());
        for (size_t i = 0; i < test.after.size(); ++i) {
            EXPECT_DOUBLE_EQ(sum.buffers[i].time, test.after[i].time) << i;
            EXPECT_EQ(sum.buffers[i].pixels, test.after[i].pixels) << i;
        }
        EXPECT_EQ(other.buffers.size(), test.added.size()); // the added record is left as it was
    }
}

TEST(RingBufferTiming, CountersAddAsUnsigned64Bit) {
    RingBufferTiming sum;
    sum.outputPixels = 0xFFFFFFFFull;
    RingBufferTiming other;
    other.outputPixels = 2;
    other.threadCount = 5'000'000'000ull;
    sum += other;
    EXPECT_EQ(sum.outputPixels, 0x100000001ull);
    EXPECT_EQ(sum.threadCount, 5'000'000'000ull);
}
