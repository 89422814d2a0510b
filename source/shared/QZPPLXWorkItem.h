// QZPPLXWorkItem: the base of the work items that carry one task-library callback to the thread that runs it,
// with the timing record of the run.
#pragma once

#include "QZAggregateInstrumenter.h"
#include "QZAsyncWorkItem.h"
#include "QZWorkItemInstrumentation.h"

#include <pplx/pplx.h>

#include <chrono>
#include <cstdint>
#include <memory>

class QZPPLXWorkItem : public QZAsyncWorkItem {
public:
    using Instant = std::chrono::steady_clock::time_point;

    // Carries `proc(param)`, scheduled at `location`, made at `created`; its timing goes to `instrumenter`
    // (not null). Takes a new work-item id.
    QZPPLXWorkItem(pplx::TaskProc_t proc, void* param, const SourceLocation& location, Instant created,
                   std::shared_ptr<QZAggregateInstrumenter> instrumenter);

    // Runs the callback; subclasses say where and how.
    bool execute() override = 0;
    // Does nothing: a cancelled item never runs its callback.
    void cancel() override {}

    int32_t workItemId() const { return workItemId_; }
    const QZWorkItemInstrumentation& timing() const { return timing_; }
    // The platform's id of the thread that ran the callback; null until then.
    void* executingThread() const { return executingThread_; }
    // Whether the callback has returned.
    bool isDone() const { return done_; }

protected:
    int32_t workItemId_;
    pplx::TaskProc_t proc_;
    void* param_;
    std::shared_ptr<QZAggregateInstrumenter> instrumenter_;
    QZWorkItemInstrumentation timing_;
    void* executingThread_ = nullptr;
    bool done_ = false;
};
