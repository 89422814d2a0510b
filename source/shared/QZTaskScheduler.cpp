// QZTaskScheduler: the timed-task rules (start-up phase, imports, periodic and user-requested runs, stops) and the
// background-task registry with its progress poll and main-thread notifications.
#include "QZTaskScheduler.h"

#include "QZBaseEvent.h"
#include "QZCatalog.h"
#include "QZInstrumentationTaskScheduler.h"
#include "QZInstrumentation_base.h"
#include "QZLock.h"
#include "QZNotificationWorkItem.h"
#include "QZPaddedTable.h"
#include "QZPlatformBase.h"
#include "QZStopWatch.h"
#include "QZTaskSchedulerHost.h"
#include "ThreadSwitch.h"

#include <algorithm>
#include <limits>

namespace {

namespace Trace = QZInstrumentation::TaskScheduler;
using namespace std::chrono_literals;

constexpr auto kStopWatchBudget = 10ms;
constexpr double kStartupDelayMs = 2000;
constexpr double kNetworkCheckMs = 2000;
constexpr double kReplicationIdleMs = 120000;
constexpr const char* kReplicationReason = "Replication";
constexpr uint32_t kAllFlags = 0xFFFFFFFF;

constexpr int kImportStarted = 29;
constexpr int kImportFinished = 30;
constexpr int kImportCancelled = 31;
constexpr int kFolderAction = 33;
constexpr int kReplicationEnteredIdle = 166;
constexpr int kReplicationLeftIdle = 167;

unsigned etmThread() {
    return QZInstrumentation_base::GetEtmThreadId();
}

QZTaskSchedulerHost* defaultHost() {
    static QZTaskSchedulerHost host;
    return &host;
}

} // namespace

struct QZTaskScheduler::TaskEntry {
    QZTask* task = nullptr;
    uint64_t taskId = 0;
    std::string name;
    uint32_t flags = 0;
    uint32_t intervalSeconds = 0;
    uint32_t priority = 0;
    std::string serviceName;
    std::string enablingServiceName;
    uint32_t category = 13;
    double lastRunTime = 0;
    uint32_t importGenerationAtLastRun = 0;
    bool running = false;
    bool sleepPrevented = false;

    bool has(uint32_t flag) const { return (flags & flag) != 0; }
    _QZTaskHandle* handle() { return reinterpret_cast<_QZTaskHandle*>(this); }
};

struct QZTaskScheduler::BackgroundEntry {
    QZBackgroundTaskData data;
    void* key = nullptr;
    double lastUpdate = 0;
    std::string sleepReason;
    QZBackgroundTask::SortOrder sortOrder = 0;
    QZTaskSchedulerHost* host = nullptr;

    BackgroundEntry() = default;
    BackgroundEntry(const BackgroundEntry&) = delete;
    BackgroundEntry& operator=(const BackgroundEntry&) = delete;
    ~BackgroundEntry() {
        if (!sleepReason.empty())
            host->restoreSleep(sleepReason);
    }
};

// ===== Construction =====

QZTaskScheduler::QZTaskScheduler(QZCatalog* catalog, pplx::cancellation_token token, QZTaskSchedulerHost* host)
    : cancelSource_(token.is_cancelable() ? pplx::cancellation_token_source::create_linked_source(token)
                                          : pplx::cancellation_token_source()),
      host_(host ? host : defaultHost()), catalog_(catalog), alive_(std::make_shared<QZTaskScheduler*>(this)) {
    if (catalog_)
        catalog_->subscribeAvailabilityFirst(this, QZ_SOURCE_LOCATION);
    catalogUp();
}

QZTaskScheduler::~QZTaskScheduler() {
    alive_.reset();
    if (catalog_)
        catalog_->unsubscribeAvailability(this);
    {
        QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
        for (auto& entry : runningTasks_) {
            releaseSleep(*entry);
            entry->task->stop(entry->taskId, QZTaskStopReason::SchedulerDestroyed);
        }
        runningTasks_.clear();
        idleTasks_.clear();
    }
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    if (Platform::QZPlatformBase* platform = Platform::get())
        for (auto& [key, handle] : pendingNotifications_)
            platform->cancelMainThreadWorkItem(handle, false);
    pendingNotifications_.clear();
}

// ===== Registration =====

