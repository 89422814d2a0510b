// QZMutexWithMainThreadNotification: a recursive mutex that tells its owner when the main thread starts to
// need it (before the main thread blocks on it) and when the main thread no longer holds it, so that the
// owner can hurry up the work that holds it.
#pragma once

#include "QZMutexBase.h"

#include <cstdint>
#include <functional>

class QZMutexWithMainThreadNotification : public QZMutexBase {
public:
    // `callback` (may be empty) runs on the main thread: true before its first take blocks, false when it
    // releases its last take.
    explicit QZMutexWithMainThreadNotification(std::function<void(bool)> callback);

    // On the main thread: when it holds no take and has not been announced, calls the callback with true;
    // counts the take; then blocks like QZMutexBase::lock.
    void lock(void* unused = nullptr) override;
    // Tries the mutex; a main-thread take is counted, never announced.
    bool tryLock(void* unused = nullptr) override;
    bool tryLockFor(std::chrono::nanoseconds limit) override;
    // On the main thread: when this ends its last take and it was announced, calls the callback with false.
    // Then releases one take.
    void unlock() override;

private:
    static bool onMainThread();

    std::function<void(bool)> callback_;
    // Touched on the main thread only.
    int32_t mainThreadHoldCount_ = 0;
    bool notified_ = false;
};
