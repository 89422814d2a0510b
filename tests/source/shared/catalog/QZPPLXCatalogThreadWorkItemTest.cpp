// Tests of catalog-thread work items: the chore runs exactly once, on the catalog thread or on the thread that
// cancels its token, and a queue drops the items whose chore was taken by a cancellation.
#include "QZPPLXCatalogThreadWorkItem.h"

#include "QZThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

struct Counter {
    std::atomic<int> runs{0};
    std::thread::id lastThread;
};

void countRun(void* param) {
    auto* counter = static_cast<Counter*>(param);
    counter->lastThread = std::this_thread::get_id();
    ++counter->runs;
}

std::unique_ptr<QZPPLXCatalogThreadWorkItem> makeItem(Counter& counter, pplx::cancellation_token token) {
    return std::make_unique<QZPPLXCatalogThreadWorkItem>(countRun, &counter, token, QZ_SOURCE_LOCATION,
                                                         std::chrono::steady_clock::now(),
                                                         std::make_shared<QZAggregateInstrumenter>("test"));
}

TEST(QZPPLXCatalogThreadWorkItemTest, CancellationRunsTheChoreOnTheCancellingThreadAndExecuteSkipsIt) {
    Counter counter;
    pplx::cancellation_token_source source;
    auto item = makeItem(counter, source.get_token());
    EXPECT_FALSE(item->isCancelled());

    std::thread canceller([&] { source.cancel(); });
    const std::thread::id cancellerId = canceller.get_id();
    canceller.join();
    EXPECT_EQ(counter.runs.load(), 1);
    EXPECT_EQ(counter.lastThread, cancellerId);
    EXPECT_TRUE(item->isCancelled());
    EXPECT_TRUE(item->isDone());

    EXPECT_TRUE(item->execute()) << "the queue deletes the item afterwards";
    EXPECT_EQ(counter.runs.load(), 1);
}

TEST(QZPPLXCatalogThreadWorkItemTest, ExecutedChoreIgnoresALaterCancellation) {
    Counter counter;
    pplx::cancellation_token_source source;
    auto item = makeItem(counter, source.get_token());
    EXPECT_TRUE(item->execute());
    EXPECT_EQ(counter.runs.load(), 1);
    EXPECT_EQ(counter.lastThread, std::this_thread::get_id());
    source.cancel();
    EXPECT_EQ(counter.runs.load(), 1);
    item.reset();
    EXPECT_EQ(counter.runs.load(), 1) << "a run item is not abandoned";
}

TEST(QZPPLXCatalogThreadWorkItemTest, ItemWithoutTokenRunsOnceAndIsNeverCancelled) {
    Counter counter;
    auto item = makeItem(counter, pplx::cancellation_token::none());
    EXPECT_FALSE(item->isCancelled());
    EXPECT_TRUE(item->execute());
    EXPECT_EQ(counter.runs.load(), 1);
}

// Cancellation and the catalog thread race for the chore; whichever claims it first runs it, never both.
TEST(QZPPLXCatalogThreadWorkItemTest, RacingCancellationAndExecuteRunTheChoreOnce) {
    for (int round = 0; round < 200; ++round) {
        Counter counter;
        pplx::cancellation_token_source source;
        auto item = makeItem(counter, source.get_token());
        std::thread canceller([&] { source.cancel(); });
        item->execute();
        canceller.join();
        item.reset();
        ASSERT_EQ(counter.runs.load(), 1) << "round " << round;
    }
}

TEST(QZPPLXCatalogThreadWorkItemTest, QueueDropsItemsTakenByCancellation) {
    Counter cancelled;
    Counter kept;
    pplx::cancellation_token_source source;
    QZThreadQueue queue;
    queue.threadStarted();
    ASSERT_NE(queue.addWorkItem(makeItem(cancelled, source.get_token()).release()), nullptr);
    ASSERT_NE(queue.addWorkItem(makeItem(kept, pplx::cancellation_token::none()).release()), nullptr);
    source.cancel();
    queue.clearCancelledWorkItems();
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(cancelled.runs.load(), 1);
    EXPECT_EQ(kept.runs.load(), 0);
    queue.clear(); // the kept item is dropped unrun: its chore is handed back once to complete its task
    EXPECT_EQ(kept.runs.load(), 1);
    EXPECT_EQ(cancelled.runs.load(), 1);
}

} // namespace
