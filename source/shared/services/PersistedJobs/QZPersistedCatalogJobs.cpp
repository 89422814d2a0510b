// QZPersistedCatalogJobs: the per-catalog job queue and its run loop.
#include "QZPersistedCatalogJobs.h"

#include "QZAppServiceCallbacks.h"
#include "QZCatalog.h"
#include "QZEnvironment.h"
#include "QZInstrumentationPersistedJob.h"
#include "QZPaddedTable.h"
#include "QZPersistedJobsService.h"
#include "QZServices.h"

#include <algorithm>
#include <cstdint>

namespace {

bool isSafeMode() { return QZEnvironment::getAppService()->isSafeModeOn(); }

std::string jobType(const std::shared_ptr<QZPersistedJob>& job) { return std::string(job->typeName()); }

} // namespace

QZPersistedCatalogJobs::QZPersistedCatalogJobs(const std::shared_ptr<QZCatalog>& catalog,
                                               pplx::cancellation_token service)
    : catalogName(QZPersistedJob::getCatalogName(catalog)),
      // integration: notTransfer from the catalog's transfer flag (QZCatalogInitParams::transferCatalog).
      notTransfer(true), catalogIdentity(reinterpret_cast<uintptr_t>(catalog.get())), catalog(catalog),
      // integration: also link catalog->getCatalogCancellationToken().
      token(QZPPLX::create_linked_token({service}, false)),
      // integration: register with the application's task scheduler (QZApp) and subscribe this queue to its
      // task notifications.
      bgTask(std::make_shared<QZPersistedJobBgTask>(catalogName)) {
    QZInstrumentation::PersistedJob::CatalogJobsServiceUp(catalogName);
}

QZPersistedCatalogJobs::~QZPersistedCatalogJobs() {
    bgTask->setProgress(0, QZString("Updating catalog "));
    QZInstrumentation::PersistedJob::CatalogJobsServiceDown(catalogName);
}

bool QZPersistedCatalogJobs::endInitialLoad() {
    {
        std::lock_guard lock(mutex);
        initialLoadDone = true;
    }
    for (;;) {
        std::shared_ptr<QZPersistedJob> job;
        {
            std::lock_guard lock(mutex);
            if (pending.empty())
                break;
            job = pending.front();
            pending.pop_front();
        }
        queueJob(job);
    }
    return launchNextJob();
}

bool QZPersistedCatalogJobs::queueJob(const std::shared_ptr<QZPersistedJob>& job) {
    if (!job)
        return false;
    const bool mayMerge = job->recid == 0 || (job->options & QZPersistedJob::kDirectSaveOption) != 0;
    {
        std::lock_guard lock(mutex);
        if (!initialLoadDone && mayMerge) {
            pending.push_back(job);
            return true;
        }
    }
    QZInstrumentation::PersistedJob::Queuing(catalogName, jobType(job), job->id, job->recid.load());
    std::shared_ptr<QZCatalog> owner = catalog.lock();
    if (!owner)
        return false;
    {
        std::lock_guard lock(mutex);
        const QZPersistedJobPriority priority = job->priority;
        auto position = queue.end();
        bool positionFound = false;
        bool stopped = false;
        std::shared_ptr<QZPersistedJob> merged;
        // One pass finds the priority position and asks the merge questions. A merge that stops the scan may
        // have queued its result already, so the scan's iterators are not used after that.
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (!positionFound && (*it)->priority < priority) {
                position = it;
                positionFound = true;
                if (!mayMerge)
                    break;
            }
            if (mayMerge && !tryMergeJobs(owner, merged, *it, job)) {
                stopped = true;
                break;
            }
        }
        if (!stopped) {
            QZInstrumentation::PersistedJob::Queued(catalogName, jobType(job), job->id, job->recid.load());
            if (!job->saveToCatalog(owner, false))
                return false;
            queue.insert(position, job);
            job->updateState(QZPersistedJobState::Queued, 0);
            bgTask->setProgress(queue.size(), job->getJobDescription());
        } else {
            std::erase_if(queue, [](const std::shared_ptr<QZPersistedJob>& queued) {
                return queued->hasState(QZPersistedJobState::MergeCanceled);
            });
        }
        if (notTransfer && job->isStampJob())
            reportStampCount();
    }
    if (initialLoadDone)
        launchNextJob();
    return true;
}

