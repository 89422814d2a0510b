// QZBatchService: the pool of worker threads that runs the program's background work items in priority
// order (image loads, ingest, scanning and one-off jobs).
#pragma once

#include "QZWorkItem.h"
#include "ThreadPoolPriority.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QZBatchService {
public:
    QZBatchService() = default;
    // Stops the pool (uninit).
    ~QZBatchService();
    QZBatchService(const QZBatchService&) = delete;
    QZBatchService& operator=(const QZBatchService&) = delete;

    // Starts the workers: half the processors, at least one. Nothing when running.
    void init();
    // Cancels and destroys the queued items, lets the running ones finish and ends the workers. Nothing when
    // not running.
    void uninit();

    // Queues `item` at `priority`; the item is destroyed after it ran. False, with the item destroyed unrun,
    // when the service is not running. Any thread.
    bool addWorkItem(std::unique_ptr<QZWorkItem> item, ThreadPool::Priority priority);

private:
    struct Queued {
        ThreadPool::Priority priority;
        uint64_t sequence; // keeps equal priorities in the order they came
        std::unique_ptr<QZWorkItem> item;
    };
    // Heap order: the top is the highest priority, then the oldest.
    static bool runsLater(const Queued& a, const Queued& b);

    void workerProc();

    std::mutex serviceMutex_; // serialises init and uninit
    std::atomic<bool> running_{false};
    std::vector<std::thread> workers_;

    std::mutex queueMutex_; // guards the fields below
    std::condition_variable posted_;
    std::vector<Queued> heap_;
    uint64_t nextSequence_ = 0;
    bool quit_ = false;
};
