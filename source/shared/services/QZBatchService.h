// QZBatchService: the service that owns the program's batch pool (image loads for the views, ingest, scanning
// and one-off jobs): a multilevel pool that runs work items in priority order on a fast and a slow set of workers.
#pragma once

#include "QZWorkItem.h"
#include "ThreadPoolMultilevelPool.h"
#include "ThreadPoolPriority.h"

#include <cstddef>
#include <memory>
#include <mutex>

class QZBatchService {
public:
    QZBatchService() = default;
    // Stops the pool (uninit).
    ~QZBatchService();
    QZBatchService(const QZBatchService&) = delete;
    QZBatchService& operator=(const QZBatchService&) = delete;

    // Starts a new pool: n = half the processors, at least 1, and at most the memory in GB / 0.75 (rounded, at
    // least 1); n / 2 fast workers (at least 1) and n slow ones. Nothing when running.
    void init();
    // Quits the pool: queued items are cancelled and destroyed, running ones finish. Nothing when not running.
    void uninit();

    // Queues `item` at `priority`; the item is destroyed after it ran. False, with the item destroyed unrun,
    // when the service is not running. Any thread.
    bool addWorkItem(std::unique_ptr<QZWorkItem> item, ThreadPool::Priority priority);

    // The worker count n of init for `processors` processors and `memoryBytes` of memory.
    static size_t workerCount(size_t processors, unsigned long long memoryBytes);

private:
    std::mutex mutex_; // guards pool_
    std::shared_ptr<ThreadPool::MultilevelPool> pool_;
};