_QZTaskHandle* QZTaskScheduler::addTask(const std::string& name, QZTask* task, uint64_t taskId,
                                        const QZTaskOptions& options) {
    if (!task)
        return nullptr;
    Trace::AddTaskBegin(name, static_cast<long long>(taskId), static_cast<int>(options.flags));
    Trace::AddTaskScope traceScope(etmThread());
    QZStopWatch stopWatch(kStopWatchBudget, QZ_SOURCE_LOCATION);
    auto entry = std::make_unique<TaskEntry>();
    entry->task = task;
    entry->taskId = taskId;
    entry->name = name;
    entry->flags = options.flags;
    entry->intervalSeconds = options.intervalSeconds;
    entry->priority = options.priority;
    entry->serviceName = options.serviceName;
    entry->enablingServiceName = options.enablingServiceName;
    entry->category = options.category;
    task->setTaskCancellationToken(cancelSource_.get_token());

    QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
    if (startupWindowClosed_)
        entry->flags &= ~QZTaskFlags::Startup;
    if (entry->has(QZTaskFlags::Periodic))
        entry->lastRunTime = host_->now();
    countFlags(*entry, 1);
    _QZTaskHandle* handle = entry->handle();
    idleTasks_.push_back(std::move(entry));
    return handle;
}

void QZTaskScheduler::removeTask(_QZTaskHandle* handle) {
    QZStopWatch stopWatch(kStopWatchBudget, QZ_SOURCE_LOCATION);
    QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
    auto running = find(runningTasks_, handle);
    auto idle = find(idleTasks_, handle);
    if (running == runningTasks_.end() && idle == idleTasks_.end())
        return;
    const TaskEntry& traced = running != runningTasks_.end() ? **running : **idle;
    Trace::RemoveTaskBegin(traced.name, static_cast<long long>(traced.taskId), static_cast<int>(traced.flags));
    Trace::RemoveTaskScope traceScope(etmThread());
    if (auto it = find(runningTasks_, handle); it != runningTasks_.end()) {
        std::unique_ptr<TaskEntry> entry = std::move(*it);
        runningTasks_.erase(it);
        countFlags(*entry, -1);
        releaseSleep(*entry);
        entry->task->stop(entry->taskId, QZTaskStopReason::SchedulerRule);
        if (!entry->has(QZTaskFlags::NonBlocking))
            --blockingRunningCount_;
    } else if (auto it = find(idleTasks_, handle); it != idleTasks_.end()) {
        countFlags(**it, -1);
        idleTasks_.erase(it);
    }
}

void QZTaskScheduler::runTaskNow(_QZTaskHandle* handle) {
    QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
    for (TaskList* list : {&idleTasks_, &runningTasks_})
        if (auto it = find(*list, handle); it != list->end()) {
            (*it)->flags |= QZTaskFlags::RunNow;
            (*it)->lastRunTime = 0;
        }
}

void QZTaskScheduler::stopTaskIfRunning(_QZTaskHandle* handle) {
    QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
    if (auto it = find(runningTasks_, handle); it != runningTasks_.end())
        stopTask(it->get(), QZTaskStopReason::SchedulerRule);
}

void QZTaskScheduler::stopAllRunning() {
    stopAllBasedOnFlags(0, 0, QZTaskStopReason::SchedulerRule);
    cancelBackgroundTasks(false);
}

void QZTaskScheduler::stopAllImportTasks() {
    stopAllBasedOnFlags(QZTaskFlags::Import, kAllFlags, QZTaskStopReason::SchedulerRule);
}

bool QZTaskScheduler::isThereAnyPendingImportTask() {
    QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
    return std::any_of(idleTasks_.begin(), idleTasks_.end(),
                       [](const auto& entry) { return entry->has(QZTaskFlags::Import); });
}

bool QZTaskScheduler::areImportsInProgress() {
    QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
    return importsInProgress_ != 0;
}

void QZTaskScheduler::runAfterImportTasks() {
    std::weak_ptr<QZTaskScheduler*> alive = alive_;
    ThreadSwitch::sendToMain([alive] {
        std::shared_ptr<QZTaskScheduler*> self = alive.lock();
        if (!self)
            return;
        QZTaskScheduler* scheduler = *self;
        QZLock lock(scheduler->tasksMutex_, true, QZ_SOURCE_LOCATION);
        if (scheduler->importsInProgress_ != 0)
            return;
        scheduler->startNextImportTask();
        if (scheduler->importsInProgress_ == 0)
            scheduler->startNextAfterImportTask(false);
    });
}

void QZTaskScheduler::reevaluateStartupTasks() {
    QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
    startupDone_ = false;
}

void QZTaskScheduler::shortcutStartupTimer() {
    QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
    startupTimerPending_ = false;
    startupTimerStart_ = -std::numeric_limits<double>::infinity();
}

