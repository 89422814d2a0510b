// QZTaskScheduler: on every tick of its owner, decides which of a catalog's long-lived jobs (QZTask) may run:
// start-up jobs after launch, import jobs, jobs that follow an import, periodic jobs and jobs a user asked to run
// at once. It also keeps the registry of background tasks shown to the user, polls their progress and tells the
// listeners about them on the main thread.
#pragma once

#include "QZBackgroundTask.h"
#include "QZBackgroundTaskData.h"
#include "QZBaseEventHandler.h"
#include "QZCatalogEventSupporter_Availability.h"
#include "QZMutex.h"
#include "QZTask.h"

#include <pplx/pplx.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QZCatalog;
class QZPaddedTable;
class QZTaskSchedulerHost;
class SourceLocation;

namespace Platform {
struct _QZAsyncHandle;
}

// Opaque handle of a registered task.
struct _QZTaskHandle;

class QZTaskScheduler : public QZBaseEventHandler, public QZCatalogEventSupporter_Availability {
public:
    // Registers first among the listeners of `catalog`'s availability event (when not null) and starts as if the
    // catalog had just come up. Tasks get a token that is cancelled with `token`; once it is, nothing starts any
    // more. `host` answers for the application (not owned; null: a host without an application object).
    QZTaskScheduler(QZCatalog* catalog, pplx::cancellation_token token, QZTaskSchedulerHost* host = nullptr);
    // Stops every running task with reason 4 (task objects are not deleted), and drops the notifications still
    // queued for the main thread.
    ~QZTaskScheduler() override;
    QZTaskScheduler(const QZTaskScheduler&) = delete;
    QZTaskScheduler& operator=(const QZTaskScheduler&) = delete;

    // ===== Timed tasks; every call may come from any thread. =====

    // Registers `task` (not owned unless OneShot) under `taskId`. Null when `task` is null.
    _QZTaskHandle* addTask(const std::string& name, QZTask* task, uint64_t taskId, const QZTaskOptions& options);
    // Takes the task out, stopping it with reason 2 when it runs. Unknown handles are ignored.
    void removeTask(_QZTaskHandle* handle);
    // Has the next tick start the task (a periodic one counts as due). Unknown handles are ignored.
    void runTaskNow(_QZTaskHandle* handle);
    // Stops the task with reason 2 when it runs.
    void stopTaskIfRunning(_QZTaskHandle* handle);
    // Stops every running task with reason 2, then cancels every background task.
    void stopAllRunning();
    // Stops the running Import tasks and the running tasks without any flag, with reason 2.
    void stopAllImportTasks();
    // Whether an idle task has the Import flag.
    bool isThereAnyPendingImportTask();
    bool areImportsInProgress();
    // Posts to the main thread: while no import is in progress, start the next import task and then the next
    // after-import task, whatever its import generation.
    void runAfterImportTasks();
    // Looks for start-up tasks again.
    void reevaluateStartupTasks();
    // Ends the start-up delay at the next tick.
    void shortcutStartupTimer();
    // A service of state key `name` started or stopped: starts its NonBlocking tasks, or stops its tasks (reason 3).
    void onServiceStateChanged(const std::string& name, bool started, const SourceLocation& location);
    void onEnterBackground();
    void onEnterForeground();
    void onReplicationEnteredIdle();
    void onReplicationLeftIdle();
    void catalogUp() override;
    void catalogDown(bool unused) override;
    // Import started (29), finished (30), cancelled (31); folder actions (33) go to the background tasks.
    void onEvent(void* sender, QZBaseEvent* event) override;
    // The periodic step; nothing while the catalog is down or the application is a zombie.
    void tick();

    // ===== Background tasks; every call may come from any thread. =====

