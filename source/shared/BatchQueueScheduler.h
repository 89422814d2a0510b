// BatchQueueScheduler: queues tasks on the batch service's pool at a priority. Without a running batch service
// tasks complete as cancelled.
#pragma once

#include "LinkedCancelToken.h"
#include "QZAggregateInstrumenter.h"
#include "QZPPLXSchedulerBase.h"
#include "ThreadPoolPriority.h"

#include <memory>

class BatchQueueScheduler : public QZPPLXSchedulerBase {
public:
    // The timing aggregate "BatchQueueScheduler".
    static const std::shared_ptr<QZAggregateInstrumenter> TotalTime;

    // A scheduler for a context built at `location` that queues at `priority`; its tasks carry `linkedToken`
    // (kept alive here; its source is cancelled when the pool drops one of the context's tasks).
    BatchQueueScheduler(const SourceLocation& location, ThreadPool::Priority priority,
                        QZPPLX::LinkedCancelToken linkedToken)
        : QZPPLXSchedulerBase(location), priority_(priority), linkedToken_(std::move(linkedToken)) {}

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "BatchQueueScheduler"; }

    // Queues `proc(param)` on the batch service at the priority. Any thread.
    void schedule(pplx::TaskProc_t proc, void* param) override;

    const QZPPLX::LinkedCancelToken& linkedToken() const { return linkedToken_; }
    const ThreadPool::Priority& priority() const { return priority_; }

private:
    const ThreadPool::Priority priority_;
    QZPPLX::LinkedCancelToken linkedToken_;
};
