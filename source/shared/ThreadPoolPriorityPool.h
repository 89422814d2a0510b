// ThreadPool::PriorityPool: a fixed set of worker threads that take work items from a heap, the highest
// priority first, at most a given number at once. Every item is deleted after its execute, whatever it answers.
#pragma once

#include "QZThreadType.h"
#include "QZWorkItem.h"
#include "ThreadPoolAuditor.h"
#include "ThreadPoolPriority.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ThreadPool {

class PriorityPool {
public:
    // What a worker is called and of which kind it is.
    struct ThreadMeta {
        std::string name; // empty: "PriorityPool N" with a process-wide N
        QZThreadType type = QZThreadType::Unassigned;
    };
    // Gives the meta of the worker with an index; called on that worker as it starts.
    using MetaFunction = std::function<ThreadMeta(size_t index)>;
    // Called on the worker with an index as it ends.
    using ExitFunction = std::function<void(size_t index)>;

    PriorityPool() = default;
    // Quits the pool.
    ~PriorityPool();
    PriorityPool(const PriorityPool&) = delete;
    PriorityPool& operator=(const PriorityPool&) = delete;

    // Starts max(count, 1) workers, of which at most `count` run an item at a time; `auditor` (may be null) times
    // every execution. Call once, before any item is added.
    void init(size_t count, MetaFunction meta, ExitFunction exit, std::shared_ptr<Auditor> auditor);
    // Takes `item` and queues it at `priority`, waking a worker. After quit the item is refused: false, and
    // `item` is left with the caller. Any thread.
    bool addWorkItem(std::unique_ptr<QZWorkItem>&& item, const Priority& priority);
    // Refuses further items, cancels and deletes the queued ones (highest priority first, outside the lock),
    // lets running items finish and joins the workers. Later calls do nothing. Not from a worker.
    void quit();

    // The number of items waiting.
    size_t queuedCount();

private:
    struct WorkItem {
        std::unique_ptr<QZWorkItem> item;
        Priority priority;
        uint64_t sequence; // equal priorities run in the order they came
    };
    // Heap order: true when `a` runs after `b`.
    static bool runsAfter(const WorkItem& a, const WorkItem& b);

    void workerBody(size_t index);
    // Takes the top item; the lock is held and the heap not empty.
    WorkItem popLocked();

    bool quitRequested_ = false;
    std::vector<std::thread> threads_;
    size_t threadCount_ = 0;
    size_t maxRunning_ = 0;
    std::atomic<size_t> running_{0};
    std::mutex mutex_; // guards heap_, nextSequence_ and quitRequested_
    std::condition_variable condition_;
    std::vector<WorkItem> heap_;
    uint64_t nextSequence_ = 0;
    std::shared_ptr<Auditor> auditor_;
    MetaFunction meta_;
    ExitFunction exit_;
};

} // namespace ThreadPool
