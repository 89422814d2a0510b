// ThreadPool::AuditCounter: how long the batch work of one caller kind at one priority level takes, and how
// often it runs over its time budget. Fed and read from any thread without a lock.
#pragma once

#include "QZActionCounter.h"
#include "ThreadPoolPriority.h"

#include <atomic>
#include <cstdint>

namespace ThreadPool {

class AuditCounter {
public:
    // The fewest executions before a counter can be over budget.
    static constexpr uint32_t kMinimumSamples = 20;

    // A counter of `context` with a budget of `budgetMs` (0: no budget).
    AuditCounter(uint32_t budgetMs, Priority::Context context) : budgetMs_(budgetMs), context_(context) {}
    AuditCounter(const AuditCounter&) = delete;
    AuditCounter& operator=(const AuditCounter&) = delete;

    // Records one execution of `ms` milliseconds; one longer than a set budget also counts as over.
    void add(double ms);
    // True once at least 20 executions were recorded and their average exceeds 1.1 × the budget, or the
    // executions over budget average more than 2 × the budget; then also writes the OverBudget trace event.
    // False without a budget.
    bool isOverBudget() const;

    uint32_t budgetMs() const { return budgetMs_; }
    Priority::Context context() const { return context_; }
    const QZActionCounter& stats() const { return stats_; }
    uint64_t overCount() const { return overCount_.load(std::memory_order_relaxed); }
    double overTotal() const { return overTotal_.load(std::memory_order_relaxed); }
    // The average of the executions over budget; 0 when there were none.
    double averageOver() const;

private:
    const uint32_t budgetMs_;
    const Priority::Context context_;
    QZActionCounter stats_;
    std::atomic<uint64_t> overCount_{0};
    std::atomic<double> overTotal_{0.0};
};

} // namespace ThreadPool
