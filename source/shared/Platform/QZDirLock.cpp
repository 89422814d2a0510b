// Scoped per-thread folder lock over the platform's lock table.
#include "QZDirLock.h"

QZDirLock::~QZDirLock() {
    if (held_)
        path_.unlockDir(exclusive_, cancellable_);
}

bool QZDirLock::lock(bool exclusive, bool cancellable, std::function<void()> cancelAction) {
    if (held_)
        return false; // one lock per holder
    if (!path_.lockDir(exclusive, cancellable, std::move(cancelAction)))
        return false;
    held_ = true;
    exclusive_ = exclusive;
    cancellable_ = cancellable;
    return true;
}
