#include "QZWeakObjectScheduler.h"

#include "FinalAction.h"
#include "QZAsyncWorkItemQueue.h"
#include "QZBatchService.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZServices.h"
#include "QZSpecialContexts.h"
#include "QZTestSupport.h"
#include "QZThread.h"
#include "QZWeakObjectWorkItem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using QZInstrumentation::TextLevel;

namespace {

// Bound on every wait: a hang guard, never a timing assumption.
constexpr auto kHangGuard = std::chrono::seconds(30);

// An owner that can report its destruction.
class Owner : public QZPPLX::WeakObjectLifetimeSource {
public:
    explicit Owner(std::promise<void>* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Owner() override {
        if (destroyed_)
            destroyed_->set_value();
    }

private:
    std::promise<void>* destroyed_;
};

// A task-library callback that records the thread it ran on.
struct Call {
    static void proc(void* param) {
        auto* call = static_cast<Call*>(param);
        call->thread = std::this_thread::get_id();
        call->ran.set_value();
    }
    bool hasRun() const { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

    std::promise<void> ran;
    std::future<void> done = ran.get_future();
    std::thread::id thread;
};

std::shared_ptr<QZWeakObjectScheduler> makeScheduler(const std::shared_ptr<Owner>& owner,
                                                     QZWeakObjectScheduler::Context context) {
    return std::make_shared<QZWeakObjectScheduler>(owner, context, QZ_SOURCE_LOCATION,
                                                   QZPPLX::create_shutdown_linked_token(owner->getCancelToken()),
                                                   ThreadPool::Priority{});
}

// Task options on a scheduler made here, with the scheduler's token.
pplx::task_options optionsFor(const std::shared_ptr<Owner>& owner, QZWeakObjectScheduler::Context context) {
    QZPPLX::LinkedCancelToken linked = QZPPLX::create_shutdown_linked_token(owner->getCancelToken());
    pplx::cancellation_token token = linked.token;
    pplx::task_options options(std::make_shared<QZWeakObjectScheduler>(owner, context, QZ_SOURCE_LOCATION,
                                                                       std::move(linked), ThreadPool::Priority{}));
    options.set_cancellation_token(token);
    return options;
}

// The test thread is the main thread and drains the secondary main-thread queue itself. A UI worker thread
// started by a test is ended with it.
class QZWeakObjectSchedulerTest : public testing::Test {
protected:
    void SetUp() override {
        platform_->registerMainThreadId(platform_->getCurrentThreadId());
        platform_->setMainThreadSecondaryQueue(&mainQueue_);
    }
    void TearDown() override {
        platform_->setMainThreadSecondaryQueue(nullptr);
        platform_->shutdownUIWorkerThread();
    }

