// MainThreadScheduler: queues tasks on the application main thread's secondary work-item queue, which the
// application drains on its frame tick. Without that queue (before start-up, after shutdown) tasks complete as
// cancelled.
#pragma once

#include "LinkedCancelToken.h"
#include "QZAggregateInstrumenter.h"
#include "QZPPLXSchedulerBase.h"

#include <memory>

class MainThreadScheduler : public QZPPLXSchedulerBase {
public:
    // The timing aggregate "MainThreadScheduler".
    static const std::shared_ptr<QZAggregateInstrumenter> TotalTime;

    // A scheduler for a context built at `location` whose tasks carry `linkedToken` (kept alive here; its
    // source is cancelled when the queue drops one of the context's tasks).
    MainThreadScheduler(const SourceLocation& location, QZPPLX::LinkedCancelToken linkedToken)
        : QZPPLXSchedulerBase(location), linkedToken_(std::move(linkedToken)) {}

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "MainThreadScheduler"; }

    // Queues `proc(param)` as a work item at the end of the secondary main-thread queue, also when called on
    // the main thread. Any thread.
    void schedule(pplx::TaskProc_t proc, void* param) override;

    const QZPPLX::LinkedCancelToken& linkedToken() const { return linkedToken_; }

private:
    QZPPLX::LinkedCancelToken linkedToken_;
};
