// QZMutexBase: the recursive mutex under every QZMutex role of the program. A mutex may be marked as one
// that the main thread must never take; taking it there is reported as a bug (and the lock is still taken).
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

class QZMutexBase {
public:
    QZMutexBase() = default;
    virtual ~QZMutexBase() = default;
    QZMutexBase(const QZMutexBase&) = delete;
    QZMutexBase& operator=(const QZMutexBase&) = delete;

    // Blocks until the calling thread holds the mutex; the same thread may take it again, and every take
    // needs its own unlock. On a mutex marked with setDisallowOnUIThread, runs checkForUIThread first.
    // `unused` carries nothing; callers pass null.
    virtual void lock(void* unused = nullptr);
    // Takes the mutex when it is free or already held by the caller; never blocks. True when taken.
    virtual bool tryLock(void* unused = nullptr);
    // Releases one take of the calling thread.
    virtual void unlock();
    // Like tryLock, waiting at most `limit` for the mutex to become free. True when taken.
    virtual bool tryLockFor(std::chrono::nanoseconds limit);

    // Marks the mutex as one the main thread must not take (checked by lock).
    void setDisallowOnUIThread(bool disallow) { disallowOnUIThread_.store(disallow, std::memory_order_relaxed); }
    // When the caller is the registered main thread and no SuppressUpsertWatchDog scope is open, reports
    // "This lock cannot be taken by the UI thread" through the platform service's bugcheck.
    void checkForUIThread();

    // std::lock_guard and condition variables use these.
    bool try_lock() { return tryLock(); }

private:
    std::recursive_timed_mutex mutex_;
    std::atomic<bool> disallowOnUIThread_{false};
};
