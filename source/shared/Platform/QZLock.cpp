// The lock guard and its hold timing.
#include "QZLock.h"

#include "QZInstrumentationApp.h"

#include <algorithm>

namespace {

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How often a bounded retry looks at its cancel flag.
constexpr std::chrono::nanoseconds kRetrySlice = std::chrono::milliseconds(10);

} // namespace

QZLock::QZLock(QZMutexBase& mutex, bool wait, SourceLocation location)
    : mutex_(mutex), location_(std::move(location)) {
    if (QZInstrumentation::App::IsTraceEnabledStopWatchInfo())
        startTime_ = steadyNanoseconds();
    if (wait) {
        mutex_.lock(nullptr);
        locked_ = true;
    } else {
        locked_ = mutex_.tryLock(nullptr);
    }
}

QZLock::~QZLock() {
    const bool wasLocked = locked_;
    unlock();
    if (startTime_ == 0 || !QZInstrumentation::App::IsTraceEnabledStopWatchInfo())
        return;
    const HoldReport report = holdReport(std::chrono::nanoseconds(steadyNanoseconds() - startTime_));
    QZInstrumentation::App::MutexLockTime(wasLocked ? 1 : 0, report.milliseconds, location_);
    if (report.slow)
        QZInstrumentation::App::SlowMutexLockTime(wasLocked ? 1 : 0, report.milliseconds, location_);
}

bool QZLock::retryLock() {
    if (!locked_)
        locked_ = mutex_.tryLock(nullptr);
    return locked_;
}

bool QZLock::retryLockFor(std::chrono::nanoseconds limit, const std::atomic<bool>* cancel) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!locked_) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            break;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero()) {
            locked_ = mutex_.tryLock(nullptr);
            break;
        }
        locked_ = mutex_.tryLockFor(std::min<std::chrono::nanoseconds>(left, kRetrySlice));
    }
    return locked_;
}

void QZLock::unlock() {
    if (!locked_)
        return;
    locked_ = false;
    mutex_.unlock();
}

QZLock::HoldReport QZLock::holdReport(std::chrono::nanoseconds span) {
    return {std::chrono::duration_cast<std::chrono::milliseconds>(span).count(), span >= kSlowHold};
}
