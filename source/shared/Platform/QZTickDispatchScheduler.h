// QZTickDispatchScheduler: the task-library scheduler of a tick-dispatch thread's contexts. Each scheduled task
// becomes a QZTickDispatchWorkItem on the provider's queue, or runs at once when scheduled from that thread
// itself and asked to. It holds the provider weakly: once the provider is gone or its queue stopped, tasks
// complete as cancelled.
#pragma once

#include "LinkedCancelToken.h"
#include "QZAggregateInstrumenter.h"
#include "QZObject.h"
#include "ScheduledToRun.h"
#include "SourceLocation.h"

#include <pplx/pplx.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

class QZTickDispatchProvider;
namespace pplx {
class task_options;
}

class QZTickDispatchScheduler : public QZObject, public pplx::scheduler_interface {
public:
    // The timing aggregate "QZTickDispatchScheduler" of every task run through these schedulers.
    static const std::shared_ptr<QZAggregateInstrumenter> TotalTime;

    // A context named `name`, made at `location`, for the thread of `provider` (may be null: no thread). With
    // `runInlineOnThread`, tasks scheduled from that thread run at once.
    QZTickDispatchScheduler(std::string name, const SourceLocation& location,
                            const std::shared_ptr<QZTickDispatchProvider>& provider, bool runInlineOnThread);

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "QZTickDispatchScheduler"; }
    // The identity, the name, what the last schedule did and the location:
    // "[ (QZTickDispatchScheduler*)0x…] lazy (scheduled) - open (F:7)".
    std::string toString() const override;

    // The task library's entry point. Queues `proc(param)` on the tick thread, or runs it at once on that
    // thread (see the constructor). Without a provider, a thread or a running queue the task completes as
    // cancelled; a missing thread is also reported as a bug. Any thread.
    void schedule(pplx::TaskProc_t proc, void* param) override;
    // Task options with this scheduler and its token (the provider's, also cancelled when the queue drops
    // one of the context's tasks). Requires the scheduler to be held by a shared pointer.
    pplx::task_options getTaskContext();

    ScheduledToRun lastScheduled() const { return lastScheduled_.load(std::memory_order_relaxed); }

private:
    // Runs the callback now on the tick thread, with its timing; reports an escaping exception as a bug.
    void runInline(pplx::TaskProc_t proc, void* param);

    std::atomic<ScheduledToRun> lastScheduled_{ScheduledToRun::Unscheduled};
    std::weak_ptr<QZTickDispatchProvider> provider_;
    const bool runInlineOnThread_;
    const std::string name_;
    const SourceLocation location_;
    const std::chrono::steady_clock::time_point createdAt_;
    std::atomic<void*> lastInlineThreadId_{nullptr};
    std::atomic<bool> ranInline_{false};
    QZPPLX::LinkedCancelToken cancellationToken_;
};
