#include "QZSpecialContexts.h"

#include "FinalAction.h"
#include "QZAsyncWorkItemQueue.h"
#include "QZBatchService.h"
#include "QZPlatformBase.h"
#include "QZServices.h"
#include "QZThread.h"
#include "ThreadSwitch.h"
#include "UILifetimeSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr auto kHangGuard = std::chrono::seconds(30);

// Where a task ran.
struct Place {
    std::thread::id thread;
    std::string threadName;
    QZThreadType type = QZThreadType::Unassigned;
};

Place here() {
    return {std::this_thread::get_id(), Platform::get()->getTLS()->threadName, Platform::getThreadType()};
}

// Whether `task` completes (in any way) within the hang guard.
template <typename T> bool settles(const pplx::task<T>& task) {
    auto done = std::make_shared<std::promise<void>>();
    task.then([done](pplx::task<T>) { done->set_value(); }, QZSpecialContexts::Default(QZ_SOURCE_LOCATION));
    return done->get_future().wait_for(kHangGuard) == std::future_status::ready;
}

// Where a task on `options` runs, once it has.
Place runOn(const pplx::task_options& options) {
    auto task = pplx::create_task(here, options);
    EXPECT_TRUE(settles(task));
    return task.get();
}

// The test thread is the main thread and drains both main-thread queues itself; the lazy worker ticks every
// millisecond. Whatever a test changes of the platform and the optional actions is put back afterwards.
class QZSpecialContextsTest : public testing::Test {
protected:
    void SetUp() override {
        platform_->setMainThreadQueue(&primary_);
        platform_->setMainThreadSecondaryQueue(&secondary_);
        platform_->initLazyWorkerContext(1ms, 50);
    }
    void TearDown() override {
        platform_->uninitLazyWorkerContext();
        platform_->shutdownUIWorkerThread();
        platform_->setMainThreadQueue(nullptr);
        platform_->setMainThreadSecondaryQueue(nullptr);
        QZSpecialContexts::resetMainThreadOptionalActions();
    }

    Platform::QZPlatformBase* platform_ = Platform::get();
    QZAsyncWorkItemQueue primary_;
    QZAsyncWorkItemQueue secondary_;
};

TEST_F(QZSpecialContextsTest, InlineContextsRunTheTaskBeforeItIsCreated) {
    pplx::cancellation_token_source source;
    struct Case {
        const char* name;
        pplx::task_options options;
    } cases[] = {
        {"no context", pplx::task_options()},
        {"Default", QZSpecialContexts::Default(QZ_SOURCE_LOCATION)},
        {"CallingThread", QZSpecialContexts::CallingThread(QZ_SOURCE_LOCATION)},
        {"Default with a token", QZSpecialContexts::Default(QZ_SOURCE_LOCATION, source.get_token())},
        {"AppDefaultThread", QZSpecialContexts::AppDefaultThread(QZ_SOURCE_LOCATION)},
    };
    for (const Case& c : cases) {
        auto task = pplx::create_task(here, c.options);
        ASSERT_TRUE(task.is_done()) << c.name;
        EXPECT_EQ(task.get().thread, std::this_thread::get_id()) << c.name;
    }

    pplx::task_options withEmptyToken =
        QZSpecialContexts::Default(QZ_SOURCE_LOCATION, pplx::cancellation_token::none());
    EXPECT_TRUE(withEmptyToken.has_cancellation_token());
    EXPECT_FALSE(withEmptyToken.get_cancellation_token().is_cancelable());
    EXPECT_FALSE(QZSpecialContexts::Default(QZ_SOURCE_LOCATION).has_cancellation_token());
}

TEST_F(QZSpecialContextsTest, AContinuationWithoutContextFollowsItsAntecedent) {
    QZPPLX::UILifetimeSource source;
    auto onWorker = pplx::create_task(here, QZSpecialContexts::UIWorkerThread(source, QZ_SOURCE_LOCATION));
    auto followed = onWorker.then([](Place) { return here(); });
    ASSERT_TRUE(settles(followed));
    EXPECT_EQ(onWorker.get().threadName, "UI WorkerThread");
    EXPECT_EQ(followed.get().thread, onWorker.get().thread);

    pplx::task_completion_event<void> event;
    auto inlineFollower = pplx::create_task(event).then(here);
    std::thread::id completer;
    std::thread([&] {
        completer = std::this_thread::get_id();
        event.set();
    }).join();
    ASSERT_TRUE(inlineFollower.is_done());
    EXPECT_EQ(inlineFollower.get().thread, completer) << "ran on the thread that completed the antecedent";
}

