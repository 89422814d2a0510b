// QZPersistedJobsService: queues per catalog, loading of stored jobs, notifications and restamp waiters.
#include "QZPersistedJobsService.h"

#include "QZAppServiceCallbacks.h"
#include "QZCatalog.h"
#include "QZEnvironment.h"
#include "QZInstrumentationPersistedJob.h"
#include "QZInstrumentationStamping.h"
#include "QZPersistedCatalogJobs.h"
#include "QZPersistedJob.h"
#include "QZPersistedJobEvent.h"
#include "QZPersistedTask.h"
#include "QZServices.h"

#include <vector>

namespace {

std::shared_ptr<QZCatalog> mainCatalog() {
    QZCatalog* catalog = QZEnvironment::getAppService()->getMainCatalog();
    return catalog ? catalog->weak_from_this().lock() : nullptr;
}

} // namespace

std::shared_ptr<QZPersistedJobsService> QZPersistedJobsService::createInstance() {
    return std::shared_ptr<QZPersistedJobsService>(new QZPersistedJobsService());
}

void QZPersistedJobsService::init() {
    if (std::shared_ptr<QZCatalog> catalog = mainCatalog())
        onCatalogAttached(catalog);
}

void QZPersistedJobsService::cancel() {
    if (std::shared_ptr<QZCatalog> catalog = mainCatalog())
        onCatalogRemoved(catalog);
}

void QZPersistedJobsService::onCatalogAttached(const std::shared_ptr<QZCatalog>& catalog) {
    if (!catalog)
        return;
    auto jobs = std::make_shared<QZPersistedCatalogJobs>(catalog, serviceToken);
    {
        std::lock_guard lock(queuesMutex);
        queues[identityOf(catalog.get())] = jobs;
    }
    pplx::create_task(
        [service = shared_from_this(), catalog, jobs] {
            jobs->beginInitialLoad();
            catalog->subscribeToPersistedTaskCategory(PersistedTaskCategory::PersistedJobs, service.get());
            jobs->endInitialLoad();
        },
        catalog->getUITaskContext(QZ_SOURCE_LOCATION));
}

void QZPersistedJobsService::onCatalogRemoved(const std::shared_ptr<QZCatalog>& catalog) {
    if (!catalog)
        return;
    const uint64_t identity = identityOf(catalog.get());
    std::shared_ptr<QZPersistedCatalogJobs> jobs;
    {
        std::lock_guard lock(queuesMutex);
        auto it = queues.find(identity);
        if (it != queues.end()) {
            jobs = it->second;
            queues.erase(it);
        }
    }
    if (jobs)
        jobs->cancelAllJobs();
    catalog->unsubscribeFromPersistedTaskCategory(PersistedTaskCategory::PersistedJobs);
    // Nothing will report this catalog's count again: its waiters are released now.
    std::unique_lock lock(restampMutex);
    restampCounts.erase(identity);
    releaseWaiters(identity, lock);
}

void QZPersistedJobsService::runTask(const QZPersistedTask& task) {
    std::shared_ptr<QZCatalog> catalog = task.catalog.lock();
    if (!catalog)
        return;
    if (std::shared_ptr<QZPersistedJob> job = QZPersistedJob::loadFromCatalog(task)) {
        if (std::shared_ptr<QZPersistedCatalogJobs> jobs = getPersistedCatalogJobs(catalog))
            jobs->queueJob(job);
        return;
    }
    QZInstrumentation::PersistedJob::LoadFailed(QZPersistedJob::getCatalogName(catalog), task.JobClassName,
                                                task.JobParams, task.Id);
    pplx::create_task([catalog, copy = task] { catalog->removePersistedTask(copy); },
                      catalog->getUITaskContext(QZ_SOURCE_LOCATION));
}

std::shared_ptr<QZPersistedCatalogJobs>
QZPersistedJobsService::getPersistedCatalogJobs(const std::shared_ptr<QZCatalog>& catalog) {
    return catalog ? getPersistedCatalogJobs(identityOf(catalog.get())) : nullptr;
}

std::shared_ptr<QZPersistedCatalogJobs> QZPersistedJobsService::getPersistedCatalogJobs(uint64_t catalogIdentity) {
    std::lock_guard lock(queuesMutex);
    auto it = queues.find(catalogIdentity);
    return it == queues.end() ? nullptr : it->second;
}

void QZPersistedJobsService::onEvent(void* sender, QZBaseEvent* event) {
    if (!event || event->getType() != QZPersistedJobEvent::kPersistedJobNotification)
        return;
    auto* notification = dynamic_cast<QZPersistedJobEvent*>(event);
    if (!notification)
        return;
    std::shared_ptr<QZPersistedCatalogJobs> jobs = getPersistedCatalogJobs(notification->catalogIdentity);
    if (!jobs)
        return;
    if (std::shared_ptr<QZPersistedJob> job = jobs->getPersistedJob(notification->id))
        job->onEvent(sender, *notification);
}

bool QZPersistedJobsService::queueJob(const std::shared_ptr<QZCatalog>& catalog,
                                      const std::shared_ptr<QZPersistedJob>& job) {
    if (!catalog || !job)
        return false;
    QZPersistedJobsService* service = QZServices::get()->getPersistedJobsService();
    if (!service)
        return false;
    std::shared_ptr<QZPersistedCatalogJobs> jobs = service->getPersistedCatalogJobs(catalog);
    if (!jobs)
        return false;
    if (QZEnvironment::getAppService()->isSafeModeOn())
        QZInstrumentation::PersistedJob::SafeModePersistedTaskQueuedNotRun();
    job->setCatalog(catalog);
    return jobs->queueJob(job);
}

uint64_t QZPersistedJobsService::countStampJobs(QZCatalog* catalog) {
    // integration: a transfer catalog (QZCatalogInitParams::transferCatalog) counts its queue live instead.
    std::lock_guard lock(restampMutex);
    auto it = restampCounts.find(identityOf(catalog));
    return it == restampCounts.end() ? 0 : it->second;
}

pplx::task<void> QZPersistedJobsService::waitForRestampComplete(QZCatalog* catalog, pplx::task_options options,
                                                                const SourceLocation& caller) {
    pplx::task_completion_event<void> event;
    {
        std::lock_guard lock(restampMutex);
        const uint64_t identity = identityOf(catalog);
        auto it = restampCounts.find(identity);
        const uint64_t count = it == restampCounts.end() ? 0 : it->second;
        QZInstrumentation::Stamping::WaitForStampComplete(caller, static_cast<int64_t>(count));
        if (count != 0)
            waiters.push_back(Waiter{identity, caller, event});
        else
            event.set();
    }
    return pplx::create_task(event, options);
}

void QZPersistedJobsService::onRestampCountChanged(uint64_t catalogIdentity, uint64_t count) {
    QZInstrumentation::Stamping::StampsQueued(static_cast<int64_t>(count));
    std::unique_lock lock(restampMutex);
    restampCounts[catalogIdentity] = count;
    if (count == 0)
        releaseWaiters(catalogIdentity, lock);
}

void QZPersistedJobsService::releaseWaiters(uint64_t catalogIdentity, std::unique_lock<std::mutex>& lock) {
    std::vector<Waiter> released;
    for (auto it = waiters.begin(); it != waiters.end();) {
        if (it->catalogIdentity == catalogIdentity) {
            released.push_back(*it);
            it = waiters.erase(it);
        } else {
            ++it;
        }
    }
    lock.unlock();
    for (Waiter& waiter : released) {
        QZInstrumentation::Stamping::StampCompleteCallback(waiter.caller);
        waiter.event.set();
    }
}