// ===== Outside changes =====

void QZTaskScheduler::onServiceStateChanged(const std::string& name, bool started, const SourceLocation& location) {
    Trace::OnServiceStatechangedBegin(name, started ? 1 : 0, location);
    Trace::OnServiceStatechangedScope traceScope(etmThread());
    Trace::ServiceStateChanged(name, started ? 1 : 0, location);
    QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
    auto governs = [&name](const TaskEntry& entry) {
        return entry.serviceName == name || entry.enablingServiceName == name;
    };
    std::vector<TaskEntry*> chosen;
    if (started) {
        if (isCancelled())
            return;
        for (auto& entry : idleTasks_)
            if (entry->has(QZTaskFlags::NonBlocking) && governs(*entry) && entry->task->needsToRun(entry->taskId))
                chosen.push_back(entry.get());
        for (TaskEntry* entry : chosen)
            startTask(entry);
    } else {
        for (auto& entry : runningTasks_)
            if (governs(*entry))
                chosen.push_back(entry.get());
        for (TaskEntry* entry : chosen)
            stopTask(entry, QZTaskStopReason::ServiceStopped);
    }
}

void QZTaskScheduler::onEnterBackground() {
    stopAllBasedOnFlags(QZTaskFlags::StopInBackground, kAllFlags, QZTaskStopReason::EnterBackground);
}

void QZTaskScheduler::onEnterForeground() {
    Trace::OnEnterForegroundBegin();
    Trace::OnEnterForegroundScope traceScope(etmThread());
    QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
    if (isCancelled() || !startupDone_)
        return;
    std::vector<TaskEntry*> chosen;
    for (auto& entry : idleTasks_)
        if (entry->has(QZTaskFlags::StopInBackground) && isEnabled(*entry))
            chosen.push_back(entry.get());
    for (TaskEntry* entry : chosen)
        if (entry->task->needsToRun(entry->taskId))
            startTask(entry);
}

void QZTaskScheduler::onReplicationEnteredIdle() {
    {
        QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
        replicationBusy_ = false;
    }
    if (host_->hasApp())
        host_->fireEventOnMainThread(kReplicationEnteredIdle);
}

void QZTaskScheduler::onReplicationLeftIdle() {
    {
        QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
        replicationIdleSince_ = 0;
        stopReplicationIdleTasks_ = true;
        replicationBusy_ = true;
    }
    if (host_->hasApp())
        host_->fireEventOnMainThread(kReplicationLeftIdle);
}

void QZTaskScheduler::catalogUp() {
    QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
    catalogIsUp_ = true;
    importsInProgress_ = 0;
    importGeneration_ = 0;
    startupTimerPending_ = true;
    startupTimerStart_ = host_->now();
    replicationBusy_ = false;
    replicationIdleSince_ = 0;
    blockingRunningCount_ = 0;
    startupDone_ = false;
    startupWindowClosed_ = false;
    stopReplicationIdleTasks_ = false;
    recount();
}

void QZTaskScheduler::catalogDown(bool) {
    {
        QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
        catalogIsUp_ = false;
    }
    stopAllRunning();
}

void QZTaskScheduler::onEvent(void*, QZBaseEvent* event) {
    if (!event)
        return;
    switch (event->getType()) {
    case kImportStarted: {
        QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
        ++importsInProgress_;
        stopAllBasedOnFlags(0, QZTaskFlags::RunDuringImport | QZTaskFlags::Import, QZTaskStopReason::SchedulerRule);
        break;
    }
    case kImportFinished:
    case kImportCancelled: {
        QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
        if (importsInProgress_ != 0 && --importsInProgress_ == 0)
            ++importGeneration_;
        break;
    }
    case kFolderAction:
        dispatchToBackgroundTasks(event);
        break;
    default:
        break;
    }
}

// ===== The tick =====

