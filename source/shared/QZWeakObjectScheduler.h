// QZWeakObjectScheduler: the task-library scheduler of continuations that belong to an object. It holds the
// object only weakly: while the object lives, each continuation runs in the scheduler's execution context;
// once it is gone, the continuation is handed straight back to the task library, which completes it as
// cancelled without running the user's code.
#pragma once

#include "LinkedCancelToken.h"
#include "QZAggregateInstrumenter.h"
#include "QZObject.h"
#include "ScheduledToRun.h"
#include "SourceLocation.h"
#include "ThreadPoolPriority.h"
#include "WeakObjectLifetimeSource.h"

#include <pplx/pplx.h>

#include <atomic>
#include <cstdint>
#include <memory>

class QZWeakObjectScheduler : public QZObject, public pplx::scheduler_interface {
public:
    // Where continuations run.
    enum Context : int32_t {
        Inline = 0,             // at once, on the scheduling thread
        MainThread = 1,         // queued on the main thread's secondary work queue
        MainThreadOrInline = 2, // at once on the main thread, else queued as MainThread
        UIWorkerThread = 3,     // queued on the UI worker thread, started when needed
        BatchQueue = 4,         // queued on the batch service at the scheduler's priority
    };

    // The timing aggregate "QZWeakObjectScheduler" of every work item these schedulers run.
    static const std::shared_ptr<QZAggregateInstrumenter> TotalTime;

    // A scheduler for `owner` (kept weakly). `token` must be cancelled when the owner dies; `priority` is used
    // by the BatchQueue context only. `location` says where the context was made.
    QZWeakObjectScheduler(const std::shared_ptr<QZPPLX::WeakObjectLifetimeSource>& owner, Context context,
                          const SourceLocation& location, QZPPLX::LinkedCancelToken token,
                          ThreadPool::Priority priority);

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "QZWeakObjectScheduler"; }
    // The identity, the state and the location: "[ (QZWeakObjectScheduler*)0x…] (scheduled) - open (F:7)".
    std::string toString() const override;

    // The task library's entry point: runs or queues `proc(param)` by the context while the owner lives.
    // Once the owner is gone, waits up to 100 ms for the token to be cancelled (a failed release assertion
    // when it is not) and calls `proc(param)` at once on the calling thread. Any thread.
    void schedule(pplx::TaskProc_t proc, void* param) override;
    // Runs `proc(param)` at once on the calling thread through a work item on the stack.
    void executeSynchronous(pplx::TaskProc_t proc, void* param);

private:
    SourceLocation location_;
    // Written only to Scheduled, from any scheduling thread; read for the text.
    std::atomic<ScheduledToRun> state_{ScheduledToRun::Unscheduled};
    std::weak_ptr<QZPPLX::WeakObjectLifetimeSource> owner_;
    QZPPLX::LinkedCancelToken token_;
    ThreadPool::Priority priority_;
    Context context_;
};
