// Sending tasks to a worker thread's queue.
#include "WorkerhreadScheduler.h"

#include "QZInstrumentationSchedulers.h"
#include "QZPPLWorkerThreadWorkItem.h"
#include "QZPlatformBase.h"
#include "QZThread.h"

const std::shared_ptr<QZAggregateInstrumenter> WorkerhreadScheduler::TotalTime =
    std::make_shared<QZAggregateInstrumenter>("WorkerThreadScheduler");

void WorkerhreadScheduler::schedule(pplx::TaskProc_t proc, void* param) {
    setState(ScheduledToRun::Scheduled);
    auto* item = new QZPPLWorkerThreadWorkItem(proc, param, location_, createdTime_, TotalTime, linkedToken_.source);
    QZInstrumentation::Schedulers::WorkerThreadPPLXAdd(this, item->workItemId(), location_);
    QZThread* thread = thread_;
    Platform::QZPlatformBase* platform = Platform::get();
    if (!thread && platform) {
        platform->startUIWorkerThread();
        thread = platform->getUIWorkerThread();
    }
    // An item the thread cannot take is destroyed, which completes its task as cancelled.
    if (thread)
        thread->getQueue().addWorkItem(item);
    else
        delete item;
}