void QZTaskScheduler::tick() {
    Trace::TickBegin();
    Trace::TickScope traceScope(etmThread());
    {
        QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
        if (!catalogIsUp_ || host_->isZombie())
            return;
        double now = host_->now();
        if (now - lastNetworkCheck_ > kNetworkCheckMs) {
            if (networkDown())
                stopAllBasedOnFlags(QZTaskFlags::NeedsNetwork, kAllFlags, QZTaskStopReason::SchedulerRule);
            lastNetworkCheck_ = now;
        }
        if (stopReplicationIdleTasks_) {
            stopAllBasedOnFlags(QZTaskFlags::ReplicationIdleOnly, kAllFlags, QZTaskStopReason::SchedulerRule);
            stopReplicationIdleTasks_ = false;
        }
        updateReplicationSleep();
        if (startupTimerPending_) {
            startupTimerStart_ = host_->now();
            startupTimerPending_ = false;
        }
        checkDoneTasks();
        if (blockingRunningCount_ == 0 && !startupDone_ && host_->now() - startupTimerStart_ >= kStartupDelayMs) {
            startupWindowClosed_ = true;
            if (!startNextStartupTask() && blockingRunningCount_ == 0)
                startupDone_ = true;
        }
        if (importsInProgress_ == 0) {
            startNextImportTask();
            if (importsInProgress_ == 0 && blockingRunningCount_ == 0 && afterImportTaskCount_ != 0)
                startNextAfterImportTask(true);
        }
        if (startupDone_ && periodicTaskCount_ != 0)
            startDuePeriodicTasks();
        startUserRequestedTasks();
    }
    updateBackgroundTasks();
}

void QZTaskScheduler::updateReplicationSleep() {
    if (sleepPreventedForReplication_) {
        std::optional<bool> idle = host_->isReplicatorIdle();
        if (!idle || !*idle)
            return;
        double now = host_->now();
        if (replicationIdleSince_ == 0) {
            replicationIdleSince_ = now;
        } else if (now - replicationIdleSince_ > kReplicationIdleMs) {
            replicationIdleSince_ = 0;
            if (host_->hasApp()) {
                host_->restoreSleep(kReplicationReason);
                sleepPreventedForReplication_ = false;
            }
        }
    } else if (replicationBusy_ && host_->preventSleepDuringReplication()) {
        host_->preventSleep(kReplicationReason);
        sleepPreventedForReplication_ = true;
    }
}

void QZTaskScheduler::checkDoneTasks() {
    for (auto it = runningTasks_.begin(); it != runningTasks_.end();) {
        TaskEntry& entry = **it;
        if (!entry.task->isDone(entry.taskId)) {
            ++it;
            continue;
        }
        if (entry.has(QZTaskFlags::Startup)) {
            --startupTaskCount_;
            entry.flags &= ~QZTaskFlags::Startup;
        }
        releaseSleep(entry);
        entry.importGenerationAtLastRun = importGeneration_;
        entry.lastRunTime = host_->now();
        entry.running = false;
        if (!entry.has(QZTaskFlags::NonBlocking))
            --blockingRunningCount_;
        std::unique_ptr<TaskEntry> owned = std::move(*it);
        it = runningTasks_.erase(it);
        if (owned->has(QZTaskFlags::OneShot)) {
            countFlags(*owned, -1);
            delete owned->task;
        } else {
            idleTasks_.push_back(std::move(owned));
        }
    }
}

// ===== Searches for the next task =====

std::vector<QZTaskScheduler::TaskEntry*> QZTaskScheduler::byPriority(std::vector<TaskEntry*> candidates) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TaskEntry* a, const TaskEntry* b) { return a->priority > b->priority; });
    return candidates;
}

bool QZTaskScheduler::startNextStartupTask() {
    Trace::StartNextStartupTaskBegin();
    Trace::StartNextStartupTaskScope traceScope(etmThread());
    if (isCancelled())
        return false;
    std::vector<TaskEntry*> candidates;
    for (auto& entry : idleTasks_)
        if (entry->has(QZTaskFlags::Startup) && entry->task->needsToRun(entry->taskId) && isEnabled(*entry) &&
            !(entry->has(QZTaskFlags::NeedsNetwork) && networkDown()) &&
            (entry->has(QZTaskFlags::RunDuringImport) || importsInProgress_ == 0))
            candidates.push_back(entry.get());
    if (candidates.empty())
        return false;
    TaskEntry* first = byPriority(std::move(candidates)).front();
    if (first->has(QZTaskFlags::NonBlocking)) {
        first->flags &= ~QZTaskFlags::Startup;
        --startupTaskCount_;
    }
    startTask(first);
    return true;
}

bool QZTaskScheduler::startNextImportTask() {
    Trace::StartNextImportTaskBegin();
    Trace::StartNextImportTaskScope traceScope(etmThread());
    if (isCancelled())
        return false;
    for (auto& entry : idleTasks_)
        if (entry->has(QZTaskFlags::Import) && entry->task->needsToRun(entry->taskId)) {
            startTask(entry.get());
            return true;
        }
    return false;
}

