// Main-thread announcements of a mutex.
#include "QZMutexWithMainThreadNotification.h"

#include "QZPlatformBase.h"

QZMutexWithMainThreadNotification::QZMutexWithMainThreadNotification(std::function<void(bool)> callback)
    : callback_(std::move(callback)) {}

bool QZMutexWithMainThreadNotification::onMainThread() {
    Platform::QZPlatformBase* platform = Platform::get();
    return platform && platform->isMainThread();
}

void QZMutexWithMainThreadNotification::lock(void* unused) {
    if (onMainThread()) {
        if (mainThreadHoldCount_ == 0 && !notified_) {
            notified_ = true;
            if (callback_)
                callback_(true);
        }
        ++mainThreadHoldCount_;
    }
    QZMutexBase::lock(unused);
}

bool QZMutexWithMainThreadNotification::tryLock(void* unused) {
    const bool taken = QZMutexBase::tryLock(unused);
    if (taken && onMainThread())
        ++mainThreadHoldCount_;
    return taken;
}

bool QZMutexWithMainThreadNotification::tryLockFor(std::chrono::nanoseconds limit) {
    const bool taken = QZMutexBase::tryLockFor(limit);
    if (taken && onMainThread())
        ++mainThreadHoldCount_;
    return taken;
}

void QZMutexWithMainThreadNotification::unlock() {
    if (onMainThread()) {
        if (mainThreadHoldCount_ == 1 && notified_) {
            notified_ = false;
            if (callback_)
                callback_(false);
        }
        --mainThreadHoldCount_;
    }
    QZMutexBase::unlock();
}
