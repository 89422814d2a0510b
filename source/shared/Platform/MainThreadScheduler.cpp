// Sending tasks to the main thread.
#include "MainThreadScheduler.h"

#include "QZInstrumentationSchedulers.h"
#include "QZPPLXMainThreadWorkItem.h"
#include "QZPlatformBase.h"

const std::shared_ptr<QZAggregateInstrumenter> MainThreadScheduler::TotalTime =
    std::make_shared<QZAggregateInstrumenter>("MainThreadScheduler");

void MainThreadScheduler::schedule(pplx::TaskProc_t proc, void* param) {
    setState(ScheduledToRun::Scheduled);
    auto* item = new QZPPLXMainThreadWorkItem(proc, param, location_, createdTime_, TotalTime, linkedToken_.source);
    QZInstrumentation::Schedulers::MainThreadPPLXAdd(this, item->workItemId(), location_);
    // Without a queue the item is destroyed, which completes its task as cancelled.
    if (Platform::QZPlatformBase* platform = Platform::get())
        platform->addMainThreadSecondaryWorkItem(item, false);
    else
        delete item;
}
