// ThreadPool::Auditor: measures every execution of the batch pools by caller kind and priority level, so that
// the multilevel pool can move a caller kind whose immediate work keeps running over budget to its slow pool.
#pragma once

#include "ThreadPoolAuditCounter.h"
#include "ThreadPoolPriority.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ThreadPool {

class Auditor {
public:
    using Clock = std::chrono::steady_clock;
    using Instant = Clock::time_point;
    using Now = std::function<Instant()>;
    // The application's latest move to the background or foreground; nullopt when there is no application.
    using LastMove = std::function<std::optional<Instant>()>;
    // Receives the lines of printStats.
    using LineSink = std::function<void(const std::string&)>;

    // The budget of counters whose caller kind and priority qualify for one.
    static constexpr uint32_t kDefaultBudgetMs = 64;

    // One execution being timed; ends (and records) at end() or at destruction, whichever comes first.
    class Scoped {
    public:
        Scoped(std::shared_ptr<AuditCounter> counter, const Auditor* auditor, Instant start);
        ~Scoped() { end(); }
        Scoped(Scoped&& other) noexcept;
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;
        Scoped& operator=(Scoped&&) = delete;

        // Records the elapsed whole microseconds as milliseconds, unless there is no application or the
        // execution started no later than the application's latest move to the background or foreground.
        // Outside official builds an over-budget counter is reported at once.
        void end();

    private:
        std::shared_ptr<AuditCounter> counter_; // null once ended
        const Auditor* auditor_;
        Instant start_;
    };

    // An auditor with a budget of `budgetMs`, timing with `now` and reading the application's moves through
    // `lastMove` (by default the application service's).
    explicit Auditor(uint32_t budgetMs = kDefaultBudgetMs, Now now = &Clock::now, LastMove lastMove = {});
    Auditor(const Auditor&) = delete;
    Auditor& operator=(const Auditor&) = delete;

    // Starts timing an execution at `priority`, creating the counter of its (context, primary) when new: with
    // the budget when the context is not None and the priority is at least (UI, default order), else with none.
    Scoped counter(const Priority& priority);
    // Whether the counter of `priority`'s (context, primary) exists and is over budget.
    bool isOverBudget(const Priority& priority) const;
    // Writes "Thread Auditor:" and then two lines and a blank line per counter, in (context, primary) order.
    void printStats(const LineSink& sink) const;
    // Writes the Counter trace event of every counter, in (context, primary) order.
    void logStats() const;

private:
    // Orders counters by context, then primary; the order within a level takes no part.
    struct KeyLess {
        bool operator()(const Priority& a, const Priority& b) const;
    };

    // The counters in key order, copied under the lock.
    std::vector<std::pair<Priority, std::shared_ptr<AuditCounter>>> snapshot() const;

    const uint32_t budgetMs_;
    Now now_;
    LastMove lastMove_;
    mutable std::mutex mutex_; // guards counters_
    std::map<Priority, std::shared_ptr<AuditCounter>, KeyLess> counters_;
};

} // namespace ThreadPool
