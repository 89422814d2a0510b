#include "QZPPLXCoroutine.h"

#include "FinalAction.h"
#include "QZAsyncWorkItemQueue.h"
#include "QZInstrumentation_base.h"
#include "QZAthread.h"
#include "QZPlatformBase.h"
#include "QZSpecialContexts.h"
#include "UILifetimeSource.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

constexpr auto kHangGuard = std::chrono::seconds(30);

template <typename T> bool settles(const pplx::task<T>& task) {
    auto done = std::make_shared<std::promise<void>>();
    task.then([done](pplx::task<T>) { done->set_value(); }, QZSpecialContexts::Default(QZ_SOURCE_LOCATION));
    return done->get_future().wait_for(kHangGuard) == std::future_status::ready;
}

std::string threadName() {
    return Platform::get()->getTLS()->threadName;
}

// Switches to the UI worker thread and back to the main thread, reporting where each part ran.
pplx::task<std::string> travel(QZPPLX::UILifetimeSource& source) {
    std::string trail = threadName() + " > ";
    co_await athread(QZSpecialContexts::UIWorkerThread(source, QZ_SOURCE_LOCATION), QZ_SOURCE_LOCATION);
    trail += threadName() + " > ";
    co_await athread(QZSpecialContexts::AppMainThread(QZ_SOURCE_LOCATION), QZ_SOURCE_LOCATION);
    co_return trail + threadName();
}

pplx::task<int> failing() {
    co_await pplx::task_from_result();
    throw std::runtime_error("broken");
}

pplx::task<void> awaitCancelled(const pplx::task_options& options, bool& reachedEnd) {
    co_await athread(options, QZ_SOURCE_LOCATION);
    reachedEnd = true;
}

pplx::task<bool> trySwitch(const pplx::task_options& options) {
    co_return co_await try_athread(options, QZ_SOURCE_LOCATION);
}

class QZPPLXCoroutineTest : public testing::Test {
protected:
    void SetUp() override {
        platform_->setMainThreadSecondaryQueue(&secondary_);
        platform_->getTLS()->threadName = "main";
    }
    void TearDown() override {
        platform_->setMainThreadSecondaryQueue(nullptr);
        platform_->shutdownUIWorkerThread();
        platform_->getTLS()->threadName.clear();
    }
    // Drains the secondary main-thread queue until `task` is done.
    template <typename T> bool drainUntilDone(const pplx::task<T>& task) {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        while (!task.is_done() && std::chrono::steady_clock::now() < deadline) {
            secondary_.processWorkItems(0);
            std::this_thread::yield();
        }
        return task.is_done();
    }

    Platform::QZPlatformBase* platform_ = Platform::get();
    QZAsyncWorkItemQueue secondary_;
};

TEST_F(QZPPLXCoroutineTest, AwaitingASwitchResumesOnItsContext) {
    for (int level : {0, 3}) { // from level 3 on, athread traces its steps through a continuation
        QZInstrumentation_base::_etmLevel = level;
        FinalAction restore([] { QZInstrumentation_base::_etmLevel = 0; });
        QZPPLX::UILifetimeSource source;
        auto trip = travel(source);
        ASSERT_TRUE(drainUntilDone(trip)) << level;
        EXPECT_EQ(trip.get(), "main > UI WorkerThread > main") << level;
    }
}

TEST_F(QZPPLXCoroutineTest, ExceptionsAndCancellationReachTheCoroutinesTask) {
    auto broken = failing();
    ASSERT_TRUE(broken.is_done());
    EXPECT_THROW(broken.get(), std::runtime_error);

    pplx::cancellation_token_source source;
    source.cancel();
    bool reachedEnd = false;
    auto cancelled = awaitCancelled(QZSpecialContexts::Default(QZ_SOURCE_LOCATION, source.get_token()), reachedEnd);
    ASSERT_TRUE(cancelled.is_done());
    EXPECT_EQ(cancelled.wait(), pplx::canceled);
    EXPECT_FALSE(reachedEnd);
}

TEST_F(QZPPLXCoroutineTest, TryAthreadTellsWhetherTheSwitchHappened) {
    pplx::cancellation_token_source source;
    auto switched = trySwitch(QZSpecialContexts::Default(QZ_SOURCE_LOCATION, source.get_token()));
    ASSERT_TRUE(switched.is_done());
    EXPECT_TRUE(switched.get());
    source.cancel();
    auto refused = trySwitch(QZSpecialContexts::Default(QZ_SOURCE_LOCATION, source.get_token()));
    ASSERT_TRUE(refused.is_done());
    EXPECT_FALSE(refused.get());
}

TEST_F(QZPPLXCoroutineTest, ACoroutineWhoseResumptionIsDroppedEndsCancelled) {
    bool reachedEnd = false;
    auto stranded = awaitCancelled(
        QZSpecialContexts::CatalogMainThread(QZ_SOURCE_LOCATION, pplx::cancellation_token::none()), reachedEnd);
    EXPECT_FALSE(stranded.is_done());
    ASSERT_TRUE(secondary_.processNextWorkItem()); // the switch runs; the resumption is queued behind it
    EXPECT_FALSE(stranded.is_done());
    EXPECT_EQ(secondary_.size(), 1u);
    secondary_.shutdown();
    ASSERT_TRUE(settles(stranded));
    EXPECT_EQ(stranded.wait(), pplx::canceled);
    EXPECT_FALSE(reachedEnd);
}

} // namespace
