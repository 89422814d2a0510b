#include "QZThread.h"

#include "QZAsyncWorkItemQueue.h"
#include "QZFuncAsyncWorkItem.h"
#include "QZPlatformBase.h"
#include "QZWorkItemTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using QZTest::EventLog;
using QZTest::kHangGuard;
using QZTest::LoggedItem;

namespace {

// An item that runs until it is released or cancelled; tells when it has started.
class Blocker : public LoggedItem {
public:
    Blocker(std::string name, EventLog& log)
        : LoggedItem(std::move(name), log, [this] {
              started_.set_value();
              return release_.get_future().wait_for(kHangGuard) == std::future_status::ready;
          }) {
        onCancel = [this] { release(); };
    }
    void release() { std::call_once(released_, [this] { release_.set_value(); }); }
    void waitUntilStarted() { startedFuture_.wait_for(kHangGuard); }

private:
    std::promise<void> started_;
    std::future<void> startedFuture_ = started_.get_future();
    std::promise<void> release_;
    std::once_flag released_;
};

// Runs `probe` on `thread` and waits for its answer.
template <typename T>
T onThread(QZThread& thread, std::function<T()> probe) {
    std::promise<T> answer;
    auto answerProbe = [&](void*) {
        answer.set_value(probe());
        return true;
    };
    auto* item = new QZFuncAsyncWorkItem<void*>(SourceLocation(), answerProbe, [] {}, nullptr);
    thread.getQueue().addWorkItem(item);
    std::future<T> future = answer.get_future();
    EXPECT_EQ(future.wait_for(kHangGuard), std::future_status::ready);
    return future.get();
}

} // namespace

TEST(QZThread, RunsItemsInOrderOnItsOwnThreadAndDestroysThem) {
    EventLog log;
    {
        QZThread thread(QZThreadType::Test, "Test Thread");
        thread.startThread();
        thread.getQueue().addWorkItem(new LoggedItem("a", log));
        thread.getQueue().addWorkItem(new LoggedItem("b", log));
        EXPECT_NE(onThread<std::thread::id>(thread, [] { return std::this_thread::get_id(); }),
                  std::this_thread::get_id());
    }
    EXPECT_EQ(log.text(), "a run;a gone;b run;b gone;");
}

TEST(QZThread, AQuitRunsBeforeQueuedItemsAndCancelsTheRunningOne) {
    EventLog log;
    QZThread thread(QZThreadType::Test, "Test Thread");
    thread.startThread();
    auto* blocker = new Blocker("blocker", log);
    thread.getQueue().addWorkItem(blocker);
    blocker->waitUntilStarted();
    for (int i = 0; i < 10; ++i)
        thread.getQueue().addWorkItem(new LoggedItem(std::to_string(i), log));
    thread.quit(true); // the blocker ends only through its cancel
    EXPECT_TRUE(thread.getHasExited());
    EXPECT_EQ(log.text(), "blocker cancel;blocker run;blocker gone;") << "no queued item ran";

    thread.startThread(); // a restart drops what the old run left queued
    std::string dropped;
    for (int i = 0; i < 10; ++i)
        dropped += std::to_string(i) + " cancel;" + std::to_string(i) + " gone;";
    EXPECT_EQ(log.text(), "blocker cancel;blocker run;blocker gone;" + dropped);
}

TEST(QZThread, CancellingByHandle) {
    EventLog log;
    QZThread thread(QZThreadType::Test, "Test Thread");
    thread.startThread();
    auto* running = new Blocker("running", log);
    Platform::_QZAsyncHandle* runningHandle = thread.getQueue().addWorkItem(running);
    running->waitUntilStarted();
    Platform::_QZAsyncHandle* queuedHandle = thread.getQueue().addWorkItem(new LoggedItem("queued", log));

    EXPECT_TRUE(thread.cancelWorkItem(queuedHandle));
    EXPECT_EQ(log.text(), "queued gone;") << "destroyed without cancel";
    EXPECT_TRUE(thread.cancelWorkItem(runningHandle)); // cancel releases it; it still finishes its run
    EXPECT_FALSE(thread.cancelWorkItem(runningHandle)) << "forgotten once cancelled";
    EXPECT_FALSE(thread.cancelWorkItem(nullptr));
    thread.quit(true);
    EXPECT_EQ(log.text(), "queued gone;running cancel;running run;running gone;");
}

