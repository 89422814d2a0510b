// QZPPLXWorkItem: the base of the work items that carry one task-library callback to the thread that runs it,
// with the timing record of the run. An item destroyed without having run its callback (its queue was shut
// down, refused it or discarded it) completes its task as cancelled, so that no task stays pending forever.
#pragma once

#include "QZAggregateInstrumenter.h"
#include "QZAsyncWorkItem.h"
#include "QZWorkItemInstrumentation.h"

#include <pplx/pplx.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class QZPPLXWorkItem : public QZAsyncWorkItem {
public:
    using Instant = std::chrono::steady_clock::time_point;

    // Carries `proc(param)`, scheduled at `location`, made at `created`; its timing goes to `instrumenter`
    // (not null). `contextSource` is the source of the token of the context that scheduled the task (may be
    // empty), cancelled when the item is dropped. Takes a new work-item id.
    QZPPLXWorkItem(pplx::TaskProc_t proc, void* param, const SourceLocation& location, Instant created,
                   std::shared_ptr<QZAggregateInstrumenter> instrumenter,
                   std::optional<pplx::cancellation_token_source> contextSource);
    // Completes the task as cancelled when the callback never ran (QZPPLX::abandonTask).
    ~QZPPLXWorkItem() override;

    // Runs the callback; subclasses say where and how.
    bool execute() override = 0;
    // Does nothing: the item may be running. A dropped item completes its task when destroyed.
    void cancel() override {}

    int32_t workItemId() const { return workItemId_; }
    const QZWorkItemInstrumentation& timing() const { return timing_; }
    // The platform's id of the thread that ran the callback; null until then.
    void* executingThread() const { return executingThread_; }
    // Whether the callback has returned.
    bool isDone() const { return done_; }

protected:
    // Calls the callback once, stamping the start and end of the timing record and marking the item done.
    // The task library catches what the task's body throws.
    void runCallback();

    int32_t workItemId_;
    pplx::TaskProc_t proc_;
    void* param_;
    std::shared_ptr<QZAggregateInstrumenter> instrumenter_;
    QZWorkItemInstrumentation timing_;
    void* executingThread_ = nullptr;
    bool done_ = false;

private:
    std::optional<pplx::cancellation_token_source> contextSource_;
    bool invoked_ = false; // the callback was called (it frees the task library's handle)
};
