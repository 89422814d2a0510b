// Platform::QZTimedFileLock: a self-releasing shared path lock renewed by use.
#include "QZTimedFileLock.h"

#include "QZInstrumentationRawDecoder.h"
#include "QZLock.h"
#include "QZSpecialContexts.h"

#include <pplx/pplxtasks.h>

namespace Platform {

QZTimedFileLock::QZTimedFileLock(QZFSPath path, std::chrono::nanoseconds duration)
    : path_(std::move(path)), duration_(duration) {}

bool QZTimedFileLock::lock(bool renewing) {
    QZLock guard(mutex_, true, QZ_SOURCE_LOCATION);
    expiry_ = std::chrono::steady_clock::now() + duration_;
    if (locked_)
        return true;
    if (renewing)
        QZInstrumentation::RawDecoder::AcquireExpiredLock(path_.path);
    if (!path_.lock(exclusive_, true))
        return false;
    locked_ = true;
    scheduleUnlock(expiry_);
    return true;
}

void QZTimedFileLock::unlock() {
    QZLock guard(mutex_, true, QZ_SOURCE_LOCATION);
    if (!locked_)
        return;
    path_.unlock(exclusive_);
    locked_ = false;
}

void QZTimedFileLock::scheduleUnlock(std::chrono::steady_clock::time_point timePoint) {
    std::weak_ptr<QZTimedFileLock> weak = weak_from_this();
    pplx::create_task(
        [weak] {
            if (auto self = weak.lock())
                self->onTimer();
        },
        QZSpecialContexts::Timeout(timePoint, QZ_SOURCE_LOCATION, pplx::task_options()));
}

void QZTimedFileLock::onTimer() {
    QZLock guard(mutex_, true, QZ_SOURCE_LOCATION);
    if (!locked_)
        return;
    if (std::chrono::steady_clock::now() < expiry_) {
        scheduleUnlock(expiry_);
        return;
    }
    path_.unlock(exclusive_);
    locked_ = false;
}

bool QZTimedFileLock::detach() {
    QZLock guard(mutex_, true, QZ_SOURCE_LOCATION);
    locked_ = false;
    return exclusive_;
}

bool QZTimedFileLock::isLocked() {
    QZLock guard(mutex_, true, QZ_SOURCE_LOCATION);
    return locked_;
}

} // namespace Platform