bool QZPersistedCatalogJobs::tryMergeJobs(const std::shared_ptr<QZCatalog>& owner,
                                          std::shared_ptr<QZPersistedJob>& merged,
                                          const std::shared_ptr<QZPersistedJob>& queued,
                                          const std::shared_ptr<QZPersistedJob>& incoming) {
    if (incoming->isJobCanceled())
        return false;
    if (queued->isJobCanceled())
        return true;
    switch (queued->tryMergeWith(incoming, merged)) {
    case QZPersistedJobMergeCode::NotMergeable:
        return true;
    case QZPersistedJobMergeCode::KeepFirst:
        QZInstrumentation::PersistedJob::Merged(catalogName, queued->id, incoming->id, "Keeping first one");
        incoming->markAsMergeCancel();
        break;
    case QZPersistedJobMergeCode::KeepSecond:
        QZInstrumentation::PersistedJob::Merged(catalogName, queued->id, incoming->id, "Keeping second one");
        queued->markAsMergeCancel();
        break;
    case QZPersistedJobMergeCode::UseMerged:
        QZInstrumentation::PersistedJob::Merged(catalogName, queued->id, incoming->id, "Using merged one");
        if (!merged)
            return true;
        queued->markAsMergeCancel();
        incoming->markAsMergeCancel();
        if (!merged->markAsMergeResult(owner))
            return true;
        break;
    }
    pplx::create_task(
        [jobs = self(), owner, queued, incoming, result = merged] {
            if (queued->isJobCanceled())
                queued->removeFromCatalog();
            if (incoming->isJobCanceled())
                incoming->removeFromCatalog();
            if (result) {
                QZInstrumentation::PersistedJob::Merged(jobs->catalogName, queued->id, incoming->id,
                                                        "Merged into jobId " + std::to_string(result->id));
                jobs->queueJob(result);
            }
        },
        owner->getUITaskContext(QZ_SOURCE_LOCATION));
    merged.reset();
    return !incoming->isJobCanceled();
}

bool QZPersistedCatalogJobs::launchNextJob() {
    if (isSafeMode())
        return false;
    if (!catalog.lock())
        return false;
    // integration: link catalog->getUpsertMutexCancellationToken() and, on its cancellation on the main thread,
    // post launchNextJob() to QZSpecialContexts::AppMainThread for as long as this loop runs.
    scheduleStep(QZPPLX::create_linked_token({token.token}, false));
    return true;
}

void QZPersistedCatalogJobs::scheduleStep(QZPPLX::LinkedCancelToken runToken) {
    std::shared_ptr<QZCatalog> owner = catalog.lock();
    if (!owner)
        return;
    pplx::create_task([jobs = self(), runToken] { return jobs->runStep(runToken.token); },
                      owner->getUITaskContext(QZ_SOURCE_LOCATION))
        .then([jobs = self(), runToken](pplx::task<bool> step) {
            bool again = false;
            try {
                again = step.get();
            } catch (...) {
                again = false;
            }
            if (again)
                jobs->scheduleStep(runToken);
        });
}

pplx::task<bool> QZPersistedCatalogJobs::runStep(pplx::cancellation_token runToken) {
    if (runToken.is_canceled())
        return pplx::task_from_result(false);
    std::shared_ptr<QZPersistedJob> job;
    {
        std::lock_guard lock(mutex);
        if (runningJob)
            return pplx::task_from_result(false);
        job = resolveNextJob();
        if (!job)
            return pplx::task_from_result(false);
        runningJob = job;
    }
    pplx::task<bool> run;
    try {
        run = job->launchJob(runToken);
    } catch (...) {
        run = pplx::task_from_exception<bool>(std::current_exception());
    }
    return run.then([jobs = self(), job](pplx::task<bool> finished) { return jobs->finishRun(job, finished); });
}