bool QZTaskScheduler::startNextAfterImportTask(bool checkGeneration) {
    Trace::StartNextAfterImportTaskBegin();
    Trace::StartNextAfterImportTaskScope traceScope(etmThread());
    if (isCancelled())
        return false;
    std::vector<TaskEntry*> candidates;
    for (auto& entry : idleTasks_)
        if (entry->has(QZTaskFlags::AfterImport) && entry->task->needsToRun(entry->taskId) &&
            (!checkGeneration || entry->importGenerationAtLastRun != importGeneration_) && isEnabled(*entry))
            candidates.push_back(entry.get());
    if (candidates.empty())
        return false;
    startTask(byPriority(std::move(candidates)).front());
    return true;
}

void QZTaskScheduler::startDuePeriodicTasks() {
    Trace::StartNextPeriodicTaskBegin();
    Trace::StartNextPeriodicTaskScope traceScope(etmThread());
    if (isCancelled())
        return;
    double now = host_->now();
    std::vector<TaskEntry*> parallel;
    std::vector<TaskEntry*> exclusive;
    for (auto& entry : idleTasks_) {
        if (!entry->has(QZTaskFlags::Periodic) || entry->running || !entry->task->needsToRun(entry->taskId) ||
            !isEnabled(*entry))
            continue;
        uint32_t intervalMs = entry->intervalSeconds * 1000u;
        if (now < entry->lastRunTime + intervalMs)
            continue;
        if (entry->has(QZTaskFlags::CategoryGated)) {
            bool gated =
                isAnyBackgroundTaskCategoryRunningLowerThan(static_cast<QZBackgroundTaskCategory>(entry->category)) ||
                (importsInProgress_ != 0 && entry->has(QZTaskFlags::GatedNotDuringImport));
            if (!gated)
                parallel.push_back(entry.get());
        } else if (entry->has(QZTaskFlags::NonBlocking)) {
            if (importsInProgress_ == 0 || entry->has(QZTaskFlags::RunDuringImport))
                parallel.push_back(entry.get());
        } else if (blockingRunningCount_ == 0 &&
                   (importsInProgress_ == 0 || entry->has(QZTaskFlags::RunDuringImport))) {
            exclusive.push_back(entry.get());
        }
    }
    for (TaskEntry* entry : parallel)
        startTask(entry);
    if (!exclusive.empty())
        startTask(byPriority(std::move(exclusive)).front());
}

void QZTaskScheduler::startUserRequestedTasks() {
    Trace::StartUserRequestedTasksBegin();
    Trace::StartUserRequestedTasksScope traceScope(etmThread());
    if (isCancelled())
        return;
    std::vector<TaskEntry*> chosen;
    for (auto& entry : idleTasks_)
        if (entry->has(QZTaskFlags::RunNow) && entry->task->needsToRun(entry->taskId) && isEnabled(*entry))
            chosen.push_back(entry.get());
    for (TaskEntry* entry : chosen)
        startTask(entry);
}

// ===== Helpers =====

QZTaskScheduler::TaskList::iterator QZTaskScheduler::find(TaskList& list, const _QZTaskHandle* handle) {
    return std::find_if(list.begin(), list.end(), [handle](const auto& entry) {
        return reinterpret_cast<const _QZTaskHandle*>(entry.get()) == handle;
    });
}

void QZTaskScheduler::countFlags(const TaskEntry& entry, int delta) {
    if (entry.has(QZTaskFlags::Startup))
        startupTaskCount_ += delta;
    if (entry.has(QZTaskFlags::AfterImport))
        afterImportTaskCount_ += delta;
    if (entry.has(QZTaskFlags::Periodic))
        periodicTaskCount_ += delta;
}

void QZTaskScheduler::recount() {
    startupTaskCount_ = afterImportTaskCount_ = periodicTaskCount_ = 0;
    for (const auto& entry : idleTasks_)
        countFlags(*entry, 1);
}

bool QZTaskScheduler::isCancelled() const {
    return cancelSource_.get_token().is_canceled();
}

bool QZTaskScheduler::networkDown() {
    std::optional<bool> available = host_->isNetworkAvailable();
    return available && !*available;
}

bool QZTaskScheduler::isEnabled(const TaskEntry& entry) {
    if (entry.has(QZTaskFlags::ReplicationIdleOnly)) {
        std::optional<bool> idle = host_->isReplicatorIdle();
        if (idle && !*idle)
            return false;
    }
    if (entry.serviceName.empty() && entry.enablingServiceName.empty())
        return true;
    return host_->isServiceEnabled(entry.enablingServiceName.empty() ? entry.serviceName : entry.enablingServiceName);
}

