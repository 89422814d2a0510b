#include "QZTaskScheduler.h"

#include "QZAsyncWorkItemQueue.h"
#include "QZBaseEvent.h"
#include "QZFakeCatalog.h"
#include "QZPlatformBase.h"
#include "QZTaskSchedulerHost.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The application as the scheduler sees it, with a clock the test moves.
class FakeHost : public QZTaskSchedulerHost {
public:
    double now() override { return clock; }
    bool hasApp() override { return true; }
    bool isZombie() override { return zombie; }
    std::optional<bool> isNetworkAvailable() override { return network; }
    bool isServiceEnabled(const std::string& name) override { return !disabledServices.count(name); }
    std::optional<bool> isReplicatorIdle() override { return replicatorIdle; }
    void fireEventOnMainThread(int type) override { firedEvents.push_back(type); }
    void preventSleep(const std::string& reason) override { ++sleepHolds[reason]; }
    void restoreSleep(const std::string& reason) override { --sleepHolds[reason]; }
    bool preventSleepDuringReplication() override { return preventSleepPref; }
    bool ignoreTaskPriorities() override { return ignorePriorities; }

    double clock = 100000;
    bool zombie = false;
    std::optional<bool> network;
    std::set<std::string> disabledServices;
    std::optional<bool> replicatorIdle;
    std::vector<int> firedEvents;
    std::map<std::string, int> sleepHolds;
    bool preventSleepPref = true;
    bool ignorePriorities = false;
};

// A job that records what the scheduler does with it into a shared log ("start A", "stop A 2").
class FakeTask : public QZTask {
public:
    FakeTask(std::string name, std::vector<std::string>& log, bool* deleted = nullptr)
        : name_(std::move(name)), log_(log), deleted_(deleted) {}
    ~FakeTask() override {
        if (deleted_)
            *deleted_ = true;
    }
    bool needsToRun(uint64_t) override { return needs; }
    void start(uint64_t) override {
        log_.push_back("start " + name_);
        running = true;
        done = false;
    }
    void stop(uint64_t, QZTaskStopReason reason) override {
        log_.push_back("stop " + name_ + " " + std::to_string(static_cast<int>(reason)));
        running = false;
    }
    bool isDone(uint64_t) override { return done; }
    pplx::cancellation_token token() const { return cancellationToken; }

    bool needs = true;
    bool done = false;
    bool running = false;

private:
    std::string name_;
    std::vector<std::string>& log_;
    bool* deleted_;
};

class QZTaskSchedulerTest : public testing::Test {
protected:
    void SetUp() override { Platform::get()->setMainThreadQueue(&mainQueue_); }
    void TearDown() override {
        scheduler_.reset();
        mainQueue_.processWorkItems(0);
        Platform::get()->setMainThreadQueue(nullptr);
    }

    QZTaskScheduler& scheduler() {
        if (!scheduler_)
            scheduler_ = std::make_unique<QZTaskScheduler>(&catalog_, cancel_.get_token(), &host_);
        return *scheduler_;
    }
    FakeTask& task(const std::string& name) {
        tasks_.push_back(std::make_unique<FakeTask>(name, log_));
        return *tasks_.back();
    }
    _QZTaskHandle* add(FakeTask& task, uint32_t flags, uint32_t priority = 0, uint32_t interval = 0) {
        QZTaskOptions options;
        options.flags = flags;
        options.priority = priority;
        options.intervalSeconds = interval;
        return scheduler().addTask("task", &task, 7, options);
    }
    // Ticks at `ms` past the current clock.
    void tickAfter(double ms) {
        host_.clock += ms;
        scheduler().tick();
    }
    // Ticks once and passes the start-up delay with no start-up tasks.
    void finishStartup() {
        tickAfter(0);
        tickAfter(2000);
    }
    std::vector<std::string> takeLog() { return std::exchange(log_, {}); }

    FakeHost host_;
    QZTest::FakeCatalog catalog_;
    pplx::cancellation_token_source cancel_;
    QZAsyncWorkItemQueue mainQueue_;
    std::vector<std::string> log_;
    std::vector<std::unique_ptr<FakeTask>> tasks_;
    std::unique_ptr<QZTaskScheduler> scheduler_;
};

