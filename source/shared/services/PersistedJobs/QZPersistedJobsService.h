// QZPersistedJobsService: the one service that runs persisted jobs. Keeps one job queue per attached catalog,
// fills it from the catalog's stored job rows, lets any part of the program queue a job for a catalog, passes
// notifications to jobs, and counts each catalog's queued restamp jobs so that callers can wait for them.
#pragma once

#include "QZBaseEventHandler.h"
#include "QZCatalogDelegate_PersistedTasks.h"
#include "SourceLocation.h"

#include <pplx/pplxtasks.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>

class QZCatalog;
class QZPersistedCatalogJobs;
class QZPersistedJob;

class QZPersistedJobsService : public QZCatalogDelegate_PersistedTasks,
                               public QZBaseEventHandler,
                               public std::enable_shared_from_this<QZPersistedJobsService> {
public:
    // A new service without queues; its owner registers it (QZServices::setPersistedJobsService).
    static std::shared_ptr<QZPersistedJobsService> createInstance();
    ~QZPersistedJobsService() override = default;

    // The service's cancellation token, linked into every queue made afterwards; set before init.
    void setCancellationToken(pplx::cancellation_token token) { serviceToken = token; }
    // Attaches, and removes, the application's main catalog when there is one.
    void init();
    void cancel();
    // Makes the catalog's queue (replacing an earlier one of the same catalog) and loads its stored jobs into
    // it on the catalog's thread, then starts it.
    void onCatalogAttached(const std::shared_ptr<QZCatalog>& catalog);
    // Drops the catalog's queue, cancelling its jobs (their rows stay), ends the subscription and releases the
    // restamp waiters of the catalog.
    void onCatalogRemoved(const std::shared_ptr<QZCatalog>& catalog);
    // One stored job row: loaded and handed to its catalog's queue; a row that cannot be loaded is traced and
    // deleted.
    void runTask(const QZPersistedTask& task) override;

    // The queue of a catalog; empty when it has none.
    std::shared_ptr<QZPersistedCatalogJobs> getPersistedCatalogJobs(const std::shared_ptr<QZCatalog>& catalog);
    std::shared_ptr<QZPersistedCatalogJobs> getPersistedCatalogJobs(uint64_t catalogIdentity);
    // Passes a "PersistedJobNotification" (154) to the job it names; ignores every other event.
    void onEvent(void* sender, QZBaseEvent* event) override;

    // Queues `job` for `catalog` through the registered service. False (nothing queued or stored) for empty
    // pointers, without a registered service or without a queue for the catalog.
    static bool queueJob(const std::shared_ptr<QZCatalog>& catalog, const std::shared_ptr<QZPersistedJob>& job);
    // The number of queued restamp jobs of `catalog`, as its queue last reported it.
    uint64_t countStampJobs(QZCatalog* catalog);
    // Completes once `catalog` has no queued restamp job (at once when it has none now) or is removed.
    pplx::task<void> waitForRestampComplete(QZCatalog* catalog, pplx::task_options options,
                                            const SourceLocation& caller);
    // Records the catalog's new number of queued restamp jobs; 0 releases the catalog's waiters, in the order
    // they came, outside the lock.
    void onRestampCountChanged(uint64_t catalogIdentity, uint64_t count);

    // The key of a catalog in the service's maps.
    static uint64_t identityOf(const QZCatalog* catalog) { return reinterpret_cast<uintptr_t>(catalog); }

private:
    QZPersistedJobsService() = default;

    struct Waiter {
        uint64_t catalogIdentity;
        SourceLocation caller;
        pplx::task_completion_event<void> event;
    };
    // Takes the waiters of the catalog out of the list (under the restamp mutex) and sets their events outside.
    void releaseWaiters(uint64_t catalogIdentity, std::unique_lock<std::mutex>& lock);

    pplx::cancellation_token serviceToken = pplx::cancellation_token::none();
    std::mutex queuesMutex;
    std::map<uint64_t, std::shared_ptr<QZPersistedCatalogJobs>> queues;
    std::mutex restampMutex;
    std::list<Waiter> waiters;
    std::map<uint64_t, uint64_t> restampCounts;
};