void QZTaskScheduler::releaseSleep(TaskEntry& entry) {
    if (entry.sleepPrevented && !entry.name.empty()) {
        host_->restoreSleep(entry.name);
        entry.sleepPrevented = false;
    }
}

void QZTaskScheduler::startTask(TaskEntry* entry) {
    Trace::StartingTaskBegin(entry->name, static_cast<long long>(entry->taskId), static_cast<int>(entry->flags));
    Trace::StartingTaskScope traceScope(etmThread());
    QZStopWatch stopWatch(kStopWatchBudget, QZ_SOURCE_LOCATION);
    QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
    auto it = find(idleTasks_, entry->handle());
    if (it == idleTasks_.end())
        return;
    if (entry->has(QZTaskFlags::NeedsNetwork) && networkDown())
        return;
    runningTasks_.splice(runningTasks_.end(), idleTasks_, it);
    entry->running = true;
    entry->flags &= ~QZTaskFlags::RunNow;
    entry->lastRunTime = host_->now();
    if (!entry->has(QZTaskFlags::NonBlocking))
        ++blockingRunningCount_;
    if (host_->preventSleepDuringReplication() && entry->has(QZTaskFlags::PreventSleep) && !entry->name.empty()) {
        host_->preventSleep(entry->name);
        entry->sleepPrevented = true;
    }
    entry->task->start(entry->taskId);
}

void QZTaskScheduler::stopTask(TaskEntry* entry, QZTaskStopReason reason) {
    Trace::StoppingTaskBegin(entry->name, static_cast<long long>(entry->taskId), static_cast<int>(entry->flags));
    Trace::StoppingTaskScope traceScope(etmThread());
    QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
    auto it = find(runningTasks_, entry->handle());
    if (it == runningTasks_.end())
        return;
    idleTasks_.splice(idleTasks_.end(), runningTasks_, it);
    entry->running = false;
    if (!entry->has(QZTaskFlags::NonBlocking))
        --blockingRunningCount_;
    releaseSleep(*entry);
    entry->task->stop(entry->taskId, reason);
}

void QZTaskScheduler::stopAllBasedOnFlags(uint32_t stopMask, uint32_t keepMask, QZTaskStopReason reason) {
    QZLock lock(tasksMutex_, true, QZ_SOURCE_LOCATION);
    std::vector<TaskEntry*> chosen;
    for (auto& entry : runningTasks_)
        if (!((entry->flags & keepMask) != 0 && (entry->flags & stopMask) == 0))
            chosen.push_back(entry.get());
    for (TaskEntry* entry : chosen)
        stopTask(entry, reason);
}

// ===== Background tasks =====

void* QZTaskScheduler::addBackgroundTask(QZBackgroundTask::SortOrder sortOrder, QZBackgroundTask* task,
                                         const char* taskKey, uint32_t flags) {
    std::string keyText = taskKey ? taskKey : "";
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    for (const auto& entry : backgroundTasks_)
        if (entry->data.task == task && entry->data.taskKey == keyText)
            return entry->key;

    auto entry = std::make_shared<BackgroundEntry>();
    entry->data.task = task;
    entry->data.taskKey = keyText;
    entry->data.startTime = host_->now();
    entry->data.flags = flags;
    entry->key = reinterpret_cast<void*>(static_cast<uintptr_t>(nextBackgroundKey_));
    entry->sortOrder = sortOrder;
    entry->host = host_;
    if (host_->preventSleepDuringReplication() && (flags & QZBackgroundTask::NoSleepPrevention) == 0) {
        std::string reason = keyText;
        if (reason.empty() && task)
            reason = task->description().translate();
        if (reason.empty())
            reason = "Quozel Background Task " + std::to_string(reinterpret_cast<uintptr_t>(task));
        host_->preventSleep(reason);
        entry->sleepReason = reason;
    }
    void* key = entry->key;
    backgroundTasks_.push_back(std::move(entry));
    if (++nextBackgroundKey_ == 0)
        nextBackgroundKey_ = 1;
    postNotification(&QZTaskScheduler::deliverNewTask, key);
    return key;
}

void QZTaskScheduler::removeBackgroundTask(void* key) {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    auto it = findBackground(key);
    if (it == backgroundTasks_.end())
        return;
    backgroundTasks_.erase(it);
    notifySubscribersOfCompletion(key);
}

