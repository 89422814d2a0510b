// WorkerhreadScheduler: queues tasks on a message-loop thread (QZThread): a given worker, or the platform's
// "UI WorkerThread", started when it is not running. Tasks a thread cannot take complete as cancelled.
#pragma once

#include "LinkedCancelToken.h"
#include "QZAggregateInstrumenter.h"
#include "QZPPLXSchedulerBase.h"

#include <memory>

class QZThread;

class WorkerhreadScheduler : public QZPPLXSchedulerBase {
public:
    // The timing aggregate "WorkerThreadScheduler".
    static const std::shared_ptr<QZAggregateInstrumenter> TotalTime;

    // A scheduler for `thread` (not owned; it must outlive the context), or for the platform's UI worker
    // thread when null, for a context built at `location` whose tasks carry `linkedToken` (see
    // MainThreadScheduler).
    WorkerhreadScheduler(QZThread* thread, const SourceLocation& location, QZPPLX::LinkedCancelToken linkedToken)
        : QZPPLXSchedulerBase(location), thread_(thread), linkedToken_(std::move(linkedToken)) {}

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "WorkerhreadScheduler"; }

    // Queues `proc(param)` as a work item on the thread's queue. Any thread.
    void schedule(pplx::TaskProc_t proc, void* param) override;

    const QZPPLX::LinkedCancelToken& linkedToken() const { return linkedToken_; }

private:
    QZThread* thread_;
    QZPPLX::LinkedCancelToken linkedToken_;
};