using Log = std::vector<std::string>;

// ===== Timed tasks =====

TEST_F(QZTaskSchedulerTest, StartupTaskWaitsForTheDelayAndLaterRegistrationsLoseTheStartupFlag) {
    FakeTask& early = task("early");
    add(early, QZTaskFlags::Startup);
    tickAfter(0); // the delay begins at the first tick
    tickAfter(1999);
    EXPECT_TRUE(takeLog().empty());
    tickAfter(1);
    EXPECT_EQ(takeLog(), Log({"start early"}));

    FakeTask& late = task("late");
    add(late, QZTaskFlags::Startup);
    early.done = true;
    tickAfter(100);
    tickAfter(100);
    EXPECT_TRUE(takeLog().empty()) << "a task registered after the window is no start-up task";
}

TEST_F(QZTaskSchedulerTest, StartupTasksRunOneAtATimeByPriority) {
    struct Case {
        uint32_t firstPriority, secondPriority;
        uint32_t secondFlags;
        Log expected;
    };
    const Case cases[] = {
        {1, 2, 0, {"start B", "start A"}},
        {1, 1, 0, {"start A", "start B"}},
        {2, 1, 0, {"start A", "start B"}},
        // A NonBlocking start-up task is not waited for: both start before either is done.
        {1, 2, QZTaskFlags::NonBlocking, {"start B", "start A"}},
    };
    for (const Case& c : cases) {
        scheduler_.reset();
        tasks_.clear();
        log_.clear();
        FakeTask& a = task("A");
        FakeTask& b = task("B");
        add(a, QZTaskFlags::Startup, c.firstPriority);
        add(b, QZTaskFlags::Startup | c.secondFlags, c.secondPriority);
        tickAfter(0);
        tickAfter(2000);
        tickAfter(10);
        if (c.secondFlags == 0) {
            EXPECT_EQ(log_.size(), 1u) << "the second blocking task waits";
            (a.running ? a : b).done = true;
            tickAfter(10);
        }
        EXPECT_EQ(takeLog(), c.expected) << c.firstPriority << "/" << c.secondPriority;
    }
}

TEST_F(QZTaskSchedulerTest, PeriodicTaskRunsOneIntervalAfterRegistrationThenAfterEachRun) {
    FakeTask& periodic = task("P");
    add(periodic, QZTaskFlags::Periodic, 0, 15);
    finishStartup(); // 2,000 ms after registration
    tickAfter(12999);
    EXPECT_TRUE(takeLog().empty());
    tickAfter(1); // 15 s after registration
    EXPECT_EQ(takeLog(), Log({"start P"}));

    periodic.done = true;
    tickAfter(500); // found done here
    tickAfter(14999);
    EXPECT_TRUE(takeLog().empty());
    tickAfter(1);
    EXPECT_EQ(takeLog(), Log({"start P"}));
}

TEST_F(QZTaskSchedulerTest, PeriodicTasksWaitForTheStartupPhaseAndBlockingTasks) {
    FakeTask& blocker = task("blocker");
    FakeTask& exclusive = task("X");
    FakeTask& parallel = task("N");
    add(blocker, QZTaskFlags::Startup);
    add(exclusive, QZTaskFlags::Periodic, 0, 1);
    add(parallel, QZTaskFlags::Periodic | QZTaskFlags::NonBlocking, 0, 1);
    tickAfter(0);
    tickAfter(5000);
    EXPECT_EQ(takeLog(), Log({"start blocker"})) << "the start-up phase is not over while the blocker runs";
    blocker.done = true;
    tickAfter(10); // found done; no start-up candidate remains: the phase ends and periodic tasks are due
    EXPECT_EQ(takeLog(), Log({"start N", "start X"}));
}

