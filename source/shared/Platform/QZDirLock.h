// QZDirLock: scoped holder of the platform's per-thread lock of one folder; released on destruction when held.
#pragma once

#include "QZFSPath.h"

#include <functional>

class QZDirLock {
public:
    explicit QZDirLock(QZFSPath path) : path_(std::move(path)) {}
    ~QZDirLock();
    QZDirLock(const QZDirLock&) = delete;
    QZDirLock& operator=(const QZDirLock&) = delete;

    // Takes the folder lock with these flags (see QZFSPath::lockDir); true when held.
    bool lock(
        bool exclusive, bool cancellable, std::function<void()> cancelAction = [] {});
    bool isHeld() const { return held_; }

private:
    QZFSPath path_;
    bool held_ = false;
    bool exclusive_ = false;
    bool cancellable_ = false;
};
