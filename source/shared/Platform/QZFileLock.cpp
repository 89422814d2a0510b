// Scoped per-thread file lock over the platform's lock table.
#include "QZFileLock.h"

bool QZFileLock::take(bool exclusive) {
    if (!path_.lock(exclusive, true))
        return false;
    if (held_)
        path_.unlock(exclusive_); // a second take replaces the first
    held_ = true;
    exclusive_ = exclusive;
    return true;
}

void QZFileLock::unlock() {
    if (!held_)
        return;
    path_.unlock(exclusive_);
    held_ = false;
}
