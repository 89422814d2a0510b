// Running a task-library callback on the main thread.
#include "QZPPLXMainThreadWorkItem.h"

#include "FinalAction.h"
#include "QZInstrumentationSchedulers.h"
#include "QZInstrumentation_base.h"

bool QZPPLXMainThreadWorkItem::execute() {
    QZInstrumentation::Schedulers::MainThreadPPLXExecBegin(workItemId_, getSource());
    FinalAction scopeEnd([traced = QZInstrumentation::Schedulers::IsTraceEnabledMainThreadPPLXExec()] {
        if (traced)
            QZInstrumentation_base::LogScopeEnd(QZInstrumentation_base::GetEtmThreadId());
    });
    runCallback();
    return true;
}
