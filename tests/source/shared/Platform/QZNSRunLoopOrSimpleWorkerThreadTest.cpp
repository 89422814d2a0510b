#include "QZNSRunLoopOrSimpleWorkerThread.h"

#include "QZPlatformBase.h"
#include "QZWorkItemTestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <pthread.h>
#include <thread>

using QZTest::EventLog;
using QZTest::kHangGuard;

namespace {

// Logs its loop's start and end with the thread they ran on.
class Watcher : public QZNSRunLoopOrSimpleWorkerThread {
public:
    explicit Watcher(EventLog& log)
        : QZNSRunLoopOrSimpleWorkerThread(QZThreadType::FileSystem, "File-system watcher"), log_(log) {}
    ~Watcher() override { quit(true); }
    void onLoopStart() override {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        loopThread = std::this_thread::get_id();
        log_.add(std::string("start ") + name + " " + std::to_string(int(Platform::getThreadType())) + ";");
    }
    void onLoopEnd() override { log_.add("end;"); }

    std::thread::id loopThread;

private:
    EventLog& log_;
};

} // namespace

TEST(QZNSRunLoopOrSimpleWorkerThread, RunsPostedBlocksOnItsLoopBetweenStartAndEnd) {
    EventLog log;
    Watcher watcher(log);
    EXPECT_EQ(watcher.getNSRunLoop(), nullptr);
    watcher.startThread();
    QZNSRunLoopThread* loop = watcher.getNSRunLoop();
    ASSERT_NE(loop, nullptr);
    std::promise<std::thread::id> ranOn;
    EXPECT_TRUE(loop->performBlock([&] { log.add("a;"); }));
    EXPECT_TRUE(loop->performBlock([&] {
        log.add("b;");
        ranOn.set_value(std::this_thread::get_id());
    }));
    auto thread = ranOn.get_future();
    ASSERT_EQ(thread.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(thread.get(), watcher.loopThread);
    EXPECT_NE(watcher.loopThread, std::this_thread::get_id());

    watcher.quit(false);
    EXPECT_TRUE(loop->isDead()) << "quit waits for the loop's end even when not asked to";
    EXPECT_EQ(log.text(), "start File-system wat 6;a;b;end;");
    EXPECT_FALSE(loop->performBlock([&] { log.add("late;"); }));
}

TEST(QZNSRunLoopOrSimpleWorkerThread, AQuitRightAfterTheStartEndsTheLoop) {
    EventLog log;
    Watcher watcher(log);
    for (int run = 0; run < 3; ++run) {
        watcher.startThread();
        watcher.quit(false);
        ASSERT_TRUE(watcher.getNSRunLoop()->isDead());
    }
    EXPECT_EQ(log.text(), "start File-system wat 6;end;start File-system wat 6;end;start File-system wat 6;end;");
}