TEST_F(QZSpecialContextsTest, MainThreadContextsRunOnlyWhenTheSecondaryQueueIsDrained) {
    QZPPLX::UILifetimeSource source;
    struct Case {
        const char* name;
        pplx::task_options options;
    } cases[] = {
        {"AppMainThread", QZSpecialContexts::AppMainThread(QZ_SOURCE_LOCATION)},
        {"CatalogMainThread",
         QZSpecialContexts::CatalogMainThread(QZ_SOURCE_LOCATION, pplx::cancellation_token::none())},
        {"UIMainThread", QZSpecialContexts::UIMainThread(source, QZ_SOURCE_LOCATION)},
        {"LUAMainThread", QZSpecialContexts::LUAMainThread(source, QZ_SOURCE_LOCATION)},
    };
    for (const Case& c : cases) {
        auto fromMain = pplx::create_task(here, c.options);
        pplx::task<Place> fromWorker;
        std::thread([&] { fromWorker = pplx::create_task(here, c.options); }).join();
        EXPECT_FALSE(fromMain.is_done()) << c.name << ": never inline, also on the main thread";
        EXPECT_FALSE(fromWorker.is_done()) << c.name;
        EXPECT_EQ(secondary_.size(), 2u) << c.name;
        EXPECT_EQ(primary_.size(), 0u) << c.name;
        secondary_.processWorkItems(0);
        ASSERT_TRUE(fromMain.is_done() && fromWorker.is_done()) << c.name;
        EXPECT_EQ(fromMain.get().thread, std::this_thread::get_id()) << c.name;
        EXPECT_EQ(fromWorker.get().thread, std::this_thread::get_id()) << c.name;
    }
}

TEST_F(QZSpecialContextsTest, OptionalActionsStopQueuedMainThreadTasksUntilReset) {
    pplx::cancellation_token before = QZSpecialContexts::getMainThreadOptionalActionsToken();
    EXPECT_TRUE(before == QZSpecialContexts::getAppShutdownToken());
    bool ran = false;
    auto queued = pplx::create_task([&ran] { ran = true; }, QZSpecialContexts::AppMainThread(QZ_SOURCE_LOCATION));
    QZSpecialContexts::cancelMainThreadOptionalActions();
    secondary_.processWorkItems(0);
    EXPECT_EQ(queued.wait(), pplx::canceled);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(before.is_canceled());

    QZSpecialContexts::resetMainThreadOptionalActions();
    pplx::cancellation_token after = QZSpecialContexts::getAppShutdownToken();
    EXPECT_FALSE(after.is_canceled());
    auto later = pplx::create_task([&ran] { ran = true; }, QZSpecialContexts::AppMainThread(QZ_SOURCE_LOCATION));
    secondary_.processWorkItems(0);
    EXPECT_EQ(later.wait(), pplx::completed);
    EXPECT_TRUE(ran);

    QZSpecialContexts::cancelMainThreadOptionalActions();
    EXPECT_TRUE(after.is_canceled());
    QZSpecialContexts::resetMainThreadOptionalActions();
    pplx::cancellation_token fresh = QZSpecialContexts::getAppShutdownToken();
    QZSpecialContexts::resetMainThreadOptionalActions();
    QZSpecialContexts::cancelMainThreadOptionalActions();
    EXPECT_FALSE(fresh.is_canceled()) << "a token taken before a reset keeps the old source's state";
}

TEST_F(QZSpecialContextsTest, WorkerContextsRunOnTheirThreads) {
    QZThread worker(QZThreadType::Batch, "Given worker");
    worker.startThread();
    EXPECT_EQ(runOn(QZSpecialContexts::WorkerThread(&worker, QZ_SOURCE_LOCATION)).threadName, "Given worker");
    EXPECT_EQ(runOn(QZSpecialContexts::LazyWorkerThread(QZ_SOURCE_LOCATION, "test")).threadName, "Lazy WorkerThread");
    EXPECT_EQ(runOn(QZSpecialContexts::LazyWorkerThread(QZ_SOURCE_LOCATION, "test")).type, QZThreadType::LazyWorker);
    QZPPLX::UILifetimeSource source;
    Place ui = runOn(QZSpecialContexts::UIWorkerThread(source, QZ_SOURCE_LOCATION));
    EXPECT_EQ(ui.threadName, "UI WorkerThread");
    EXPECT_EQ(ui.type, QZThreadType::UIWorker);
    platform_->shutdownUIWorkerThread();
    EXPECT_EQ(runOn(QZSpecialContexts::UIWorkerThread(source, QZ_SOURCE_LOCATION)).threadName, "UI WorkerThread")
        << "started again on demand";
}

