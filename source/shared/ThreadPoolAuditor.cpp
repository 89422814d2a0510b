// Timing the batch pools' executions per caller kind and priority level.
#include "ThreadPoolAuditor.h"

#include "IsOfficialBuild.h"
#include "QZAppServiceCallbacks.h"
#include "QZEnvironment.h"
#include "QZInstrumentationThreadPool.h"

#include <sstream>
#include <utility>

namespace ThreadPool {

namespace {

std::optional<Auditor::Instant> applicationLastMove() {
    return QZEnvironment::getAppService()->getLastBackgroundOrForegroundMove();
}

// " | label = value", the value as a default text stream writes it, booleans as 1 or 0.
template <typename T> void item(std::ostringstream& line, const char* label, const T& value) {
    line << " | " << label << " = " << value;
}

} // namespace

Auditor::Scoped::Scoped(std::shared_ptr<AuditCounter> counter, const Auditor* auditor, Instant start)
    : counter_(std::move(counter)), auditor_(auditor), start_(start) {}

Auditor::Scoped::Scoped(Scoped&& other) noexcept
    : counter_(std::move(other.counter_)), auditor_(other.auditor_), start_(other.start_) {}

void Auditor::Scoped::end() {
    std::shared_ptr<AuditCounter> counter = std::move(counter_);
    if (!counter)
        return;
    auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(auditor_->now_() - start_);
    std::optional<Instant> lastMove = auditor_->lastMove_();
    if (!lastMove || start_ <= *lastMove)
        return;
    counter->add(double(elapsed.count()) / 1000.0);
    if (!IsOfficialBuild.load(std::memory_order_relaxed))
        counter->isOverBudget();
}

Auditor::Auditor(uint32_t budgetMs, Now now, LastMove lastMove)
    : budgetMs_(budgetMs), now_(std::move(now)), lastMove_(lastMove ? std::move(lastMove) : &applicationLastMove) {}

bool Auditor::KeyLess::operator()(const Priority& a, const Priority& b) const {
    if (a.context != b.context)
        return uint32_t(a.context) < uint32_t(b.context);
    return uint32_t(a.primary) < uint32_t(b.primary);
}

Auditor::Scoped Auditor::counter(const Priority& priority) {
    std::shared_ptr<AuditCounter> found;
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<AuditCounter>& slot = counters_[priority];
        if (!slot) {
            const Priority limit{Priority::UI, Priority::None, Priority::kDefaultOrder};
            const bool budgeted = priority.context != Priority::None && !(limit < priority);
            slot = std::make_shared<AuditCounter>(budgeted ? budgetMs_ : 0, priority.context);
        }
        found = slot;
    }
    return Scoped(std::move(found), this, now_());
}

bool Auditor::isOverBudget(const Priority& priority) const {
    std::shared_ptr<AuditCounter> found;
    {
        std::lock_guard lock(mutex_);
        auto it = counters_.find(priority);
        if (it == counters_.end())
            return false;
        found = it->second;
    }
    return found->isOverBudget();
}

std::vector<std::pair<Priority, std::shared_ptr<AuditCounter>>> Auditor::snapshot() const {
    std::lock_guard lock(mutex_);
    return {counters_.begin(), counters_.end()};
}

void Auditor::printStats(const LineSink& sink) const {
    sink("Thread Auditor:");
    for (const auto& [key, counter] : snapshot()) {
        const QZActionCounter& stats = counter->stats();
        std::ostringstream first;
        item(first, "Context", Priority::toString(counter->context()));
        item(first, "Priority", Priority::toString(key.primary));
        item(first, "Average", stats.average());
        item(first, "Min", stats.min());
        item(first, "Max", stats.max());
        item(first, "Total", stats.total());
        item(first, "Count", stats.count());
        sink(first.str());

        std::ostringstream second;
        item(second, "Average Over", counter->averageOver());
        item(second, "Time Over", counter->overTotal());
        item(second, "Count Over", counter->overCount());
        item(second, "% Time Over", stats.total() == 0 ? 0.0 : counter->overTotal() / stats.total() * 100);
        item(second, "% Count Over", stats.count() == 0 ? 0.0 : double(counter->overCount()) / stats.count() * 100);
        item(second, "Is Over Budget", counter->isOverBudget() ? 1 : 0);
        sink(second.str());
        sink(" ");
    }
}

void Auditor::logStats() const {
    for (const auto& [key, counter] : snapshot()) {
        const QZActionCounter& stats = counter->stats();
        QZInstrumentation::ThreadPool::Counter(counter->context(), key.primary, counter->isOverBudget() ? 1 : 0,
                                               float(stats.average()), float(stats.min()), float(stats.max()),
                                               float(stats.total()), stats.count(), float(counter->averageOver()),
                                               float(counter->overTotal()), (long long)counter->overCount());
    }
}

} // namespace ThreadPool
