// CallingThreadScheduler: runs each task at once on the thread that schedules it. The program's ambient
// scheduler is one of these, so a task created without a context runs inline.
#pragma once

#include "QZAggregateInstrumenter.h"
#include "QZPPLXSchedulerBase.h"

#include <atomic>
#include <memory>

class CallingThreadScheduler : public QZPPLXSchedulerBase {
public:
    // The timing aggregate "CallingThreadScheduler".
    static const std::shared_ptr<QZAggregateInstrumenter> TotalTime;

    explicit CallingThreadScheduler(const SourceLocation& location) : QZPPLXSchedulerBase(location) {}

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "CallingThreadScheduler"; }

    // Runs `proc(param)` before returning, inside its trace scope, and records the run. Any thread.
    void schedule(pplx::TaskProc_t proc, void* param) override;

    // The thread of the latest run (null before one) and whether its callback returned.
    void* threadId() const { return threadId_.load(std::memory_order_relaxed); }
    bool executed() const { return executed_.load(std::memory_order_relaxed); }

private:
    // Shared by every thread when this is the ambient scheduler: diagnostics only.
    std::atomic<void*> threadId_{nullptr};
    std::atomic<bool> executed_{false};
};