TEST_F(QZSpecialContextsTest, NewThreadRunsEachTaskOnAThreadOfItsOwn) {
    const SourceLocation location("NewThreadTest.cpp", 12, "spawn");
    pplx::task_options options = QZSpecialContexts::NewThread(location);
    // Each waits for the other, so both threads live at once.
    std::promise<void> arrived[2];
    std::shared_future<void> others[2] = {arrived[1].get_future().share(), arrived[0].get_future().share()};
    auto meet = [&](int index) {
        return pplx::create_task(
            [&, index] {
                arrived[index].set_value();
                others[index].wait_for(kHangGuard);
                return here();
            },
            options);
    };
    auto firstTask = meet(0), secondTask = meet(1);
    ASSERT_TRUE(settles(firstTask) && settles(secondTask));
    Place first = firstTask.get(), second = secondTask.get();
    EXPECT_NE(first.thread, second.thread);
    EXPECT_NE(first.thread, std::this_thread::get_id());
    EXPECT_EQ(first.type, QZThreadType::NewThread);
    EXPECT_EQ(first.threadName, location.toString());
}

TEST_F(QZSpecialContextsTest, TimeoutRunsAfterItsDeadlineOnTheTargetContext) {
    auto past = pplx::create_task(
        here, QZSpecialContexts::Timeout(std::chrono::steady_clock::now() - 1ms, QZ_SOURCE_LOCATION, {}));
    ASSERT_TRUE(past.is_done()) << "a passed deadline runs at once, inline";
    EXPECT_EQ(past.get().thread, std::this_thread::get_id());

    const auto deadline = std::chrono::steady_clock::now() + 20ms;
    auto waited = pplx::create_task(
        [deadline] {
            EXPECT_GE(std::chrono::steady_clock::now(), deadline);
            return here();
        },
        QZSpecialContexts::Timeout(deadline, QZ_SOURCE_LOCATION, {}));
    ASSERT_TRUE(settles(waited));
    EXPECT_EQ(waited.get().threadName, "Lazy WorkerThread");

    QZPPLX::UILifetimeSource source;
    auto onWorker = pplx::create_task(
        here, QZSpecialContexts::Timeout(std::chrono::steady_clock::now() + 1ms, QZ_SOURCE_LOCATION,
                                         QZSpecialContexts::UIWorkerThread(source, QZ_SOURCE_LOCATION)));
    ASSERT_TRUE(settles(onWorker));
    EXPECT_EQ(onWorker.get().threadName, "UI WorkerThread");
}

TEST_F(QZSpecialContextsTest, ATimeoutWhoseTargetIsCancelledCompletesAsCancelled) {
    pplx::cancellation_token_source target;
    bool ran = false;
    auto timed = pplx::create_task([&ran] { ran = true; },
                                   QZSpecialContexts::Timeout(std::chrono::steady_clock::now() + 1h, QZ_SOURCE_LOCATION,
                                                              pplx::task_options(target.get_token())));
    target.cancel();
    ASSERT_TRUE(settles(timed));
    EXPECT_EQ(timed.wait(), pplx::canceled);
    EXPECT_FALSE(ran);
}

TEST_F(QZSpecialContextsTest, BatchContextsRunOnTheBatchPool) {
    QZBatchService* batch = QZServices::get()->getBatchService();
    batch->init();
    FinalAction stop([batch] { batch->uninit(); });
    EXPECT_EQ(runOn(QZSpecialContexts::CarouselContentLoader(QZ_SOURCE_LOCATION, pplx::cancellation_token::none()))
                  .threadName.rfind("UI Batch ", 0),
              0u);
    EXPECT_EQ(runOn(QZSpecialContexts::BatchQueue(QZ_SOURCE_LOCATION, {})).threadName.rfind("Batch ", 0), 0u);
    EXPECT_EQ(runOn(QZSpecialContexts::BatchQueue(QZ_SOURCE_LOCATION, {})).type, QZThreadType::Batch);
}

