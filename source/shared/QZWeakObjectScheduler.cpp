// Scheduling continuations of weakly held owners onto their execution contexts.
#include "QZWeakObjectScheduler.h"

#include "QZBatchService.h"
#include "QZPlatformBase.h"
#include "QZServices.h"
#include "QZThread.h"
#include "QZWeakObjectWorkItem.h"

#include <chrono>

const std::shared_ptr<QZAggregateInstrumenter> QZWeakObjectScheduler::TotalTime =
    std::make_shared<QZAggregateInstrumenter>("QZWeakObjectScheduler");

QZWeakObjectScheduler::QZWeakObjectScheduler(const std::shared_ptr<QZPPLX::WeakObjectLifetimeSource>& owner,
                                             Context context, const SourceLocation& location,
                                             QZPPLX::LinkedCancelToken token, ThreadPool::Priority priority)
    : location_(location), owner_(owner), token_(std::move(token)), priority_(priority), context_(context) {}

std::string QZWeakObjectScheduler::toString() const {
    return QZObject::toString() + " (" + ScheduledToRunToString(state_.load(std::memory_order_relaxed)) + ") - " +
           location_.toString(std::chrono::milliseconds(25));
}

void QZWeakObjectScheduler::schedule(pplx::TaskProc_t proc, void* param) {
    // Held until schedule returns.
    std::shared_ptr<QZPPLX::WeakObjectLifetimeSource> owner = owner_.lock();
    if (!owner) {
        // The task library sees the cancelled token and completes the task as cancelled.
        QZWeakObjectWorkItem::awaitOwnerCancellation(token_.token);
        proc(param);
        return;
    }
    state_.store(ScheduledToRun::Scheduled, std::memory_order_relaxed);

    Platform::QZPlatformBase* platform = Platform::get();
    auto makeItem = [&] {
        return new QZWeakObjectWorkItem(proc, param, location_, owner_, token_.token, token_.source);
    };
    switch (context_) {
    case Inline:
        executeSynchronous(proc, param);
        return;
    case MainThreadOrInline:
        if (platform->getCurrentThreadId() == platform->getMainThreadId()) {
            executeSynchronous(proc, param);
            return;
        }
        [[fallthrough]];
    case MainThread:
        platform->addMainThreadSecondaryWorkItem(makeItem(), false);
        return;
    case UIWorkerThread:
        platform->startUIWorkerThread();
        if (QZThread* worker = platform->getUIWorkerThread())
            worker->getQueue().addWorkItem(makeItem());
        else
            delete makeItem(); // completes the task as cancelled
        return;
    case BatchQueue:
        QZServices::get()->getBatchService()->addWorkItem(std::unique_ptr<QZWorkItem>(makeItem()), priority_);
        return;
    }
}

void QZWeakObjectScheduler::executeSynchronous(pplx::TaskProc_t proc, void* param) {
    QZWeakObjectWorkItem item(proc, param, location_, owner_, token_.token, token_.source);
    item.execute();
}
