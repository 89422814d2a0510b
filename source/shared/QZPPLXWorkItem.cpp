// Task-library work items: running the callback once, or completing the task as cancelled when dropped.
#include "QZPPLXWorkItem.h"

#include "AbandonTask.h"
#include "QZThread.h"

QZPPLXWorkItem::QZPPLXWorkItem(pplx::TaskProc_t proc, void* param, const SourceLocation& location, Instant created,
                               std::shared_ptr<QZAggregateInstrumenter> instrumenter,
                               std::optional<pplx::cancellation_token_source> contextSource)
    : QZAsyncWorkItem(location), workItemId_(QZThread::getNewWorkItemId()), proc_(proc), param_(param),
      instrumenter_(std::move(instrumenter)), timing_(location, created), contextSource_(std::move(contextSource)) {}

QZPPLXWorkItem::~QZPPLXWorkItem() {
    if (!invoked_)
        QZPPLX::abandonTask(proc_, param_, contextSource_);
}

void QZPPLXWorkItem::runCallback() {
    invoked_ = true;
    timing_.started = std::chrono::steady_clock::now();
    proc_(param_);
    done_ = true;
    timing_.finished = std::chrono::steady_clock::now();
    instrumenter_->add(timing_);
}
