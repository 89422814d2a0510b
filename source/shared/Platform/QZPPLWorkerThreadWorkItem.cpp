// Running a task-library callback on a worker thread.
#include "QZPPLWorkerThreadWorkItem.h"

#include "FinalAction.h"
#include "QZInstrumentationSchedulers.h"
#include "QZInstrumentation_base.h"
#include "QZPlatformBase.h"

bool QZPPLWorkerThreadWorkItem::execute() {
    executingThread_ = Platform::currentThreadId();
    QZInstrumentation::Schedulers::WorkItemPPLXExecBegin(workItemId_, getSource());
    FinalAction scopeEnd([traced = QZInstrumentation::Schedulers::IsTraceEnabledWorkItemPPLXExec()] {
        if (traced)
            QZInstrumentation_base::LogScopeEnd(QZInstrumentation_base::GetEtmThreadId());
    });
    runCallback();
    return true;
}