TEST(QZThread, AnItemThatMovesItselfToTheMainThreadIsForgottenByItsThread) {
    EventLog log;
    QZAsyncWorkItemQueue mainQueue;
    Platform::QZPlatformBase* platform = Platform::get();
    platform->setMainThreadSecondaryQueue(&mainQueue);
    QZThread thread(QZThreadType::Test, "Test Thread");
    thread.startThread();

    std::promise<void> movedOn;
    QZThread* ranOn = nullptr;
    bool onMainQueue = false;
    LoggedItem* item = nullptr;
    item = new LoggedItem("mover", log, [&] {
        if (onMainQueue)
            return true;
        ranOn = item->getOwnerThread();
        onMainQueue = true;
        platform->addMainThreadSecondaryWorkItem(item, false);
        movedOn.set_value();
        return false;
    });
    Platform::_QZAsyncHandle* handle = thread.getQueue().addWorkItem(item);
    ASSERT_EQ(movedOn.get_future().wait_for(kHangGuard), std::future_status::ready);
    thread.quit(true);
    platform->setMainThreadSecondaryQueue(nullptr);

    EXPECT_EQ(ranOn, &thread);
    EXPECT_FALSE(thread.cancelWorkItem(handle)) << "the thread let go of it";
    EXPECT_EQ(mainQueue.size(), 1u);
    mainQueue.processWorkItems(0);
    EXPECT_EQ(log.text(), "mover run;mover run;mover gone;");
}

TEST(QZThread, NamesItselfDeclaresItsTypeAndLowersItsPriority) {
    struct Case {
        std::string name;
        std::string systemName;
    } cases[] = {
        {"UI WorkerThread", "UI WorkerThread"},
        {"Lazy WorkerThread", "Lazy WorkerThre"},
        {"Größenänderung 2", "Größenänderu"}, // 19 bytes, the 15th ends a character
        {"abcdefghijklm€x", "abcdefghijklm"}, // the 15th byte is inside "€"
        {"ÄÄÄÄÄÄÄÄ", "ÄÄÄÄÄÄÄ"},              // 16 bytes: the 8th "Ä" would be split
    };
    for (const Case& c : cases) {
        QZThread thread(QZThreadType::Export, c.name, true);
        thread.startThread();
        struct Seen {
            std::string system, full;
            QZThreadType type;
            bool current;
            int nice;
        };
        Seen seen = onThread<Seen>(thread, [&] {
            char name[64] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            errno = 0;
            int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
            return Seen{name, Platform::get()->getTLS()->threadName, Platform::getThreadType(),
                        thread.isCurrentThread(), nice};
        });
        EXPECT_EQ(seen.system, c.systemName) << c.name;
        EXPECT_LE(seen.system.size(), 15u) << c.name;
        EXPECT_EQ(seen.full, c.name);
        EXPECT_EQ(seen.type, QZThreadType::Export) << c.name;
        EXPECT_TRUE(seen.current) << c.name;
        EXPECT_EQ(seen.nice, 19) << c.name;
        EXPECT_FALSE(thread.isCurrentThread());
        EXPECT_EQ(thread.getName(), c.name);
    }
}

TEST(QZThread, RestartingWaitsForTheEarlierRun) {
    QZThread thread(QZThreadType::Test, "Test Thread");
    thread.startThread();
    for (int run = 0; run < 3; ++run) {
        EXPECT_TRUE(onThread<bool>(thread, [&] { return thread.isCurrentThread(); })) << run;
        thread.quit(false);
        thread.startThread(); // the quit message reaches the earlier run before the queue is cleared
        EXPECT_FALSE(thread.getHasExited()) << run;
    }
}

TEST(QZThread, HighPriorityMessagesReachASubclass) {
    struct Listener : QZThread {
        Listener() : QZThread(QZThreadType::Test, "Listener") {}
        ~Listener() override { quit(true); }
        bool dispatchMessage(QZThreadMessage& message) override {
            if (message.id != 30)
                return QZThread::dispatchMessage(message);
            heard.set_value(message.text);
            return true;
        }
        std::promise<std::string> heard;
    } listener;
    listener.startThread();
    listener.postHighPriMessage(30, "wake up");
    auto text = listener.heard.get_future();
    ASSERT_EQ(text.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(text.get(), "wake up");
}

TEST(QZThread, WorkItemIdsAreFreshAndRising) {
    int32_t first = QZThread::getNewWorkItemId();
    int32_t second = QZThread::getNewWorkItemId();
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
}