TEST_F(QZTaskSchedulerTest, RunTaskNowStartsAnIdleTaskOnTheNextTick) {
    FakeTask& plain = task("A");
    _QZTaskHandle* handle = add(plain, QZTaskFlags::Periodic, 0, 86400);
    finishStartup();
    scheduler().runTaskNow(handle);
    tickAfter(1);
    EXPECT_EQ(takeLog(), Log({"start A"}));

    plain.done = true;
    tickAfter(1);
    plain.needs = false;
    scheduler().runTaskNow(handle);
    tickAfter(1);
    EXPECT_TRUE(takeLog().empty()) << "needsToRun is asked first";
}

TEST_F(QZTaskSchedulerTest, ImportStopsOtherTasksAndItsEndMakesAfterImportTasksDueAgain) {
    FakeTask& plain = task("plain");
    FakeTask& during = task("during");
    FakeTask& after = task("after");
    add(plain, QZTaskFlags::Periodic, 0, 1);
    _QZTaskHandle* duringHandle = add(during, QZTaskFlags::RunDuringImport | QZTaskFlags::NonBlocking);
    add(after, QZTaskFlags::AfterImport);
    finishStartup();
    EXPECT_EQ(takeLog(), Log({"start plain"})) << "no import has ended yet: the after-import task waits";
    scheduler().runTaskNow(duringHandle);
    tickAfter(1);
    EXPECT_EQ(takeLog(), Log({"start during"}));

    QZBaseEvent started(29), finished(30);
    scheduler().onEvent(nullptr, &started);
    scheduler().onEvent(nullptr, &started); // two overlapping imports
    EXPECT_EQ(takeLog(), Log({"stop plain 2"}));
    EXPECT_TRUE(scheduler().areImportsInProgress());
    scheduler().onEvent(nullptr, &finished);
    tickAfter(10);
    EXPECT_TRUE(takeLog().empty()) << "the generation rises only when the second import ends; the stopped "
                                      "periodic task waits for it too";
    scheduler().onEvent(nullptr, &finished);
    tickAfter(10);
    EXPECT_EQ(takeLog(), Log({"start after"}));
    EXPECT_FALSE(scheduler().areImportsInProgress());
}

