// The recursive mutex and its main-thread check.
#include "QZMutexBase.h"

#include "QZPlatformBase.h"
#include "SourceLocation.h"
#include "SuppressUpsertWatchDog.h"

namespace {
// The line under which the main-thread check has always been reported.
constexpr int kUIThreadCheckLine = 609;
} // namespace

void QZMutexBase::lock(void*) {
    if (disallowOnUIThread_.load(std::memory_order_relaxed))
        checkForUIThread();
    mutex_.lock();
}

bool QZMutexBase::tryLock(void*) { return mutex_.try_lock(); }

void QZMutexBase::unlock() { mutex_.unlock(); }

bool QZMutexBase::tryLockFor(std::chrono::nanoseconds limit) { return mutex_.try_lock_for(limit); }

void QZMutexBase::checkForUIThread() {
    Platform::QZPlatformBase* platform = Platform::get();
    if (!platform || !platform->isMainThread())
        return;
    if (SuppressUpsertWatchDog::checkWatchDog())
        platform->bugcheck(qzSourceBaseName(__FILE__), kUIThreadCheckLine,
                           "This lock cannot be taken by the UI thread");
}
