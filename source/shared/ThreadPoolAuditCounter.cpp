// Budget accounting of one caller kind and priority level.
#include "ThreadPoolAuditCounter.h"

#include "QZInstrumentationThreadPool.h"

namespace ThreadPool {

void AuditCounter::add(double ms) {
    stats_.add(ms);
    if (budgetMs_ != 0 && ms > budgetMs_) {
        overCount_.fetch_add(1, std::memory_order_relaxed);
        overTotal_.fetch_add(ms, std::memory_order_relaxed);
    }
}

double AuditCounter::averageOver() const {
    uint64_t count = overCount();
    return count == 0 ? 0.0 : overTotal() / double(count);
}

bool AuditCounter::isOverBudget() const {
    if (budgetMs_ == 0 || stats_.count() < kMinimumSamples)
        return false;
    const double average = stats_.average();
    const bool over = average > 1.1 * budgetMs_ || (overCount() > 0 && averageOver() > 2.0 * budgetMs_);
    if (over)
        QZInstrumentation::ThreadPool::OverBudget(context_, int(budgetMs_), float(average), float(stats_.total()),
                                                  stats_.count(), float(averageOver()), float(overTotal()),
                                                  (long long)overCount());
    return over;
}

} // namespace ThreadPool
