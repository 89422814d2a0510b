// QZPPLXSchedulerBase: what the program's task-library schedulers share: where their context was built, when,
// and how far they got with the tasks handed to them, and their text form.
#pragma once

#include "QZObject.h"
#include "ScheduledToRun.h"
#include "SourceLocation.h"

#include <pplx/pplx.h>

#include <atomic>
#include <chrono>
#include <string>

class QZPPLXSchedulerBase : public QZObject, public pplx::scheduler_interface {
public:
    using Instant = std::chrono::steady_clock::time_point;

    // A scheduler for a context built at `location`, now.
    explicit QZPPLXSchedulerBase(const SourceLocation& location)
        : location_(location), createdTime_(std::chrono::steady_clock::now()) {}

    // The identity, the state and the location: "[ (MainThreadScheduler*)0x…] (scheduled) - open (F:7)".
    std::string toString() const override;

    const SourceLocation& location() const { return location_; }
    Instant createdTime() const { return createdTime_; }
    ScheduledToRun state() const { return state_.load(std::memory_order_relaxed); }

protected:
    void setState(ScheduledToRun state) { state_.store(state, std::memory_order_relaxed); }

    const SourceLocation location_;
    const Instant createdTime_;

private:
    std::atomic<ScheduledToRun> state_{ScheduledToRun::Unscheduled}; // diagnostics only
};