    // Registers `task` (not owned; it must outlive its entry) and returns its key; the same task with the same
    // text returns the existing key. Listeners hear of it on the main thread.
    void* addBackgroundTask(QZBackgroundTask::SortOrder sortOrder, QZBackgroundTask* task, const char* taskKey,
                            uint32_t flags);
    void removeBackgroundTask(void* key);
    void removeBackgroundTask(QZBackgroundTask* task, const std::string& taskKey);
    // The first entry with `taskKey`; false with both outputs null when there is none.
    bool findBackgroundTask(const std::string& taskKey, QZBackgroundTask** task, void** key);
    // Appends every key in registration order.
    void getBackgroundTasks(std::list<void*>& keys);
    // False when `key` is not registered.
    bool getBackgroundTaskData(void* key, QZBackgroundTaskData& data);
    // False, with `order` 0xFFFFFFFF, when `key` is not registered.
    bool getBackgroundTaskSortOrder(void* key, QZBackgroundTask::SortOrder& order);
    // False when `key` is not registered or has no task.
    bool getBackgroundTaskCategory(void* key, QZBackgroundTaskCategory& category);
    // Whether a registered task has a category below `category`; false while "ignoreTaskPriorities" is on.
    bool isAnyBackgroundTaskCategoryRunningLowerThan(QZBackgroundTaskCategory category);
    // The least registered category, MinorTask when there is none.
    QZBackgroundTaskCategory getLowestRunningBackgroundTaskCategory();
    // Listeners are not owned and must unsubscribe before they go.
    void subscribeToTaskNotifications(BackgroundTaskNotifications* listener);
    void unsubscribeFromTaskNotifications(BackgroundTaskNotifications* listener);
    // Cancels the Cancellable tasks.
    void stopCancellableTasks();
    // The diagnostic table of the background tasks.
    QZPaddedTable getBackgroundTasksDiag();

private:
    struct TaskEntry;
    struct BackgroundEntry;
    using TaskList = std::list<std::unique_ptr<TaskEntry>>;
    using BackgroundList = std::list<std::shared_ptr<BackgroundEntry>>;

    // Timed tasks; all with tasksMutex_ held.
    TaskList::iterator find(TaskList& list, const _QZTaskHandle* handle);
    void countFlags(const TaskEntry& entry, int delta);
    void recount();
    bool isCancelled() const;
    bool networkDown();
    bool isEnabled(const TaskEntry& entry);
    void releaseSleep(TaskEntry& entry);
    void startTask(TaskEntry* entry);
    void stopTask(TaskEntry* entry, QZTaskStopReason reason);
    void stopAllBasedOnFlags(uint32_t stopMask, uint32_t keepMask, QZTaskStopReason reason);
    std::vector<TaskEntry*> byPriority(std::vector<TaskEntry*> candidates);
    bool startNextStartupTask();
    bool startNextImportTask();
    bool startNextAfterImportTask(bool checkGeneration);
    void startDuePeriodicTasks();
    void startUserRequestedTasks();
    void checkDoneTasks();
    void updateReplicationSleep();

    // Background tasks.
    BackgroundList::iterator findBackground(void* key);
    void updateBackgroundTasks();
    void cancelBackgroundTasks(bool onlyCancellable);
    void dispatchToBackgroundTasks(QZBaseEvent* event);
    void postNotification(void (QZTaskScheduler::*function)(void*), void* key);
    void notifySubscribersOfCompletion(void* key);
    // What the posted notifications run: forget the pending item, then notify.
    void deliverNewTask(void* key);
    void deliverCompletion(void* key);
    void forgetPending(void* key);
    void notifySubscribers(void (BackgroundTaskNotifications::*call)(void*), void* key);
    void notifySubscribersOfNewTask(void* key);
    void notifySubscribersWithProgress(void* key);
    void notifySubscribersOfCompletionHandler(void* key);

    pplx::cancellation_token_source cancelSource_;
    QZTaskSchedulerHost* host_;
    QZMutex<65> tasksMutex_;
    QZCatalog* catalog_;
    TaskList idleTasks_;
    TaskList runningTasks_;
    uint32_t importsInProgress_ = 0;
    uint32_t importGeneration_ = 0;
    uint32_t startupTaskCount_ = 0;
    uint32_t afterImportTaskCount_ = 0;
    uint32_t periodicTaskCount_ = 0;
    bool startupTimerPending_ = true;
    double startupTimerStart_ = 0;
    uint32_t blockingRunningCount_ = 0;
    bool startupDone_ = false;
    bool startupWindowClosed_ = false;
    bool stopReplicationIdleTasks_ = false;
    bool sleepPreventedForReplication_ = false;
    bool replicationBusy_ = false;
    double replicationIdleSince_ = 0;

    QZMutex<2> backgroundMutex_;
    uint32_t nextBackgroundKey_ = 1;
    BackgroundList backgroundTasks_;
    std::set<BackgroundTaskNotifications*> subscribers_;
    // Notifications posted to the main thread and not yet run, by key in posting order; dropped on destruction.
    std::multimap<void*, Platform::_QZAsyncHandle*> pendingNotifications_;
    // Expires on destruction, so that a function posted to the main thread does nothing afterwards.
    std::shared_ptr<QZTaskScheduler*> alive_;

    bool catalogIsUp_ = false;
    double lastNetworkCheck_ = 0;
};