void QZTaskScheduler::removeBackgroundTask(QZBackgroundTask* task, const std::string& taskKey) {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    auto it = std::find_if(backgroundTasks_.begin(), backgroundTasks_.end(), [&](const auto& entry) {
        return entry->data.task == task && entry->data.taskKey == taskKey;
    });
    if (it == backgroundTasks_.end())
        return;
    void* key = (*it)->key;
    backgroundTasks_.erase(it);
    notifySubscribersOfCompletion(key);
}

bool QZTaskScheduler::findBackgroundTask(const std::string& taskKey, QZBackgroundTask** task, void** key) {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    *task = nullptr;
    *key = nullptr;
    for (const auto& entry : backgroundTasks_)
        if (entry->data.taskKey == taskKey) {
            *task = entry->data.task;
            *key = entry->key;
            return true;
        }
    return false;
}

void QZTaskScheduler::getBackgroundTasks(std::list<void*>& keys) {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    for (const auto& entry : backgroundTasks_)
        keys.push_back(entry->key);
}

bool QZTaskScheduler::getBackgroundTaskData(void* key, QZBackgroundTaskData& data) {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    auto it = findBackground(key);
    if (it == backgroundTasks_.end())
        return false;
    data.copyFrom((*it)->data);
    return true;
}

bool QZTaskScheduler::getBackgroundTaskSortOrder(void* key, QZBackgroundTask::SortOrder& order) {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    auto it = findBackground(key);
    order = it == backgroundTasks_.end() ? 0xFFFFFFFF : (*it)->sortOrder;
    return it != backgroundTasks_.end();
}

bool QZTaskScheduler::getBackgroundTaskCategory(void* key, QZBackgroundTaskCategory& category) {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    auto it = findBackground(key);
    if (it == backgroundTasks_.end() || !(*it)->data.task)
        return false;
    category = (*it)->data.task->getTaskCategory();
    return true;
}

bool QZTaskScheduler::isAnyBackgroundTaskCategoryRunningLowerThan(QZBackgroundTaskCategory category) {
    if (host_->ignoreTaskPriorities())
        return false;
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    return std::any_of(backgroundTasks_.begin(), backgroundTasks_.end(), [category](const auto& entry) {
        return entry->data.task && entry->data.task->getTaskCategory() < category;
    });
}

QZBackgroundTaskCategory QZTaskScheduler::getLowestRunningBackgroundTaskCategory() {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    QZBackgroundTaskCategory lowest = QZBackgroundTaskCategory::MinorTask;
    for (const auto& entry : backgroundTasks_)
        if (entry->data.task)
            lowest = std::min(lowest, entry->data.task->getTaskCategory());
    return lowest;
}

void QZTaskScheduler::subscribeToTaskNotifications(BackgroundTaskNotifications* listener) {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    subscribers_.insert(listener);
}

void QZTaskScheduler::unsubscribeFromTaskNotifications(BackgroundTaskNotifications* listener) {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    subscribers_.erase(listener);
}

void QZTaskScheduler::stopCancellableTasks() {
    cancelBackgroundTasks(true);
}

QZPaddedTable QZTaskScheduler::getBackgroundTasksDiag() {
    QZPaddedTable table;
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    for (const auto& entry : backgroundTasks_) {
        QZBackgroundTask* task = entry->data.task;
        if (!task)
            continue;
        QZBackgroundTaskCategory category = task->getTaskCategory();
        QZBackgroundTaskProgress progress;
        bool finished = task->getProgress(&progress);
        QZString shortDescription;
        task->getShortDescription(shortDescription);
        table.append("Task Category");
        table.append(toString(category));
        table.append("Category rank");
        table.append(std::to_string(static_cast<uint32_t>(category)), true);
        table.append("Start time");
        table.append(std::to_string(static_cast<long long>(entry->data.startTime)), true);
        table.append("Task");
        table.append(entry->data.taskName);
        table.append("Flags");
        table.append(std::to_string(entry->data.flags), true);
        table.append("Description");
        table.append(task->description().translate());
        table.append("Progress");
        table.append(finished ? "true" : "false");
        table.append("Processed");
        table.append(std::to_string(progress.processed), true);
        table.append("To Process");
        table.append(std::to_string(progress.toProcess), true);
        table.append("Short");
        table.append(shortDescription.translate());
    }
    return table;
}

QZTaskScheduler::BackgroundList::iterator QZTaskScheduler::findBackground(void* key) {
    return std::find_if(backgroundTasks_.begin(), backgroundTasks_.end(),
                        [key](const auto& entry) { return entry->key == key; });
}

