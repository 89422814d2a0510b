#include "QZTickDispatchProvider.h"

#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZTestSupport.h"
#include "QZTickDispatchScheduler.h"
#include "QZWorkItemTestSupport.h"

#include <gtest/gtest.h>

#include <pplx/pplxtasks.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using QZTest::kHangGuard;

namespace {

// A started provider whose ticks come only when interrupted (its interval is an hour).
class QZTickDispatchProviderTest : public testing::Test {
protected:
    void SetUp() override {
        provider_->setOnTick([this] { ++ticks_; });
        provider_->setOnThreadStart([this] { threadName_.set_value(Platform::get()->getTLS()->threadName); });
        provider_->start(QZThreadType::Replicator, "Ticker", 1h);
    }

    // Runs `body` as a task on the tick thread and waits for it.
    template <typename F> void onTickThread(F body) {
        auto task = pplx::create_task(body, provider_->getTickThreadContext("test", QZ_SOURCE_LOCATION, false));
        ASSERT_EQ(std::async(std::launch::async, [&task] { return task.wait(); }).wait_for(kHangGuard),
                  std::future_status::ready);
    }

    std::shared_ptr<QZTickDispatchProvider> provider_ =
        std::make_shared<QZTickDispatchProvider>(pplx::cancellation_token::none());
    std::atomic<int> ticks_{0};
    std::promise<std::string> threadName_;
};

TEST_F(QZTickDispatchProviderTest, TasksRunOnTheTickThreadAtOnceWithThresholdZero) {
    std::thread::id ranOn;
    onTickThread([&ranOn] { ranOn = std::this_thread::get_id(); });
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(ticks_, 0) << "no tick was due";
    auto name = threadName_.get_future();
    ASSERT_EQ(name.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(name.get(), "Ticker");

    std::promise<void> ticked;
    provider_->setOnTick([&ticked] { ticked.set_value(); });
    provider_->setOnThreadStart({});
    provider_->start(QZThreadType::Replicator, "Ticker", 1h); // the new thread takes the new tick function
    provider_->interrupt();
    EXPECT_EQ(ticked.get_future().wait_for(kHangGuard), std::future_status::ready);
}

TEST_F(QZTickDispatchProviderTest, InlineContextsRunTasksFromTheTickThreadBeforeScheduleReturns) {
    bool innerDoneAtOnce = false;
    bool queuedDoneAtOnce = true;
    onTickThread([&] {
        auto inner = pplx::create_task([] {}, provider_->getTickThreadContext("inline", QZ_SOURCE_LOCATION, true));
        innerDoneAtOnce = inner.is_done();
        auto queued = pplx::create_task([] {}, provider_->getTickThreadContext("queued", QZ_SOURCE_LOCATION, false));
        queuedDoneAtOnce = queued.is_done();
    });
    EXPECT_TRUE(innerDoneAtOnce);
    EXPECT_FALSE(queuedDoneAtOnce);
}

TEST_F(QZTickDispatchProviderTest, TasksAfterStopOrWithoutProviderCompleteAsCancelled) {
    QZTest::LogCapture capture;
    pplx::task_options context = provider_->getTickThreadContext("late", SourceLocation("F", 7, "open"), false);
    auto* scheduler = dynamic_cast<QZTickDispatchScheduler*>(context.get_scheduler().get());
    ASSERT_NE(scheduler, nullptr);
    provider_->stop();
    bool ran = false;
    auto afterStop = pplx::create_task([&ran] { ran = true; }, context);
    EXPECT_EQ(afterStop.wait(), pplx::canceled);

    provider_.reset();
    auto withoutProvider = pplx::create_task([&ran] { ran = true; }, context);
    EXPECT_EQ(withoutProvider.wait(), pplx::canceled);
    EXPECT_FALSE(ran);
    EXPECT_NE(scheduler->toString().find(" late (scheduled alternate) - open (F:7)"), std::string::npos)
        << scheduler->toString();
    EXPECT_TRUE(capture.lines(QZInstrumentation::TextLevel::Error).empty()) << "neither is a bug";
}

TEST(QZTickDispatchProvider, StoppingWithQueuedTasksCancelsThemAndAnUnnamedThreadHasAName) {
    auto provider = std::make_shared<QZTickDispatchProvider>(pplx::cancellation_token::none());
    std::promise<std::string> threadName;
    provider->setOnThreadStart([&threadName] { threadName.set_value(Platform::get()->getTLS()->threadName); });
    std::promise<void> ended;
    provider->setOnThreadEnd([&ended] { ended.set_value(); });
    provider->start(QZThreadType::Replicator, "", 1h);
    provider->getTickThread()->setAutoInterruptThreshold(10); // queued tasks wait for a tick that never comes
    auto name = threadName.get_future();
    ASSERT_EQ(name.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(name.get(), "[Unnamed Thread]");

    pplx::task_options context = provider->getTickThreadContext("queued", QZ_SOURCE_LOCATION, false);
    bool ran = false;
    auto first = pplx::create_task([&ran] { ran = true; }, context);
    auto continuation = first.then([&ran] { ran = true; });
    provider->stop();
    EXPECT_EQ(ended.get_future().wait_for(0s), std::future_status::ready) << "stop waits for the thread";
    EXPECT_EQ(first.wait(), pplx::canceled);
    EXPECT_EQ(continuation.wait(), pplx::canceled);
    EXPECT_FALSE(ran);
}

TEST(QZTickDispatchProvider, SchedulingBeforeTheThreadStartedIsABugAndCancelsTheTask) {
    auto provider = std::make_shared<QZTickDispatchProvider>(pplx::cancellation_token::none());
    QZTest::LogCapture capture;
    bool ran = false;
    auto task = pplx::create_task([&ran] { ran = true; },
                                  provider->getTickThreadContext("early", QZ_SOURCE_LOCATION, false));
    EXPECT_EQ(task.wait(), pplx::canceled);
    EXPECT_FALSE(ran);
    std::vector<std::string> errors = capture.lines(QZInstrumentation::TextLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Tried to schedule a task without a tick dispatch thread"), std::string::npos)
        << errors[0];
    QZPreferences::Container* prefs = Platform::get()->prefs();
    prefs->uploadCatalogWithCrashReport.set(false);
    prefs->crashReportDescription.set("");
}

} // namespace