TEST_F(QZTaskSchedulerTest, RunAfterImportTasksStartsAnAfterImportTaskOnTheMainThreadWhateverItsGeneration) {
    FakeTask& after = task("after");
    add(after, QZTaskFlags::AfterImport);
    scheduler().runAfterImportTasks();
    EXPECT_TRUE(takeLog().empty());
    mainQueue_.processWorkItems(0);
    EXPECT_EQ(takeLog(), Log({"start after"}));

    after.done = true;
    tickAfter(0);
    scheduler().runAfterImportTasks();
    scheduler_.reset(); // the posted function outlives the scheduler and does nothing
    mainQueue_.processWorkItems(0);
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(QZTaskSchedulerTest, ImportTasksStartWhileNoImportRuns) {
    FakeTask& import = task("import");
    add(import, QZTaskFlags::Import);
    EXPECT_TRUE(scheduler().isThereAnyPendingImportTask());
    tickAfter(0);
    EXPECT_EQ(takeLog(), Log({"start import"}));
    EXPECT_FALSE(scheduler().isThereAnyPendingImportTask());
    scheduler().stopAllImportTasks();
    EXPECT_EQ(takeLog(), Log({"stop import 2"}));
}

TEST_F(QZTaskSchedulerTest, LostNetworkStopsNetworkTasksAndTasksWithoutFlags) {
    FakeTask& network = task("net");
    FakeTask& bare = task("bare");
    FakeTask& other = task("other");
    _QZTaskHandle* networkHandle = add(network, QZTaskFlags::NeedsNetwork | QZTaskFlags::NonBlocking);
    _QZTaskHandle* bareHandle = add(bare, 0);
    _QZTaskHandle* otherHandle = add(other, QZTaskFlags::NonBlocking);
    for (_QZTaskHandle* handle : {networkHandle, bareHandle, otherHandle})
        scheduler().runTaskNow(handle);
    tickAfter(0);
    EXPECT_EQ(takeLog(), Log({"start net", "start bare", "start other"}));

    host_.network = false;
    tickAfter(2000);
    EXPECT_TRUE(takeLog().empty()) << "checked only more than 2,000 ms after the previous check";
    tickAfter(1);
    EXPECT_EQ(takeLog(), Log({"stop net 2", "stop bare 2"}));

    scheduler().runTaskNow(networkHandle);
    tickAfter(1);
    EXPECT_TRUE(takeLog().empty()) << "a NeedsNetwork task does not start while the network is down";
}

TEST_F(QZTaskSchedulerTest, ReplicationSleepIsRestoredAfterTwoIdleMinutes) {
    scheduler().onReplicationLeftIdle();
    EXPECT_EQ(host_.firedEvents, std::vector<int>({167}));
    host_.replicatorIdle = false;
    tickAfter(0);
    EXPECT_EQ(host_.sleepHolds["Replication"], 1);
    host_.replicatorIdle = true;
    scheduler().onReplicationEnteredIdle();
    tickAfter(10); // first idle sighting
    tickAfter(120000);
    EXPECT_EQ(host_.sleepHolds["Replication"], 1);
    tickAfter(1);
    EXPECT_EQ(host_.sleepHolds["Replication"], 0);
    tickAfter(1);
    EXPECT_EQ(host_.sleepHolds["Replication"], 0) << "not prevented again while replication stays idle";
}

TEST_F(QZTaskSchedulerTest, ReplicationLeavingIdleStopsReplicationIdleOnlyTasks) {
    FakeTask& idleOnly = task("idle");
    _QZTaskHandle* handle = add(idleOnly, QZTaskFlags::ReplicationIdleOnly | QZTaskFlags::NonBlocking);
    scheduler().runTaskNow(handle);
    tickAfter(0);
    scheduler().onReplicationLeftIdle();
    host_.replicatorIdle = false;
    tickAfter(1);
    EXPECT_EQ(takeLog(), Log({"start idle", "stop idle 2"}));
    scheduler().runTaskNow(handle);
    tickAfter(1);
    EXPECT_TRUE(takeLog().empty()) << "not enabled while the replicator is busy";
}

TEST_F(QZTaskSchedulerTest, ServiceStatesStartAndStopTheirTasks) {
    FakeTask& governed = task("svc");
    QZTaskOptions options;
    options.flags = QZTaskFlags::NonBlocking;
    options.serviceName = "ServiceState_TelemetrySender";
    _QZTaskHandle* handle = scheduler().addTask("svc", &governed, 1, options);
    scheduler().onServiceStateChanged("ServiceState_Other", true, QZ_SOURCE_LOCATION);
    scheduler().onServiceStateChanged("ServiceState_TelemetrySender", true, QZ_SOURCE_LOCATION);
    scheduler().onServiceStateChanged("ServiceState_TelemetrySender", false, QZ_SOURCE_LOCATION);
    EXPECT_EQ(takeLog(), Log({"start svc", "stop svc 3"}));

    host_.disabledServices.insert("ServiceState_TelemetrySender");
    scheduler().runTaskNow(handle);
    tickAfter(0);
    EXPECT_TRUE(takeLog().empty()) << "a disabled service's task is not started by the tick";
}

TEST_F(QZTaskSchedulerTest, BackgroundAndForegroundStopAndRestartTasks) {
    FakeTask& replication = task("repl");
    add(replication, QZTaskFlags::StopInBackground | QZTaskFlags::Startup | QZTaskFlags::NonBlocking);
    finishStartup();
    tickAfter(10);
    EXPECT_EQ(takeLog(), Log({"start repl"}));
    scheduler().onEnterBackground();
    scheduler().onEnterForeground();
    EXPECT_EQ(takeLog(), Log({"stop repl 0", "start repl"}));
}

TEST_F(QZTaskSchedulerTest, RemovingOneShotAndDestroyingKeepTaskObjectsAsOwned) {
    bool oneShotDeleted = false;
    auto* oneShot = new FakeTask("once", log_, &oneShotDeleted);
    FakeTask& removed = task("removed");
    FakeTask& survivor = task("survivor");
    QZTaskOptions once;
    once.flags = QZTaskFlags::OneShot | QZTaskFlags::NonBlocking | QZTaskFlags::RunNow;
    scheduler().addTask("once", oneShot, 1, once);
    _QZTaskHandle* removedHandle = add(removed, QZTaskFlags::NonBlocking | QZTaskFlags::RunNow);
    add(survivor, QZTaskFlags::NonBlocking | QZTaskFlags::RunNow);
    EXPECT_EQ(scheduler().addTask("null", nullptr, 2, once), nullptr);
    tickAfter(0);
    EXPECT_EQ(takeLog(), Log({"start once", "start removed", "start survivor"}));

    oneShot->done = true;
    tickAfter(1);
    EXPECT_TRUE(oneShotDeleted);
    scheduler().removeTask(removedHandle);
    scheduler().removeTask(removedHandle); // gone: ignored
    scheduler().stopTaskIfRunning(removedHandle);
    EXPECT_EQ(takeLog(), Log({"stop removed 2"}));

    scheduler_.reset();
    EXPECT_EQ(takeLog(), Log({"stop survivor 4"}));
    EXPECT_FALSE(survivor.running);
}

TEST_F(QZTaskSchedulerTest, CancelledTokenStartsNothingButStopsStillWork) {
    FakeTask& running = task("running");
    FakeTask& waiting = task("waiting");
    _QZTaskHandle* runningHandle = add(running, QZTaskFlags::RunNow);
    _QZTaskHandle* waitingHandle = add(waiting, QZTaskFlags::Startup);
    tickAfter(0);
    EXPECT_EQ(takeLog(), Log({"start running"}));
    EXPECT_FALSE(running.token().is_canceled());

    cancel_.cancel();
    EXPECT_TRUE(running.token().is_canceled()) << "tasks hold the scheduler's linked token";
    scheduler().runTaskNow(waitingHandle);
    tickAfter(5000);
    scheduler().stopTaskIfRunning(runningHandle);
    EXPECT_EQ(takeLog(), Log({"stop running 2"}));
}

TEST_F(QZTaskSchedulerTest, CatalogDownStopsEverythingAndTicksWaitForItToComeBack) {
    FakeTask& plain = task("A");
    add(plain, QZTaskFlags::RunNow | QZTaskFlags::Startup);
    tickAfter(0);
    catalog_.fireAvailability(false);
    EXPECT_EQ(takeLog(), Log({"start A", "stop A 2"}));
    tickAfter(5000);
    EXPECT_TRUE(takeLog().empty());

    catalog_.fireAvailability(true); // start-up begins again
    tickAfter(0);
    tickAfter(2000);
    EXPECT_EQ(takeLog(), Log({"start A"}));
}

TEST_F(QZTaskSchedulerTest, ZombieApplicationTicksDoNothing) {
    FakeTask& plain = task("A");
    add(plain, QZTaskFlags::RunNow);
    host_.zombie = true;
    tickAfter(0);
    EXPECT_TRUE(takeLog().empty());
}

// ===== Background tasks =====

class FakeBackgroundTask : public QZBackgroundTask {
public:
    explicit FakeBackgroundTask(QZBackgroundTaskCategory category = QZBackgroundTaskCategory::MinorTask)
        : category_(category) {}
    QZBackgroundTaskCategory getTaskCategory() override { return category_; }
    void getDescription(QZString& text) override { text = QZString(description_); }
    bool getProgress(QZBackgroundTaskProgress* progress) override {
        progress->processed = processed;
        progress->toProcess = toProcess;
        return finished;
    }
    void cancelTask() override { ++cancels; }

    int64_t processed = 0;
    int64_t toProcess = 0;
    bool finished = false;
    int cancels = 0;

private:
    QZBackgroundTaskCategory category_;
    std::string description_;
};

// Records every notification as "added 1", "progress 1", "removed 1".
class Listener : public BackgroundTaskNotifications {
public:
    void onTaskAdded(void* key) override { record("added", key); }
    void onTaskRemoved(void* key) override { record("removed", key); }
    void onTaskProgress(void* key) override { record("progress", key); }
    Log take() { return std::exchange(calls, {}); }

    Log calls;

private:
    void record(const char* what, void* key) {
        calls.push_back(std::string(what) + " " + std::to_string(reinterpret_cast<uintptr_t>(key)));
    }
};

class QZTaskSchedulerBackgroundTest : public QZTaskSchedulerTest {
protected:
    void SetUp() override {
        QZTaskSchedulerTest::SetUp();
        scheduler().subscribeToTaskNotifications(&listener_);
    }
    void TearDown() override {
        scheduler().unsubscribeFromTaskNotifications(&listener_);
        QZTaskSchedulerTest::TearDown();
    }
    void drainMain() { mainQueue_.processWorkItems(0); }

    Listener listener_;
};

TEST_F(QZTaskSchedulerBackgroundTest, KeysCountFromOneAndDuplicatesShareTheirKey) {
    FakeBackgroundTask first, second;
    void* a = scheduler().addBackgroundTask(0, &first, "PreviewGeneration", 0);
    void* again = scheduler().addBackgroundTask(0, &first, "PreviewGeneration", 0);
    void* b = scheduler().addBackgroundTask(0, &first, "Update", 0);
    void* c = scheduler().addBackgroundTask(5, &second, nullptr, 0);
    EXPECT_EQ(a, reinterpret_cast<void*>(1));
    EXPECT_EQ(again, a);
    EXPECT_EQ(b, reinterpret_cast<void*>(2));
    EXPECT_EQ(c, reinterpret_cast<void*>(3));

    std::list<void*> keys;
    scheduler().getBackgroundTasks(keys);
    EXPECT_EQ(keys, std::list<void*>({a, b, c}));
    QZBackgroundTask* found = nullptr;
    void* foundKey = nullptr;
    EXPECT_TRUE(scheduler().findBackgroundTask("Update", &found, &foundKey));
    EXPECT_EQ(foundKey, b);
    EXPECT_FALSE(scheduler().findBackgroundTask("Missing", &found, &foundKey));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(foundKey, nullptr);
    QZBackgroundTask::SortOrder order = 0;
    EXPECT_TRUE(scheduler().getBackgroundTaskSortOrder(c, order));
    EXPECT_EQ(order, 5u);
    EXPECT_FALSE(scheduler().getBackgroundTaskSortOrder(reinterpret_cast<void*>(99), order));
    EXPECT_EQ(order, 0xFFFFFFFFu);

    EXPECT_TRUE(listener_.calls.empty()) << "new-task notifications go through the main queue";
    drainMain();
    EXPECT_EQ(listener_.take(), Log({"added 1", "added 2", "added 3"}));
}

TEST_F(QZTaskSchedulerBackgroundTest, TaskFinishedAtItsFirstTickIsRemovedBeforeItsAdditionArrives) {
    FakeBackgroundTask task;
    task.finished = true;
    scheduler().addBackgroundTask(0, &task, "Upload logs", 0);
    tickAfter(0);
    EXPECT_EQ(listener_.take(), Log({"removed 1"}));
    drainMain();
    EXPECT_EQ(listener_.take(), Log({"added 1"}));
    std::list<void*> keys;
    scheduler().getBackgroundTasks(keys);
    EXPECT_TRUE(keys.empty());
}

TEST_F(QZTaskSchedulerBackgroundTest, ProgressIsClampedAndReportedAtMostOncePerSecond) {
    FakeBackgroundTask task;
    void* key = scheduler().addBackgroundTask(0, &task, "Scan", 0);
    drainMain();
    listener_.take();
    task.processed = 120;
    task.toProcess = 100;
    tickAfter(0);
    EXPECT_EQ(listener_.take(), Log({"progress 1"}));
    QZBackgroundTaskData data;
    ASSERT_TRUE(scheduler().getBackgroundTaskData(key, data));
    EXPECT_EQ(data.progress.processed, 100);
    EXPECT_EQ(data.progress.toProcess, 100);

    task.toProcess = 200;
    tickAfter(999);
    EXPECT_TRUE(listener_.take().empty());
    tickAfter(1);
    EXPECT_EQ(listener_.take(), Log({"progress 1"}));
    tickAfter(1000);
    EXPECT_TRUE(listener_.take().empty()) << "no change, no report";

    task.processed = 5;
    task.toProcess = 10;
    tickAfter(1000);
    task.processed = task.toProcess = 4294967295; // figures unknown: polled every 100 ms
    tickAfter(100);
    task.processed = task.toProcess = 7;
    tickAfter(100);
    EXPECT_EQ(listener_.take(), Log({"progress 1", "progress 1"}));
}

TEST_F(QZTaskSchedulerBackgroundTest, NoisyTaskIsReportedOnceAfterTwoSeconds) {
    FakeBackgroundTask task;
    void* key = scheduler().addBackgroundTask(0, &task, "Noisy", QZBackgroundTask::Noisy);
    drainMain();
    listener_.take();
    QZBackgroundTaskData data;
    scheduler().getBackgroundTaskData(key, data);
    EXPECT_TRUE(data.treatAsNoisyTask(host_.clock));
    tickAfter(1000);
    EXPECT_TRUE(listener_.take().empty());
    tickAfter(1000);
    EXPECT_EQ(listener_.take(), Log({"progress 1"}));
    scheduler().getBackgroundTaskData(key, data);
    EXPECT_EQ(data.flags & QZBackgroundTask::Noisy, 0u);
    tickAfter(1000);
    EXPECT_TRUE(listener_.take().empty());
}

TEST_F(QZTaskSchedulerBackgroundTest, CategoryQuestions) {
    FakeBackgroundTask importTask(QZBackgroundTaskCategory::ImportCatalogReplicator);
    EXPECT_EQ(scheduler().getLowestRunningBackgroundTaskCategory(), QZBackgroundTaskCategory::MinorTask);
    void* key = scheduler().addBackgroundTask(0, &importTask, "Import", 0);
    EXPECT_EQ(scheduler().getLowestRunningBackgroundTaskCategory(), QZBackgroundTaskCategory::ImportCatalogReplicator);
    EXPECT_TRUE(scheduler().isAnyBackgroundTaskCategoryRunningLowerThan(QZBackgroundTaskCategory::Stamper));
    EXPECT_FALSE(
        scheduler().isAnyBackgroundTaskCategoryRunningLowerThan(QZBackgroundTaskCategory::ImportCatalogReplicator));
    host_.ignorePriorities = true;
    EXPECT_FALSE(scheduler().isAnyBackgroundTaskCategoryRunningLowerThan(QZBackgroundTaskCategory::Stamper));
    QZBackgroundTaskCategory category{};
    EXPECT_TRUE(scheduler().getBackgroundTaskCategory(key, category));
    EXPECT_EQ(toString(category), "Import/CatalogReplicator");
    EXPECT_EQ(toString(static_cast<QZBackgroundTaskCategory>(12)), "12");
}

TEST_F(QZTaskSchedulerBackgroundTest, CategoryGatedPeriodicTaskWaitsForMoreImportantBackgroundWork) {
    FakeBackgroundTask recovery(QZBackgroundTaskCategory::CatalogRecovery);
    FakeTask& gated = task("gated");
    QZTaskOptions options;
    options.flags = QZTaskFlags::Periodic | QZTaskFlags::CategoryGated;
    options.intervalSeconds = 1;
    options.category = static_cast<uint32_t>(QZBackgroundTaskCategory::Stamper);
    scheduler().addTask("gated", &gated, 1, options);
    void* key = scheduler().addBackgroundTask(0, &recovery, "TASK_ID_CATALOG_RECOVERY", 0);
    finishStartup();
    EXPECT_TRUE(takeLog().empty());
    scheduler().removeBackgroundTask(key);
    tickAfter(1);
    EXPECT_EQ(takeLog(), Log({"start gated"}));
}

TEST_F(QZTaskSchedulerBackgroundTest, StopCancellableTasksCancelsOnlyThose) {
    FakeBackgroundTask cancellable, kept;
    scheduler().addBackgroundTask(0, &cancellable, "A", QZBackgroundTask::Cancellable);
    scheduler().addBackgroundTask(0, &kept, "B", 0);
    drainMain();
    listener_.take();
    scheduler().stopCancellableTasks();
    EXPECT_EQ(cancellable.cancels, 1);
    EXPECT_EQ(kept.cancels, 0);
    EXPECT_EQ(listener_.take(), Log({"removed 1"}));

    scheduler().stopAllRunning();
    EXPECT_EQ(kept.cancels, 1);
    EXPECT_EQ(listener_.take(), Log({"removed 2"}));
}

TEST_F(QZTaskSchedulerBackgroundTest, SleepIsPreventedWhileAnEntryLives) {
    FakeBackgroundTask task;
    void* key = scheduler().addBackgroundTask(0, &task, nullptr, 0);
    std::string reason = "Quozel Background Task " + std::to_string(reinterpret_cast<uintptr_t>(&task));
    EXPECT_EQ(host_.sleepHolds[reason], 1);
    scheduler().addBackgroundTask(0, &task, "quiet", QZBackgroundTask::NoSleepPrevention);
    EXPECT_EQ(host_.sleepHolds.count("quiet"), 0u);
    scheduler().removeBackgroundTask(key);
    EXPECT_EQ(host_.sleepHolds[reason], 0);
}

TEST_F(QZTaskSchedulerBackgroundTest, RemovalFromAnotherThreadIsDeliveredThroughTheMainQueue) {
    FakeBackgroundTask task;
    void* key = scheduler().addBackgroundTask(0, &task, "T", 0);
    drainMain();
    listener_.take();
    std::thread([&] { scheduler().removeBackgroundTask(&task, "T"); }).join();
    EXPECT_TRUE(listener_.calls.empty());
    drainMain();
    EXPECT_EQ(listener_.take(), Log({"removed " + std::to_string(reinterpret_cast<uintptr_t>(key))}));
}

TEST_F(QZTaskSchedulerBackgroundTest, NotificationsQueuedForADestroyedSchedulerAreDropped) {
    FakeBackgroundTask task;
    scheduler().addBackgroundTask(0, &task, "T", 0);
    scheduler().unsubscribeFromTaskNotifications(&listener_);
    scheduler_.reset();
    EXPECT_EQ(mainQueue_.size(), 0u);
    drainMain();
    EXPECT_TRUE(listener_.calls.empty());
}

// ===== Trace =====

class QZTaskSchedulerTraceTest : public QZTraceFixture {
protected:
    // The scheduler's records and scope ends, by name.
    Log schedulerEvents() {
        Log result;
        for (const std::string& name : names(events()))
            if (name.rfind("TaskScheduler::", 0) == 0 || name.find("ScopeEnd") != std::string::npos)
                result.push_back(name);
        return result;
    }
};

TEST_F(QZTaskSchedulerTraceTest, LevelsDecideWhichScopesAreWritten) {
    FakeHost host;
    std::vector<std::string> log;
    FakeTask task("A", log);
    QZTaskScheduler scheduler(nullptr, pplx::cancellation_token::none(), &host);
    QZTaskOptions options;
    options.flags = QZTaskFlags::RunNow | QZTaskFlags::NonBlocking;

    QZInstrumentation::EnableEtm(1);
    scheduler.onServiceStateChanged("ServiceState_X", true, QZ_SOURCE_LOCATION);
    EXPECT_EQ(schedulerEvents(), Log({"TaskScheduler::OnServiceStatechangedBegin", "TaskScheduler::ServiceStateChanged",
                                      "Internal::ScopeEnd"}));

    QZInstrumentation::EnableEtm(3);
    scheduler.addTask("A", &task, 1, options);
    scheduler.tick();
    EXPECT_EQ(schedulerEvents(), Log({"TaskScheduler::AddTaskBegin", "Internal::ScopeEnd",
                                      "TaskScheduler::StartingTaskBegin", "Internal::ScopeEnd"}));
}

} // namespace