bool QZPersistedCatalogJobs::finishRun(const std::shared_ptr<QZPersistedJob>& job, pplx::task<bool> run) {
    std::lock_guard lock(mutex);
    try {
        run.get();
    } catch (const pplx::task_canceled&) {
        // The run task itself was cancelled: the row stays and the job comes back at the next start.
        runningJob.reset();
        return true;
    } catch (...) {
        // A job that throws must not stall the queue: it leaves memory, its row stays for the next start.
        job->updateState(0, QZPersistedJobState::Launching | QZPersistedJobState::Running);
        runningJob.reset();
        return true;
    }
    if (job->hasState(QZPersistedJobState::Completed | QZPersistedJobState::MergeCanceled)) {
        job->removeFromCatalog();
        if (notTransfer && job->isStampJob())
            reportStampCount();
    } else {
        job->resetCancelledJob();
        queue.push_front(job);
    }
    runningJob.reset();
    return true;
}

std::shared_ptr<QZPersistedJob> QZPersistedCatalogJobs::resolveNextJob() {
    std::lock_guard lock(mutex);
    if (queue.empty()) {
        bgTask->setProgress(0, QZString("Updating catalog "));
        QZInstrumentation::PersistedJob::NoMoreJob(catalogName);
        return nullptr;
    }
    if (token.token.is_canceled()) {
        QZInstrumentation::PersistedJob::JobsSchedulerCanceled(catalogName);
        return nullptr;
    }
    const size_t queuedAtStart = queue.size();
    int64_t skipped = 0;
    int64_t dropped = 0;
    for (auto it = queue.begin(); it != queue.end();) {
        std::shared_ptr<QZPersistedJob> job = *it;
        if (job->isJobCanceled() || token.token.is_canceled()) {
            it = queue.erase(it);
            ++dropped;
            continue;
        }
        if (!job->canRunJob()) {
            ++skipped;
            ++it;
            continue;
        }
        QZInstrumentation::PersistedJob::ResolvedNextJob(catalogName, jobType(job), job->id, 0, skipped, dropped);
        bgTask->setProgress(queue.size(), job->getJobDescription());
        queue.erase(it);
        return job;
    }
    QZInstrumentation::PersistedJob::NoSchedulableJob(catalogName, static_cast<int64_t>(queuedAtStart), skipped,
                                                      dropped);
    bgTask->setProgress(0, QZString("Updating catalog "));
    return nullptr;
}

void QZPersistedCatalogJobs::cancelAllJobs() { token.source->cancel(); }

bool QZPersistedCatalogJobs::isIdle() {
    std::lock_guard lock(mutex);
    return queue.empty() && !runningJob;
}

std::shared_ptr<QZPersistedJob> QZPersistedCatalogJobs::getPersistedJob(unsigned id) {
    std::lock_guard lock(mutex);
    if (runningJob && runningJob->id == id)
        return runningJob;
    auto it = std::find_if(queue.begin(), queue.end(), [id](const auto& job) { return job->id == id; });
    return it == queue.end() ? nullptr : *it;
}

std::vector<unsigned> QZPersistedCatalogJobs::getPersistedJobIds() {
    std::lock_guard lock(mutex);
    std::vector<unsigned> ids;
    if (runningJob && !runningJob->isJobCanceled())
        ids.push_back(runningJob->id);
    for (const auto& job : queue)
        if (!job->isJobCanceled())
            ids.push_back(job->id);
    return ids;
}

unsigned QZPersistedCatalogJobs::countStampJobs() {
    std::lock_guard lock(mutex);
    return static_cast<unsigned>(
        std::count_if(queue.begin(), queue.end(), [](const auto& job) { return job->isStampJob(); }));
}

void QZPersistedCatalogJobs::toString(QZPaddedTable& table) {
    std::lock_guard lock(mutex);
    if (runningJob)
        runningJob->toString(table);
    for (const auto& job : queue)
        job->toString(table);
}

void QZPersistedCatalogJobs::onTaskAdded(void*) {
    QZInstrumentation::PersistedJob::SchedulerBackgroundTaskAdded(catalogName);
    launchNextJob();
}

void QZPersistedCatalogJobs::onTaskRemoved(void*) {
    QZInstrumentation::PersistedJob::SchedulerBackgroundTaskRemoved(catalogName);
    launchNextJob();
}

void QZPersistedCatalogJobs::onTaskProgress(void*) {}

void QZPersistedCatalogJobs::reportStampCount() {
    if (QZPersistedJobsService* service = QZServices::get()->getPersistedJobsService())
        service->onRestampCountChanged(catalogIdentity, countStampJobs());
}
