// QZFileLock: scoped holder of the platform's per-thread lock of one file; released on destruction when held.
#pragma once

#include "QZFSPath.h"

class QZFileLock {
public:
    explicit QZFileLock(QZFSPath path) : path_(std::move(path)) {}
    ~QZFileLock() { unlock(); }
    QZFileLock(const QZFileLock&) = delete;
    QZFileLock& operator=(const QZFileLock&) = delete;

    // Takes the lock shared (reentrant); true when held.
    bool lockShared() { return take(false); }
    // Takes the lock exclusively (reentrant); true when held.
    bool lockExclusive() { return take(true); }
    // Releases a held lock in the mode it was taken.
    void unlock();
    // Forgets the lock without releasing it: the caller owns it from now on.
    void release() { held_ = false; }
    bool isHeld() const { return held_; }

private:
    bool take(bool exclusive);

    QZFSPath path_;
    bool held_ = false;
    bool exclusive_ = false;
};
