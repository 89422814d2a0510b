#include "QZTickThread.h"

#include "QZWorkItemTestSupport.h"

#include <gtest/gtest.h>

#include <future>

using QZTest::EventLog;
using QZTest::kHangGuard;
using QZTest::LoggedItem;

namespace {

// A tick thread whose messages the test dispatches itself, on a clock the test moves.
class SteppedTickThread : public QZTickThread {
public:
    SteppedTickThread() : QZTickThread(QZThreadType::Test, 1000, [this] { ++ticks; }, "Stepped") {
        setClock([this] { return now; });
        getQueue().threadStarted(); // never started: the test is its thread
    }
    // Dispatches a message of `id`.
    bool dispatch(uint32_t id) {
        QZThreadMessage message(id, nullptr, 0);
        return dispatchMessage(message);
    }
    // Queues a work item that moves the clock on by `runMs` and dispatches it.
    bool runItem(EventLog& log, int runMs) {
        getQueue().addWorkItem(new LoggedItem("item", log, [this, runMs] {
            now += std::chrono::milliseconds(runMs);
            return true;
        }));
        QZThreadMessage message;
        getQueue().removeMessage(message);
        return dispatchMessage(message);
    }

    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    int ticks = 0;
};

} // namespace

TEST(QZTickThread, TicksWhenQuietAndAfterItemsOnlyOnceAnIntervalHasPassed) {
    EventLog log;
    SteppedTickThread thread;
    EXPECT_TRUE(thread.dispatch(QZThreadMessage::TimedOut));
    EXPECT_EQ(thread.ticks, 1) << "a quiet interval ticks";

    EXPECT_TRUE(thread.runItem(log, 400));
    EXPECT_EQ(thread.ticks, 1) << "400 ms after the tick";
    EXPECT_TRUE(thread.runItem(log, 600));
    EXPECT_EQ(thread.ticks, 1) << "exactly one interval after the tick";
    EXPECT_TRUE(thread.runItem(log, 100));
    EXPECT_EQ(thread.ticks, 2) << "1,100 ms after the tick";
    EXPECT_TRUE(thread.runItem(log, 400));
    EXPECT_EQ(thread.ticks, 2) << "the tick after the item restarted the interval";

    EXPECT_TRUE(thread.dispatch(QZThreadMessage::StartNotice));
    EXPECT_TRUE(thread.dispatch(QZThreadMessage::QuitNotice));
    EXPECT_FALSE(thread.dispatch(QZThreadMessage::WorkItem)) << "no item was queued";
    EXPECT_FALSE(thread.dispatch(40));
    EXPECT_EQ(thread.ticks, 2);
    EXPECT_EQ(log.text(), "item run;item gone;item run;item gone;item run;item gone;item run;item gone;");
}

TEST(QZTickThread, RunsItsTickOnItsOwnThread) {
    std::promise<std::thread::id> ticked;
    std::once_flag once;
    QZTickThread thread(QZThreadType::Test, "Ticker");
    thread.setInterval(1);
    thread.setTickFunction([&] { std::call_once(once, [&] { ticked.set_value(std::this_thread::get_id()); }); });
    thread.startThread();
    auto tickedOn = ticked.get_future();
    ASSERT_EQ(tickedOn.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_NE(tickedOn.get(), std::this_thread::get_id());
    thread.quit(true);
    EXPECT_TRUE(thread.getHasExited());
}
