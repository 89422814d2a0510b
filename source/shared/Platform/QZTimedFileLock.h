// Platform::QZTimedFileLock: a path's shared per-thread lock that drops itself once it has not been renewed for a
// given time, checked by one pending timer task on the platform's lazy worker thread.
#pragma once

#include "QZFSPath.h"
#include "QZMutex.h"

#include <chrono>
#include <memory>

namespace Platform {

class QZTimedFileLock : public std::enable_shared_from_this<QZTimedFileLock> {
public:
    // A lock on `path`, not yet taken, dropped after `duration` without renewal. Must be owned by a shared pointer.
    QZTimedFileLock(QZFSPath path, std::chrono::nanoseconds duration);
    QZTimedFileLock(const QZTimedFileLock&) = delete;
    QZTimedFileLock& operator=(const QZTimedFileLock&) = delete;

    // Pushes the expiry to now + duration. Taken already: true. Otherwise takes the path's shared lock (reentrant)
    // and schedules its release; `renewing` marks the lock as taken again after it was dropped (traced). False
    // when the path lock is refused.
    bool lock(bool renewing);
    // Releases the path lock when it is held.
    void unlock();
    // Checks the lock again at `timePoint` (on the lazy worker, or at once when it has passed): re-arms for a
    // later expiry, else drops the lock. Does nothing once this object is gone.
    void scheduleUnlock(std::chrono::steady_clock::time_point timePoint);
    // Forgets the held path lock without releasing it; whether it was exclusive (always false).
    bool detach();

    bool isLocked();
    bool exclusive() const { return exclusive_; }

private:
    void onTimer();

    const QZFSPath path_;
    QZMutex<30> mutex_;
    bool locked_ = false;
    std::chrono::steady_clock::time_point expiry_;
    const std::chrono::nanoseconds duration_;
    const bool exclusive_ = false;
};

} // namespace Platform
