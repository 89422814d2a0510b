#include "QZThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

constexpr auto kHangGuard = std::chrono::seconds(30);

// Records what happened to it in a shared log: "run", "cancel", "gone".
class Step : public QZAsyncWorkItem {
public:
    Step(std::string name, std::string& log, std::promise<void>* block = nullptr)
        : QZAsyncWorkItem(SourceLocation()), name_(std::move(name)), log_(log), block_(block) {}
    ~Step() override { log_ += name_ + " gone;"; }
    bool execute() override {
        if (block_)
            block_->get_future().wait_for(kHangGuard);
        log_ += name_ + " run;";
        return true;
    }
    void cancel() override { log_ += name_ + " cancel;"; }

private:
    std::string name_;
    std::string& log_;
    std::promise<void>* block_;
};

} // namespace

TEST(QZThread, RunsItemsInOrderOnItsOwnThreadAndDestroysThem) {
    std::string log;
    std::promise<std::thread::id> ranOn;
    struct Probe : QZAsyncWorkItem {
        explicit Probe(std::promise<std::thread::id>& p) : QZAsyncWorkItem(SourceLocation()), promise(p) {}
        bool execute() override {
            promise.set_value(std::this_thread::get_id());
            return true;
        }
        std::promise<std::thread::id>& promise;
    };
    {
        QZThread thread(QZThreadType::Test, "Test Thread");
        thread.startThread();
        thread.getQueue().addWorkItem(new Step("a", log));
        thread.getQueue().addWorkItem(new Step("b", log));
        thread.getQueue().addWorkItem(new Probe(ranOn));
        std::future<std::thread::id> id = ranOn.get_future();
        ASSERT_EQ(id.wait_for(kHangGuard), std::future_status::ready);
        EXPECT_NE(id.get(), std::this_thread::get_id());
    }
    EXPECT_EQ(log, "a run;a gone;b run;b gone;");
}

TEST(QZThread, ItemsStillQueuedAtQuitAreCancelledNotRun) {
    std::string log;
    std::promise<void> release;
    {
        QZThread thread(QZThreadType::Test, "Test Thread");
        thread.startThread();
        thread.getQueue().addWorkItem(new Step("a", log, &release));
        thread.getQueue().addWorkItem(new Step("b", log));
        thread.quit(false);
        release.set_value();
        thread.quit(true);
    }
    // "a" may have been taken before or after the quit; "b" never runs.
    EXPECT_EQ(log.find("b run"), std::string::npos) << log;
    EXPECT_NE(log.find("b cancel;b gone;"), std::string::npos) << log;
}

TEST(QZThread, WorkItemIdsAreFreshAndRising) {
    int32_t first = QZThread::getNewWorkItemId();
    int32_t second = QZThread::getNewWorkItemId();
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
}
