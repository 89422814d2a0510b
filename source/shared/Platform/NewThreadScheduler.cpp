// One thread per task.
#include "NewThreadScheduler.h"

#include "FinalAction.h"
#include "QZInstrumentationSchedulers.h"
#include "QZInstrumentation_base.h"
#include "QZPlatformBase.h"
#include "QZWorkItemInstrumentation.h"

#include <string>
#include <system_error>
#include <thread>

const std::shared_ptr<QZAggregateInstrumenter> NewThreadScheduler::TotalTime =
    std::make_shared<QZAggregateInstrumenter>("NewThreadScheduler");

void NewThreadScheduler::schedule(pplx::TaskProc_t proc, void* param) {
    QZInstrumentation::Schedulers::NewThreadPPLXAdd(this, 0, location_);
    std::string name = location_.toString();
    setState(ScheduledToRun::Scheduled);
    auto self = std::static_pointer_cast<NewThreadScheduler>(shared_from_this());
    const Instant scheduled = std::chrono::steady_clock::now();
    try {
        std::thread([self, proc, param, name = std::move(name), scheduled] {
            Platform::setThreadType(QZThreadType::NewThread);
            Platform::QZPlatformBase* platform = Platform::get();
            if (platform)
                platform->setCurrentThreadName(name);
            QZWorkItemInstrumentation timing(self->location_, self->createdTime_);
            {
                QZInstrumentation::Schedulers::NewThreadPPLXExecBegin(0, self->location_);
                FinalAction scopeEnd([traced = QZInstrumentation::Schedulers::IsTraceEnabledNewThreadPPLXExec()] {
                    if (traced)
                        QZInstrumentation_base::LogScopeEnd(QZInstrumentation_base::GetEtmThreadId());
                });
                timing.created = scheduled;
                timing.started = std::chrono::steady_clock::now();
                self->threadId_.store(Platform::currentThreadId(), std::memory_order_relaxed);
                proc(param);
                self->executed_.store(true, std::memory_order_relaxed);
                self->setState(ScheduledToRun::Ran);
                timing.finished = std::chrono::steady_clock::now();
            }
            if (platform)
                platform->onThreadExited();
            TotalTime->add(timing);
        }).detach();
    } catch (const std::system_error& error) {
        throw std::system_error(error.code(), "thread constructor failed");
    }
}