TEST_F(QZSpecialContextsTest, OnlyTheSourcesOfTheListFormAreTiedToShutdown) {
    QZPPLX::UILifetimeSource single, listed;
    pplx::task_options singleOptions = QZSpecialContexts::UIWorkerThread(single, QZ_SOURCE_LOCATION);
    pplx::task_options listOptions =
        QZSpecialContexts::UIWorkerThread({&listed}, pplx::cancellation_token::none(), QZ_SOURCE_LOCATION);
    QZSpecialContexts::cancelMainThreadOptionalActions();
    EXPECT_TRUE(singleOptions.get_cancellation_token().is_canceled());
    EXPECT_TRUE(listOptions.get_cancellation_token().is_canceled());
    EXPECT_FALSE(single.getCancelToken(false).is_canceled());
    EXPECT_TRUE(listed.getCancelToken(false).is_canceled());
}

// Tasks whose queue drops them, or that are scheduled after it shut down, complete as cancelled.
TEST_F(QZSpecialContextsTest, DroppedTasksCompleteAsCancelled) {
    std::atomic<int> bodies{0};
    auto body = [&bodies] { ++bodies; };
    auto expectCancelled = [&](const char* name, std::initializer_list<pplx::task<void>> tasks) {
        for (const pplx::task<void>& task : tasks) {
            ASSERT_TRUE(settles(task)) << name;
            EXPECT_EQ(task.wait(), pplx::canceled) << name;
        }
        EXPECT_EQ(bodies, 0) << name;
    };

    {
        pplx::task_options main =
            QZSpecialContexts::CatalogMainThread(QZ_SOURCE_LOCATION, pplx::cancellation_token::none());
        auto queued = pplx::create_task(body, main);
        auto continuation = queued.then(body);
        secondary_.shutdown();
        auto afterShutdown = pplx::create_task(body, QZSpecialContexts::AppMainThread(QZ_SOURCE_LOCATION));
        expectCancelled("main-thread queue shut down", {queued, continuation, afterShutdown});
        platform_->setMainThreadSecondaryQueue(nullptr);
        expectCancelled("no main-thread queue", {pplx::create_task(body, main)});
    }
    {
        platform_->initLazyWorkerContext(1h, 50); // queued tasks wait for a tick an hour away
        auto first = pplx::create_task(body, QZSpecialContexts::LazyWorkerThread(QZ_SOURCE_LOCATION, "test"));
        auto second = pplx::create_task(body, QZSpecialContexts::LazyWorkerThread(QZ_SOURCE_LOCATION, "test"));
        platform_->uninitLazyWorkerContext();
        auto afterStop = pplx::create_task(body, QZSpecialContexts::LazyWorkerThread(QZ_SOURCE_LOCATION, "test"));
        auto timed = pplx::create_task(
            body, QZSpecialContexts::Timeout(std::chrono::steady_clock::now() + 1h, QZ_SOURCE_LOCATION, {}));
        expectCancelled("lazy worker stopped", {first, second, afterStop, timed});
    }
    {
        auto worker = std::make_unique<QZThread>(QZThreadType::Batch, "Quitting worker");
        worker->startThread();
        pplx::task_options options = QZSpecialContexts::WorkerThread(worker.get(), QZ_SOURCE_LOCATION);
        std::promise<void> started, release;
        auto blocker = pplx::create_task(
            [&] {
                started.set_value();
                release.get_future().wait_for(kHangGuard);
            },
            options);
        ASSERT_EQ(started.get_future().wait_for(kHangGuard), std::future_status::ready);
        auto queued = pplx::create_task(body, options);
        worker->quit(false);
        release.set_value();
        worker.reset();
        EXPECT_EQ(blocker.wait(), pplx::completed);
        expectCancelled("worker thread quit", {queued});
    }
    expectCancelled("batch service not running",
                    {pplx::create_task(body, QZSpecialContexts::BatchQueue(QZ_SOURCE_LOCATION, {}))});
}

TEST_F(QZSpecialContextsTest, SendToMainPostsToThePrimaryQueue) {
    std::thread::id ranOn;
    std::thread([&] { ThreadSwitch::sendToMain([&ranOn] { ranOn = std::this_thread::get_id(); }); }).join();
    EXPECT_EQ(secondary_.size(), 0u);
    ASSERT_EQ(primary_.size(), 1u);
    primary_.processWorkItems(0);
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    QZThread worker(QZThreadType::Batch, "Target");
    worker.startThread();
    std::promise<std::string> name;
    ThreadSwitch::sendTo(worker, [&name] { name.set_value(Platform::get()->getTLS()->threadName); });
    auto future = name.get_future();
    ASSERT_EQ(future.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(future.get(), "Target");

    platform_->setMainThreadQueue(nullptr);
    bool ran = false;
    ThreadSwitch::sendToMain([&ran] { ran = true; });
    EXPECT_FALSE(ran) << "dropped without a queue";
}

} // namespace