void QZTaskScheduler::updateBackgroundTasks() {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    double now = host_->now();
    for (auto it = backgroundTasks_.begin(); it != backgroundTasks_.end();) {
        std::shared_ptr<BackgroundEntry> entry = *it;
        QZBackgroundTaskProgress progress;
        bool finished = entry->data.task->getProgress(&progress);
        if (progress.processed > progress.toProcess)
            progress.processed = progress.toProcess;
        constexpr int64_t kUnknown = 4294967295;
        double interval = progress.processed == kUnknown && progress.toProcess == kUnknown ? 100.0 : 1000.0;
        bool changed = false;
        if (now - entry->lastUpdate >= interval) {
            const QZBackgroundTaskProgress& stored = entry->data.progress;
            changed = progress.state != stored.state || progress.toProcess != stored.toProcess ||
                      progress.processed != stored.processed;
            if (!changed && (entry->data.flags & QZBackgroundTask::Noisy) && !entry->data.treatAsNoisyTask(now)) {
                entry->data.flags &= ~QZBackgroundTask::Noisy;
                changed = true;
            }
        }
        if (changed || finished) {
            entry->lastUpdate = now;
            entry->data.progress = progress;
        }
        if (finished) {
            it = backgroundTasks_.erase(it);
            notifySubscribersOfCompletion(entry->key);
            continue;
        }
        if (changed)
            notifySubscribersWithProgress(entry->key);
        ++it;
    }
}

void QZTaskScheduler::cancelBackgroundTasks(bool onlyCancellable) {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    BackgroundList taken;
    for (auto it = backgroundTasks_.begin(); it != backgroundTasks_.end();) {
        auto next = std::next(it);
        if (!onlyCancellable || ((*it)->data.flags & QZBackgroundTask::Cancellable))
            taken.splice(taken.end(), backgroundTasks_, it);
        it = next;
    }
    for (const auto& entry : taken) {
        if (QZBackgroundTask* task = entry->data.task) {
            task->cancelTask();
            QZBackgroundTaskProgress progress;
            task->getProgress(&progress);
        }
        notifySubscribersOfCompletion(entry->key);
    }
}

void QZTaskScheduler::dispatchToBackgroundTasks(QZBaseEvent* event) {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    BackgroundList entries = backgroundTasks_;
    for (const auto& entry : entries)
        if (entry->data.task)
            entry->data.task->onEvent(event);
}

// ===== Notifications =====

void QZTaskScheduler::postNotification(void (QZTaskScheduler::*function)(void*), void* key) {
    Platform::QZPlatformBase* platform = Platform::get();
    if (!platform)
        return;
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    auto* item = new QZNotificationWorkItem<QZTaskScheduler, void*>(QZ_SOURCE_LOCATION, this, function, key);
    if (Platform::_QZAsyncHandle* handle = platform->addMainThreadWorkItem(item))
        pendingNotifications_.emplace(key, handle);
}

void QZTaskScheduler::forgetPending(void* key) {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    // Items of one key run in posting order, and equal keys keep insertion order: the first one is running.
    if (auto it = pendingNotifications_.lower_bound(key); it != pendingNotifications_.end() && it->first == key)
        pendingNotifications_.erase(it);
}

void QZTaskScheduler::deliverNewTask(void* key) {
    forgetPending(key);
    notifySubscribersOfNewTask(key);
}

void QZTaskScheduler::deliverCompletion(void* key) {
    forgetPending(key);
    notifySubscribersOfCompletionHandler(key);
}

void QZTaskScheduler::notifySubscribersOfCompletion(void* key) {
    Platform::QZPlatformBase* platform = Platform::get();
    if (platform && platform->isMainThread())
        notifySubscribersOfCompletionHandler(key);
    else
        postNotification(&QZTaskScheduler::deliverCompletion, key);
}

void QZTaskScheduler::notifySubscribers(void (BackgroundTaskNotifications::*call)(void*), void* key) {
    QZLock lock(backgroundMutex_, true, QZ_SOURCE_LOCATION);
    std::set<BackgroundTaskNotifications*> listeners = subscribers_;
    for (BackgroundTaskNotifications* listener : listeners)
        if (subscribers_.count(listener))
            (listener->*call)(key);
}

void QZTaskScheduler::notifySubscribersOfNewTask(void* key) {
    notifySubscribers(&BackgroundTaskNotifications::onTaskAdded, key);
}

void QZTaskScheduler::notifySubscribersWithProgress(void* key) {
    notifySubscribers(&BackgroundTaskNotifications::onTaskProgress, key);
}

void QZTaskScheduler::notifySubscribersOfCompletionHandler(void* key) {
    notifySubscribers(&BackgroundTaskNotifications::onTaskRemoved, key);
}
