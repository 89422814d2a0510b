#include "QZAsyncWorkItemQueue.h"

#include "QZWorkItemTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using QZTest::EventLog;
using QZTest::LoggedItem;

namespace {

// A queue measured on a clock that only its items move.
struct SteppedQueue {
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    QZAsyncWorkItemQueue queue{[this] { return now; }};

    // Queues an item called `name` that runs for `runMs` milliseconds of the stepped clock.
    void add(EventLog& log, const std::string& name, int runMs, bool nextTick = false) {
        queue.addWorkItem(new LoggedItem(name, log, [this, runMs] {
                              now += std::chrono::milliseconds(runMs);
                              return true;
                          }),
                          nextTick);
    }
};

} // namespace

TEST(QZAsyncWorkItemQueue, DrainsInOrderAndHoldsNextTickItemsForTheNextPass) {
    EventLog log;
    QZAsyncWorkItemQueue queue;
    queue.addWorkItem(new LoggedItem("later", log), true);
    queue.addWorkItem(new LoggedItem("a", log), false);
    queue.addWorkItem(new LoggedItem("b", log), false);
    EXPECT_EQ(queue.size(), 2u);

    queue.processWorkItems(0);
    EXPECT_EQ(log.text(), "a run;a gone;b run;b gone;");
    EXPECT_EQ(queue.size(), 1u) << "the next-tick item joined the queue after the pass";
    queue.processWorkItems(0);
    EXPECT_EQ(log.text(), "a run;a gone;b run;b gone;later run;later gone;");
}

TEST(QZAsyncWorkItemQueue, ABudgetStopsThePassAfterTheItemThatUsedItUp) {
    struct Case {
        const char* name;
        double budgetMs;
        int itemMs;
        size_t ran;
    } cases[] = {
        {"5 ms for 2 ms items: 2, 4, 6", 5, 2, 3},
        {"4 ms for 2 ms items: reached exactly", 4, 2, 2},
        {"no budget runs every item", 0, 2, 10},
        {"a long item still runs alone", 5, 50, 1},
        {"fractional budget", 0.5, 0, 10},
    };
    for (const Case& c : cases) {
        EventLog log;
        SteppedQueue q;
        for (int i = 0; i < 10; ++i)
            q.add(log, std::to_string(i), c.itemMs);
        q.queue.processWorkItems(c.budgetMs);
        EXPECT_EQ(q.queue.size(), 10 - c.ran) << c.name;
    }
}

TEST(QZAsyncWorkItemQueue, ItemsPostedForTheNextTickDuringAPassWaitForTheNextCall) {
    EventLog log;
    SteppedQueue q;
    q.queue.addWorkItem(new LoggedItem("poster", log, [&] {
                            q.add(log, "next", 0, true);
                            q.add(log, "now", 0, false);
                            return true;
                        }),
                        false);
    q.queue.processWorkItems(0);
    EXPECT_EQ(log.text(), "poster run;poster gone;now run;now gone;");
    q.queue.processWorkItems(0);
    EXPECT_EQ(log.text(), "poster run;poster gone;now run;now gone;next run;next gone;");
}

TEST(QZAsyncWorkItemQueue, CancellingByHandleLooksInBothQueuesAndDoesNotCancel) {
    EventLog log;
    QZAsyncWorkItemQueue queue;
    Platform::_QZAsyncHandle* now = queue.addWorkItem(new LoggedItem("now", log), false);
    Platform::_QZAsyncHandle* later = queue.addWorkItem(new LoggedItem("later", log), true);
    queue.addWorkItem(new LoggedItem("kept", log), false);
    EXPECT_TRUE(queue.cancelWorkItem(later));
    EXPECT_TRUE(queue.cancelWorkItem(now));
    EXPECT_FALSE(queue.cancelWorkItem(now));
    EXPECT_FALSE(queue.cancelWorkItem(nullptr));
    EXPECT_EQ(log.text(), "later gone;now gone;");
    queue.processWorkItems(0);
    EXPECT_EQ(log.text(), "later gone;now gone;kept run;kept gone;");
}

TEST(QZAsyncWorkItemQueue, AShutDownQueueDropsWhatItHeldAndRefusesMore) {
    EventLog log;
    QZAsyncWorkItemQueue queue;
    queue.addWorkItem(new LoggedItem("held", log), false);
    queue.addWorkItem(new LoggedItem("next", log), true);
    queue.shutdown();
    EXPECT_EQ(log.text(), "held gone;next gone;") << "destroyed without cancel";
    EXPECT_EQ(queue.addWorkItem(new LoggedItem("late", log), false), nullptr);
    EXPECT_EQ(log.text(), "held gone;next gone;late gone;");
    EXPECT_FALSE(queue.processNextWorkItem());
}

TEST(QZAsyncWorkItemQueue, ItemThatHandsItselfOnIsNotDestroyed) {
    EventLog log;
    auto* item = new LoggedItem("x", log, [] { return false; });
    {
        QZAsyncWorkItemQueue queue;
        queue.addWorkItem(item, false);
        EXPECT_TRUE(queue.processNextWorkItem());
        EXPECT_FALSE(queue.processNextWorkItem());
    }
    EXPECT_EQ(log.text(), "x run;");
    delete item;
}
