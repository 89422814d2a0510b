// Running and queueing the chores of catalog task contexts.
#include "QZCatalogServerScheduler.h"

#include "QZCatalogServer.h"
#include "QZCatalogServerThread.h"
#include "QZInstrumentationSchedulers.h"
#include "QZPPLXCatalogThreadWorkItem.h"
#include "QZPlatformBase.h"
#include "QZWorkItemInstrumentation.h"

QZCatalogServerScheduler::QZCatalogServerScheduler(const SourceLocation& location,
                                                   std::shared_ptr<QZCatalogServer> server, bool recursive,
                                                   pplx::cancellation_token token, bool highPriority)
    : server_(std::move(server)), recursive_(recursive), token_(std::move(token)), location_(location),
      created_(std::chrono::steady_clock::now()), highPriority_(highPriority) {}

std::string QZCatalogServerScheduler::toString() const {
    return QZObject::toString() + " (" + ScheduledToRunToString(state_.load()) + ") - " +
           location_.toString(std::chrono::milliseconds(25));
}

pplx::task_options
QZCatalogServerScheduler::getTaskContext(const std::shared_ptr<QZCatalogServerScheduler>& scheduler) {
    pplx::task_options options{std::static_pointer_cast<pplx::scheduler_interface>(scheduler)};
    if (scheduler->token_.is_cancelable())
        options.set_cancellation_token(scheduler->token_);
    return options;
}

void QZCatalogServerScheduler::schedule(pplx::TaskProc_t proc, void* param) {
    // The chore may drop the task that owns this scheduler.
    std::shared_ptr<QZObject> keepAlive = shared_from_this();
    QZCatalogServerThread* thread = server_->thread_;
    if (!thread || (recursive_ && thread->isCurrentThread())) {
        executeImmediately(proc, param);
        return;
    }
    auto* item = new QZPPLXCatalogThreadWorkItem(proc, param, token_, location_, created_, server_->workInstrumenter_);
    workItemId_.store(item->workItemId());
    QZInstrumentation::Schedulers::CatalogThreadPPLXAdd(this, item->workItemId(), location_);
    state_.store(ScheduledToRun::Scheduled);
    if (highPriority_)
        thread->getQueue().addHighPriWorkItem(item);
    else
        thread->getQueue().addWorkItem(item);
}

void QZCatalogServerScheduler::executeImmediately(pplx::TaskProc_t proc, void* param) {
    QZInstrumentation::Schedulers::CatalogThreadPPLXExecImmediateBegin(this, location_);
    QZInstrumentation::Schedulers::CatalogThreadPPLXExecImmediateScope scope(QZInstrumentation_base::GetEtmThreadId());
    QZWorkItemInstrumentation timing(location_, created_, true);
    timing.started = std::chrono::steady_clock::now();
    if (Platform::QZPlatformBase* platform = Platform::get())
        runThreadId_.store(platform->getCurrentThreadId());
    proc(param);
    ran_.store(true);
    state_.store(ScheduledToRun::Ran);
    timing.finished = std::chrono::steady_clock::now();
    server_->workInstrumenter_->add(timing);
}
