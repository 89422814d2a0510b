// QZPersistedCatalogJobs: the queue of persisted jobs of one attached catalog. Keeps its jobs by priority, merges
// a new job with equal queued ones, runs one job at a time in the background, removes the row of a finished job
// and puts a cancelled one back at its head.
#pragma once

#include "LinkedCancelToken.h"
#include "QZBackgroundTask.h"
#include "QZObject.h"
#include "QZPersistedJob.h"
#include "QZPersistedJobBgTask.h"

#include <pplx/pplxtasks.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QZCatalog;
class QZPaddedTable;

class QZPersistedCatalogJobs : public QZObject, public BackgroundTaskNotifications {
public:
    // The queue of `catalog`, cancelled with `service` (the service's token) or by cancelAllJobs.
    QZPersistedCatalogJobs(const std::shared_ptr<QZCatalog>& catalog, pplx::cancellation_token service);
    ~QZPersistedCatalogJobs() override;

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "QZPersistedCatalogJobs"; }
    using QZObject::toString;

    // Loading of the stored jobs: jobs that need merging wait until endInitialLoad, which queues them and starts
    // the run loop (its result).
    void beginInitialLoad() {}
    bool endInitialLoad();
    // Takes `job`: inserted by priority behind equal or higher ones, merged with queued jobs when it is new or
    // direct-saved, deferred during the initial load. False for an empty job or a catalog that is gone.
    bool queueJob(const std::shared_ptr<QZPersistedJob>& job);
    // Starts a run loop on the catalog's thread unless in safe mode or the catalog is gone (false). A loop runs
    // jobs one after the other and ends when none is left to run or another loop runs one.
    bool launchNextJob();
    // Cancels the queue: the running job is put back, nothing more starts.
    void cancelAllJobs();

    // No queued and no running job.
    bool isIdle();
    // The running or queued job with serial number `id`, cancelled ones included; empty when none.
    std::shared_ptr<QZPersistedJob> getPersistedJob(unsigned id);
    // The ids of the running job and the queued ones in order, without cancelled jobs.
    std::vector<unsigned> getPersistedJobIds();
    // The queued (not running) jobs that are stamp jobs.
    unsigned countStampJobs();
    // The running job's row, then one per queued job.
    void toString(QZPaddedTable& table);

    void onTaskAdded(void* key) override;
    void onTaskRemoved(void* key) override;
    void onTaskProgress(void* key) override;

    // Asks `queued` about `incoming` and marks the jobs a merge drops; starts the removal of their rows and the
    // queuing of a merged job on the catalog's thread. False to stop the scan (the incoming job was dropped).
    bool tryMergeJobs(const std::shared_ptr<QZCatalog>& catalog, std::shared_ptr<QZPersistedJob>& merged,
                      const std::shared_ptr<QZPersistedJob>& queued, const std::shared_ptr<QZPersistedJob>& incoming);
    // Takes the next runnable job out of the queue, dropping cancelled ones; empty when none. Under the mutex.
    std::shared_ptr<QZPersistedJob> resolveNextJob();

    std::shared_ptr<QZPersistedJobBgTask> getBackgroundTask() const { return bgTask; }
    uint64_t getCatalogIdentity() const { return catalogIdentity; }

private:
    std::shared_ptr<QZPersistedCatalogJobs> self() {
        return std::static_pointer_cast<QZPersistedCatalogJobs>(shared_from_this());
    }
    // One step of a run loop; yields true to run another step.
    pplx::task<bool> runStep(pplx::cancellation_token token);
    // The end of one job's run, under the mutex; true to go on.
    bool finishRun(const std::shared_ptr<QZPersistedJob>& job, pplx::task<bool> run);
    void scheduleStep(QZPPLX::LinkedCancelToken runToken);
    void reportStampCount();

    const std::string catalogName;
    const bool notTransfer;
    const uint64_t catalogIdentity;
    std::weak_ptr<QZCatalog> catalog;
    QZPPLX::LinkedCancelToken token;
    std::recursive_mutex mutex;
    std::shared_ptr<QZPersistedJob> runningJob;
    std::deque<std::shared_ptr<QZPersistedJob>> queue;
    std::deque<std::shared_ptr<QZPersistedJob>> pending;
    std::atomic<bool> initialLoadDone{false};
    std::shared_ptr<QZPersistedJobBgTask> bgTask;
};