    Platform::QZPlatformBase* platform_ = Platform::get();
    QZAsyncWorkItemQueue mainQueue_;
};

TEST_F(QZWeakObjectSchedulerTest, DefaultContextRunsTheContinuationInline) {
    auto owner = std::make_shared<Owner>();
    pplx::task_completion_event<void> ready;
    std::thread::id ranOn;
    auto task = pplx::create_task(ready).then([&] { ranOn = std::this_thread::get_id(); },
                                              QZSpecialContexts::Default(owner, QZ_SOURCE_LOCATION));
    ready.set();
    ASSERT_TRUE(task.is_done()) << "the continuation ran within set()";
    EXPECT_EQ(task.wait(), pplx::completed);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(QZWeakObjectSchedulerTest, ContinuationsOfADeadOwnerAreCancelled) {
    struct Case {
        const char* name;
        QZWeakObjectScheduler::Context context;
    } cases[] = {
        {"inline", QZWeakObjectScheduler::Inline},
        {"main thread", QZWeakObjectScheduler::MainThread},
        {"batch queue", QZWeakObjectScheduler::BatchQueue},
    };
    for (const Case& c : cases) {
        auto owner = std::make_shared<Owner>();
        pplx::task_completion_event<void> ready;
        bool ran = false;
        auto task = pplx::create_task(ready).then([&] { ran = true; }, optionsFor(owner, c.context));
        owner.reset();
        ready.set();
        mainQueue_.processWorkItems(0);
        ASSERT_TRUE(task.is_done()) << c.name;
        EXPECT_EQ(task.wait(), pplx::canceled) << c.name;
        EXPECT_FALSE(ran) << c.name;
    }
}

TEST_F(QZWeakObjectSchedulerTest, DeadOwnerHandsEveryCallbackBackAtOnce) {
    for (auto context :
         {QZWeakObjectScheduler::Inline, QZWeakObjectScheduler::MainThread, QZWeakObjectScheduler::MainThreadOrInline,
          QZWeakObjectScheduler::UIWorkerThread, QZWeakObjectScheduler::BatchQueue}) {
        auto owner = std::make_shared<Owner>();
        auto scheduler = makeScheduler(owner, context);
        owner.reset();
        QZTest::LogCapture capture;
        Call call;
        scheduler->schedule(&Call::proc, &call);
        EXPECT_TRUE(call.hasRun()) << "context " << context;
        EXPECT_EQ(call.thread, std::this_thread::get_id()) << "context " << context;
        EXPECT_EQ(mainQueue_.size(), 0u) << "context " << context;
        EXPECT_TRUE(capture.lines(TextLevel::Error).empty()) << "context " << context;
        EXPECT_NE(scheduler->toString().find("(unscheduled)"), std::string::npos) << scheduler->toString();
    }
}

TEST_F(QZWeakObjectSchedulerTest, DeadOwnerWhoseTokenNeverCancelsIsABugButTheCallbackStillRuns) {
    pplx::cancellation_token_source neverCancelled;
    auto owner = std::make_shared<Owner>();
    QZWeakObjectScheduler scheduler(owner, QZWeakObjectScheduler::Inline, QZ_SOURCE_LOCATION,
                                    QZPPLX::LinkedCancelToken(neverCancelled.get_token(), {}), {});
    owner.reset();

    QZPreferences::Container* prefs = platform_->prefs();
    QZTest::LogCapture capture;
    Call call;
    scheduler.schedule(&Call::proc, &call);
    EXPECT_TRUE(call.hasRun());
    EXPECT_EQ(capture.lines(TextLevel::Error).size(), 1u);
    EXPECT_TRUE(prefs->uploadCatalogWithCrashReport.get());
    prefs->uploadCatalogWithCrashReport.set(false);
    prefs->crashReportDescription.set("");

    // Without a token there is nothing to wait for.
    auto other = std::make_shared<Owner>();
    QZWeakObjectScheduler untokened(other, QZWeakObjectScheduler::Inline, QZ_SOURCE_LOCATION, {}, {});
    other.reset();
    Call second;
    untokened.schedule(&Call::proc, &second);
    EXPECT_TRUE(second.hasRun());
    EXPECT_EQ(capture.lines(TextLevel::Error).size(), 1u);
}

TEST_F(QZWeakObjectSchedulerTest, MainThreadOrInlineRunsAtOnceOnTheMainThreadAndQueuesFromOthers) {
    auto owner = std::make_shared<Owner>();
    auto scheduler = makeScheduler(owner, QZWeakObjectScheduler::MainThreadOrInline);

    Call onMain;
    scheduler->schedule(&Call::proc, &onMain);
    EXPECT_TRUE(onMain.hasRun()) << "ran before schedule returned";
    EXPECT_EQ(mainQueue_.size(), 0u);

    Call fromWorker;
    std::thread([&] { scheduler->schedule(&Call::proc, &fromWorker); }).join();
    EXPECT_FALSE(fromWorker.hasRun());
    EXPECT_EQ(mainQueue_.size(), 1u);
    mainQueue_.processWorkItems(0);
    EXPECT_TRUE(fromWorker.hasRun());
    EXPECT_EQ(fromWorker.thread, std::this_thread::get_id());
}

TEST_F(QZWeakObjectSchedulerTest, AppMainThreadQueuesEvenFromTheMainThread) {
    auto owner = std::make_shared<Owner>();
    pplx::task_completion_event<int> ready;
    std::thread::id ranOn;
    auto task = pplx::create_task(ready).then(
        [&](int value) {
            ranOn = std::this_thread::get_id();
            return value + 1;
        },
        QZSpecialContexts::AppMainThread(owner, QZ_SOURCE_LOCATION));
    ready.set(41);
    EXPECT_FALSE(task.is_done());
    ASSERT_EQ(mainQueue_.size(), 1u);
    mainQueue_.processWorkItems(0);
    ASSERT_TRUE(task.is_done());
    EXPECT_EQ(task.get(), 42);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(QZWeakObjectSchedulerTest, QueuedContinuationOfAnOwnerThatDiedMeanwhileIsCancelled) {
    auto owner = std::make_shared<Owner>();
    pplx::task_completion_event<void> ready;
    bool ran = false;
    auto task =
        pplx::create_task(ready).then([&] { ran = true; }, QZSpecialContexts::AppMainThread(owner, QZ_SOURCE_LOCATION));
    ready.set();
    ASSERT_EQ(mainQueue_.size(), 1u);
    owner.reset();
    mainQueue_.processWorkItems(0);
    ASSERT_TRUE(task.is_done());
    EXPECT_EQ(task.wait(), pplx::canceled);
    EXPECT_FALSE(ran);
}

TEST_F(QZWeakObjectSchedulerTest, UIWorkerContextRunsOnTheUIWorkerThread) {
    auto owner = std::make_shared<Owner>();
    pplx::task_completion_event<void> ready;
    std::promise<std::thread::id> ranOn;
    auto task = pplx::create_task(ready).then([&] { ranOn.set_value(std::this_thread::get_id()); },
                                              optionsFor(owner, QZWeakObjectScheduler::UIWorkerThread));
    ready.set();
    std::future<std::thread::id> thread = ranOn.get_future();
    ASSERT_EQ(thread.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(task.wait(), pplx::completed);

    // The same thread runs what is posted to the UI worker's own queue.
    QZThread* worker = platform_->getUIWorkerThread();
    ASSERT_NE(worker, nullptr) << "started on demand";
    Call direct;
    worker->getQueue().addWorkItem(
        new QZWeakObjectWorkItem(&Call::proc, &direct, QZ_SOURCE_LOCATION, owner, pplx::cancellation_token::none(),
                                 std::nullopt));
    ASSERT_EQ(direct.done.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(direct.thread, thread.get());
    EXPECT_NE(direct.thread, std::this_thread::get_id());
}

TEST_F(QZWeakObjectSchedulerTest, BatchQueueContextRunsOnTheBatchService) {
    QZBatchService* batch = QZServices::get()->getBatchService();
    batch->init();
    FinalAction stop([batch] { batch->uninit(); });

    auto owner = std::make_shared<Owner>();
    pplx::task_completion_event<void> ready;
    std::promise<std::thread::id> ranOn;
    auto task = pplx::create_task(ready).then(
        [&] { ranOn.set_value(std::this_thread::get_id()); },
        QZSpecialContexts::BatchQueue(owner, QZ_SOURCE_LOCATION, {ThreadPool::Priority::UI}));
    ready.set();
    std::future<std::thread::id> thread = ranOn.get_future();
    ASSERT_EQ(thread.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(task.wait(), pplx::completed);
    EXPECT_NE(thread.get(), std::this_thread::get_id());
}

TEST_F(QZWeakObjectSchedulerTest, OwnerOutlivesItsRunningContinuation) {
    std::promise<void> destroyed;
    auto owner = std::make_shared<Owner>(&destroyed);
    auto scheduler = makeScheduler(owner, QZWeakObjectScheduler::UIWorkerThread);

    struct Blocker {
        static void proc(void* param) {
            auto* self = static_cast<Blocker*>(param);
            self->started.set_value();
            self->release.get_future().wait_for(kHangGuard);
        }
        std::promise<void> started, release;
    } blocker;
    scheduler->schedule(&Blocker::proc, &blocker);
    ASSERT_EQ(blocker.started.get_future().wait_for(kHangGuard), std::future_status::ready);

    owner.reset();
    std::future<void> gone = destroyed.get_future();
    EXPECT_EQ(gone.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the running continuation holds its owner";
    blocker.release.set_value();
    EXPECT_EQ(gone.wait_for(kHangGuard), std::future_status::ready);
}

TEST_F(QZWeakObjectSchedulerTest, TextShowsStateAndLocation) {
    auto owner = std::make_shared<Owner>();
    QZWeakObjectScheduler scheduler(owner, QZWeakObjectScheduler::Inline, SourceLocation("F", 7, "open"), {}, {});
    std::string fresh = scheduler.toString();
    EXPECT_EQ(fresh.rfind("[ (QZWeakObjectScheduler*)0x", 0), 0u) << fresh;
    const std::string tail = " (unscheduled) - open (F:7)";
    ASSERT_GE(fresh.size(), tail.size());
    EXPECT_EQ(fresh.substr(fresh.size() - tail.size()), tail) << fresh;

    Call call;
    scheduler.schedule(&Call::proc, &call);
    std::string used = scheduler.toString();
    EXPECT_NE(used.find("] (scheduled) - open (F:7)"), std::string::npos) << used;
}

} // namespace
