// TimeoutScheduler: holds each task until a deadline, polling it on the platform's lazy worker thread once per
// tick, and then runs it on a target context. Costs no thread of its own.
#pragma once

#include "LinkedCancelToken.h"
#include "QZPPLXSchedulerBase.h"

#include <pplx/pplxtasks.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

class TimeoutScheduler : public QZPPLXSchedulerBase {
public:
    enum WaitState : int32_t { Idle = 0, Waiting = 1, Fired = 2 };

    // Holds tasks until `deadline`, then runs them on `targetOptions` (with no scheduler named: on the lazy
    // worker thread, or at once on the scheduling thread when the deadline had passed). The context was built
    // at `location`; its tasks carry `linkedToken` (kept alive here).
    TimeoutScheduler(std::chrono::steady_clock::time_point deadline, const SourceLocation& location,
                     pplx::task_options targetOptions, QZPPLX::LinkedCancelToken linkedToken);

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "TimeoutScheduler"; }
    // The identity, the location and the local date of the deadline:
    // "[ (TimeoutScheduler*)0x…] - open (F:7) waiting until - 2024-05-01".
    std::string toString() const override;

    // Runs `proc(param)` on the target context at once when the deadline has passed; otherwise polls the
    // deadline on the lazy worker thread and runs it on the target context at the first poll at or after it.
    // When the target's token is cancelled during the wait, or the lazy worker is not running or stops, the
    // task completes as cancelled. Requires the scheduler to be held by a shared pointer. Any thread.
    void schedule(pplx::TaskProc_t proc, void* param) override;

    WaitState waitState() const { return waitState_.load(std::memory_order_relaxed); }

private:
    struct Wait;
    // Queues one poll of `wait` on the lazy worker thread.
    void poll(std::shared_ptr<Wait> wait, pplx::task_options lazyWorker);

    const std::chrono::steady_clock::time_point deadline_;
    std::atomic<WaitState> waitState_{Idle};
    const pplx::task_options targetOptions_;
    QZPPLX::LinkedCancelToken linkedToken_;
};
