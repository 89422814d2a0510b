// Sending tasks to the batch pool.
#include "BatchQueueScheduler.h"

#include "QZInstrumentationSchedulers.h"
#include "QZPPLWorkerThreadWorkItem.h"
#include "QZServices.h"

const std::shared_ptr<QZAggregateInstrumenter> BatchQueueScheduler::TotalTime =
    std::make_shared<QZAggregateInstrumenter>("BatchQueueScheduler");

void BatchQueueScheduler::schedule(pplx::TaskProc_t proc, void* param) {
    auto item = std::make_unique<QZPPLWorkerThreadWorkItem>(proc, param, location_, createdTime_, TotalTime,
                                                            linkedToken_.source);
    QZServices* services = QZServices::get();
    QZBatchService* batch = services ? services->getBatchService() : nullptr;
    if (!batch)
        return; // the item, dropped, cancels the task
    setState(ScheduledToRun::Scheduled);
    QZInstrumentation::Schedulers::BatchQueuePPLXAdd(this, item->workItemId(), location_);
    // A refused item is destroyed, which completes its task as cancelled.
    batch->addWorkItem(std::move(item), priority_);
}
