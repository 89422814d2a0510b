// Timed tasks: deadline polls on the lazy worker thread, then a run on the target context.
#include "TimeoutScheduler.h"

#include "AbandonTask.h"
#include "QZDateTime.h"
#include "QZPlatformBase.h"

namespace {

// The task's callback on its way to the target context; a relay dropped unrun completes the task as cancelled.
struct Relay {
    Relay(pplx::TaskProc_t proc, void* param, std::optional<pplx::cancellation_token_source> source)
        : proc(proc), param(param), source(std::move(source)) {}
    ~Relay() {
        if (!ran)
            QZPPLX::abandonTask(proc, param, source);
    }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    void run() {
        ran = true;
        proc(param);
    }

    pplx::TaskProc_t proc;
    void* param;
    std::optional<pplx::cancellation_token_source> source;
    bool ran = false;
};

} // namespace

// One pending wait: its event is set to true when the deadline is reached, and to false when the wait is
// given up, whichever way (the last poll dropped this object without reaching the deadline).
struct TimeoutScheduler::Wait {
    ~Wait() { reached.set(false); }
    pplx::task_completion_event<bool> reached;
};

TimeoutScheduler::TimeoutScheduler(std::chrono::steady_clock::time_point deadline, const SourceLocation& location,
                                   pplx::task_options targetOptions, QZPPLX::LinkedCancelToken linkedToken)
    : QZPPLXSchedulerBase(location), deadline_(deadline), targetOptions_(std::move(targetOptions)),
      linkedToken_(std::move(linkedToken)) {}

std::string TimeoutScheduler::toString() const {
    const auto wallClock =
        std::chrono::system_clock::now() +
        std::chrono::duration_cast<std::chrono::system_clock::duration>(deadline_ - std::chrono::steady_clock::now());
    return QZObject::toString() + " - " + location_.toString(std::chrono::milliseconds(25)) + " waiting until - " +
           QZDateTime(wallClock).toDateString(QZDateTime::TimeZoneOffset::ToLocal);
}

void TimeoutScheduler::schedule(pplx::TaskProc_t proc, void* param) {
    auto relay = std::make_shared<Relay>(proc, param, linkedToken_.source);
    if (deadline_ < std::chrono::steady_clock::now()) {
        pplx::create_task([relay] { relay->run(); }, targetOptions_);
        return;
    }
    waitState_ = Waiting;
    auto self = std::static_pointer_cast<TimeoutScheduler>(shared_from_this());
    auto wait = std::make_shared<Wait>();
    pplx::create_task(wait->reached)
        .then(
            [relay, self](bool reached) {
                if (!reached)
                    return; // the relay, dropped, cancels the task
                relay->run();
                self->waitState_ = Fired;
            },
            targetOptions_);

    Platform::QZPlatformBase* platform = Platform::get();
    if (!platform)
        return; // the wait is given up at once
    poll(std::move(wait), platform->getLazyWorkerContext(QZ_SOURCE_LOCATION, "Lazy Worker"));
}

void TimeoutScheduler::poll(std::shared_ptr<Wait> wait, pplx::task_options lazyWorker) {
    auto self = std::static_pointer_cast<TimeoutScheduler>(shared_from_this());
    pplx::create_task(
        [self, wait, lazyWorker] {
            if (self->targetOptions_.get_cancellation_token().is_canceled())
                return; // dropping the wait cancels the task
            if (std::chrono::steady_clock::now() < self->deadline_)
                self->poll(wait, lazyWorker);
            else
                wait->reached.set(true);
        },
        lazyWorker);
}
