// NewThreadScheduler: runs each task on a new detached thread of its own (thread type NewThread), named after
// the location of the context.
#pragma once

#include "QZAggregateInstrumenter.h"
#include "QZPPLXSchedulerBase.h"

#include <atomic>
#include <memory>

class NewThreadScheduler : public QZPPLXSchedulerBase {
public:
    // The timing aggregate "NewThreadScheduler".
    static const std::shared_ptr<QZAggregateInstrumenter> TotalTime;

    explicit NewThreadScheduler(const SourceLocation& location) : QZPPLXSchedulerBase(location) {}

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "NewThreadScheduler"; }

    // Starts a detached thread that runs `proc(param)` and ends. Throws std::system_error ("thread constructor
    // failed") when no thread can be made. Requires the scheduler to be held by a shared pointer.
    void schedule(pplx::TaskProc_t proc, void* param) override;

    // The thread of the latest run (null before one) and whether its callback returned.
    void* threadId() const { return threadId_.load(std::memory_order_relaxed); }
    bool executed() const { return executed_.load(std::memory_order_relaxed); }

private:
    std::atomic<void*> threadId_{nullptr};
    std::atomic<bool> executed_{false};
};
