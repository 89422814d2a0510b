// Running tasks inline.
#include "CallingThreadScheduler.h"

#include "FinalAction.h"
#include "QZInstrumentationSchedulers.h"
#include "QZInstrumentation_base.h"
#include "QZPlatformBase.h"
#include "QZWorkItemInstrumentation.h"

const std::shared_ptr<QZAggregateInstrumenter> CallingThreadScheduler::TotalTime =
    std::make_shared<QZAggregateInstrumenter>("CallingThreadScheduler");

void CallingThreadScheduler::schedule(pplx::TaskProc_t proc, void* param) {
    QZInstrumentation::Schedulers::CallingThreadPPLXExecImmediateBegin(this, location_);
    FinalAction scopeEnd([traced = QZInstrumentation::Schedulers::IsTraceEnabledCallingThreadPPLXExecImmediate()] {
        if (traced)
            QZInstrumentation_base::LogScopeEnd(QZInstrumentation_base::GetEtmThreadId());
    });
    QZWorkItemInstrumentation timing(location_, createdTime_);
    timing.started = std::chrono::steady_clock::now();
    threadId_.store(Platform::currentThreadId(), std::memory_order_relaxed);
    proc(param);
    executed_.store(true, std::memory_order_relaxed);
    setState(ScheduledToRun::Ran);
    timing.finished = std::chrono::steady_clock::now();
    TotalTime->add(timing);
}
