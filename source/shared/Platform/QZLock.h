// QZLock: the scoped guard through which every QZMutex is taken. It keeps the caller's place in the code;
// while lock timing is traced (trace level 3 and above) it measures each hold from the lock request to the
// release and traces it, together with a slow-hold event for holds of 501 ms or more.
#pragma once

#include "QZMutexBase.h"
#include "SourceLocation.h"

#include <atomic>
#include <chrono>
#include <cstdint>

class QZLock {
public:
    // What a hold of a given length is traced as.
    struct HoldReport {
        long long milliseconds; // whole milliseconds, truncated
        bool slow;              // also traced as a slow hold
    };
    // Holds of this length or longer are slow.
    static constexpr std::chrono::nanoseconds kSlowHold{501'000'000};

    // Guards `mutex`, which must outlive the guard. `wait` true blocks until the lock is held; false makes
    // one try and records its result (see isLocked). Timing starts before the request.
    QZLock(QZMutexBase& mutex, bool wait, SourceLocation location);
    // Releases the lock when held, then traces the hold when timing was on at construction and still is.
    ~QZLock();
    QZLock(const QZLock&) = delete;
    QZLock& operator=(const QZLock&) = delete;

    // Whether this guard holds the mutex.
    bool isLocked() const { return locked_; }
    // After a failed try: one more try. True when the guard holds the mutex (without taking it twice).
    bool retryLock();
    // After a failed try: tries until the mutex is held, `limit` has passed or `*cancel` (may be null) is set,
    // checking the flag at least every 10 ms. True when the guard holds the mutex.
    bool retryLockFor(std::chrono::nanoseconds limit, const std::atomic<bool>* cancel = nullptr);
    // Releases early; nothing when the guard does not hold the mutex. The hold is then traced as not locked.
    void unlock();

    // The trace form of a hold of `span`.
    static HoldReport holdReport(std::chrono::nanoseconds span);

private:
    QZMutexBase& mutex_;
    bool locked_ = false;
    int64_t startTime_ = 0; // steady-clock nanoseconds at construction; 0 when timing was off
    SourceLocation location_;
};
