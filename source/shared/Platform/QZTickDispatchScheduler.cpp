// Scheduling tasks onto a tick-dispatch thread.
#include "QZTickDispatchScheduler.h"

#include "AbandonTask.h"
#include "QZPlatformBase.h"
#include "QZTickDispatchProvider.h"
#include "QZTickDispatchWorkItem.h"
#include "QZWorkItemInstrumentation.h"

#include <pplx/pplxtasks.h>

#include <exception>

const std::shared_ptr<QZAggregateInstrumenter> QZTickDispatchScheduler::TotalTime =
    std::make_shared<QZAggregateInstrumenter>("QZTickDispatchScheduler");

QZTickDispatchScheduler::QZTickDispatchScheduler(std::string name, const SourceLocation& location,
                                                 const std::shared_ptr<QZTickDispatchProvider>& provider,
                                                 bool runInlineOnThread)
    : provider_(provider), runInlineOnThread_(runInlineOnThread), name_(std::move(name)), location_(location),
      createdAt_(std::chrono::steady_clock::now()),
      cancellationToken_(QZPPLX::create_linked_token(
          {provider ? provider->getCancellationToken() : pplx::cancellation_token::none()}, false)) {}

std::string QZTickDispatchScheduler::toString() const {
    return QZObject::toString() + " " + name_ + " (" + ScheduledToRunToString(lastScheduled()) + ") - " +
           location_.toString(std::chrono::milliseconds(25));
}

pplx::task_options QZTickDispatchScheduler::getTaskContext() {
    pplx::task_options options(std::static_pointer_cast<QZTickDispatchScheduler>(shared_from_this()));
    options.set_cancellation_token(cancellationToken_.token);
    return options;
}

void QZTickDispatchScheduler::schedule(pplx::TaskProc_t proc, void* param) {
    std::shared_ptr<QZTickDispatchProvider> provider = provider_.lock();
    if (!provider) {
        lastScheduled_ = ScheduledToRun::ScheduledAlternate;
        QZPPLX::abandonTask(proc, param, cancellationToken_.source);
        return;
    }
    if (!provider->getTickThread()) {
        if (Platform::QZPlatformBase* platform = Platform::get())
            platform->bugcheck(location_.getSourceFile().c_str(), int(location_.line()),
                               "Tried to schedule a task without a tick dispatch thread");
        QZPPLX::abandonTask(proc, param, cancellationToken_.source);
        return;
    }
    if (runInlineOnThread_ && provider->isTickThread()) {
        runInline(proc, param);
        return;
    }
    lastScheduled_ = ScheduledToRun::Scheduled;
    // A refused item is destroyed here, which completes its task as cancelled.
    provider->addWorkItem(
        std::make_unique<QZTickDispatchWorkItem>(proc, param, location_, createdAt_, cancellationToken_.source));
}

void QZTickDispatchScheduler::runInline(pplx::TaskProc_t proc, void* param) {
    lastScheduled_ = ScheduledToRun::Ran;
    QZWorkItemInstrumentation timing(location_, createdAt_);
    timing.started = std::chrono::steady_clock::now();
    lastInlineThreadId_ = Platform::currentThreadId();
    try {
        proc(param);
        ranInline_ = true;
    } catch (const std::exception& error) {
        QZTickDispatchWorkItem::reportEscape(error.what(), location_);
    } catch (...) {
        QZTickDispatchWorkItem::reportEscape(nullptr, location_);
    }
    timing.finished = std::chrono::steady_clock::now();
    TotalTime->add(timing);
}
