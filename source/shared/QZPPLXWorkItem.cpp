// Construction of task-library work items.
#include "QZPPLXWorkItem.h"

#include "QZThread.h"

QZPPLXWorkItem::QZPPLXWorkItem(pplx::TaskProc_t proc, void* param, const SourceLocation& location, Instant created,
                               std::shared_ptr<QZAggregateInstrumenter> instrumenter)
    : QZAsyncWorkItem(location), workItemId_(QZThread::getNewWorkItemId()), proc_(proc), param_(param),
      instrumenter_(std::move(instrumenter)), timing_(location, created) {}
