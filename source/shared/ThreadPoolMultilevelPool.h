// ThreadPool::MultilevelPool: the program's batch pool. Immediate work (priority Max, or UI within the default
// order) runs on a small fast pool, everything else on a larger slow pool; a caller kind whose immediate work
// keeps running over its time budget is demoted to the slow pool until its numbers recover.
#pragma once

#include "ThreadPoolAuditor.h"
#include "ThreadPoolPriorityPool.h"

#include <cstddef>
#include <memory>

namespace ThreadPool {

class MultilevelPool {
public:
    // A pool whose executions `auditor` times; by default a new auditor with a budget of 64 ms.
    explicit MultilevelPool(std::shared_ptr<Auditor> auditor = std::make_shared<Auditor>());
    // Quits the pool.
    ~MultilevelPool();
    MultilevelPool(const MultilevelPool&) = delete;
    MultilevelPool& operator=(const MultilevelPool&) = delete;

    // Starts the workers: "UI Batch 0", ... on the fast pool and "Batch 0", ... on the slow pool, all of thread
    // type Batch; each clears its thread-local state when it ends. Call once.
    void init(size_t fastCount, size_t slowCount);
    // Takes `item` and queues it on the fast or the slow pool by its priority after demotion; the item keeps the
    // priority it was given. False after quit, with `item` left with the caller. Any thread.
    bool addWorkItem(std::unique_ptr<QZWorkItem>&& item, const Priority& priority);
    // Quits the fast pool, then the slow pool, then logs the auditor's statistics. Later calls do nothing more.
    void quit();
    // The levels `priority` is demoted by: 2 for Max and 1 for UI within the default order when the auditor
    // finds its caller kind over budget; otherwise 0.
    int adjustPriority(const Priority& priority);

    const std::shared_ptr<Auditor>& auditor() const { return auditor_; }

private:
    PriorityPool fast_;
    PriorityPool slow_;
    std::shared_ptr<Auditor> auditor_;
    bool quit_ = false;
};

} // namespace ThreadPool
