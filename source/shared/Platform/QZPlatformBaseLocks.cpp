// The platform service's per-thread file and folder locks: one in-process table guarded by a recursive mutex.
#include "QZPlatformBase.h"

#include "QZInstrumentationPlatform.h"
#include "QZInstrumentation_base.h"
#include "QZLock.h"

namespace Platform {

namespace {

void* const kNoThread = reinterpret_cast<void*>(~uintptr_t(0));
constexpr int kRetryMs = 100;
constexpr int kFileAttempts = 5;   // attempts of one file lock request
constexpr int kFolderAttempts = 6; // attempts of a folder lock without cancellations
// Rounds that ran cancel actions: a holder that never lets go ends the request too, soon on the main thread.
constexpr int kCancelledRetries = 50;
constexpr int kCancelledRetriesMain = 5;

} // namespace

bool QZPlatformBase::canLockDirectory(const QZFSPath& path, bool exclusive) {
    QZLock guard(lockTableMutex, true, QZ_SOURCE_LOCATION);
    void* me = getCurrentThreadId();
    if (exclusive) {
        for (const auto& [text, entry] : lockTable) {
            if (text == path.path || !QZFSPath(text).isOrIsContainedWithin(path))
                continue;
            if (entry.exclusiveCount <= 0 || entry.owner != me)
                return false;
        }
    }
    for (QZFSPath ancestor = path.getParent(); !ancestor.empty(); ancestor = ancestor.getParent()) {
        auto found = lockTable.find(ancestor.path);
        if (found != lockTable.end() && found->second.exclusiveCount > 0 && found->second.owner != me)
            return false;
        if (ancestor.path == "/")
            break;
    }
    return true;
}

bool QZPlatformBase::lockDirectoryInternal(const QZFSPath& path, bool exclusive, bool cancellable, bool cancelOthers,
                                           const std::function<void()>& cancelAction,
                                           std::list<CancelledLockEntry>& cancelled) {
    const SourceLocation here = QZ_SOURCE_LOCATION;
    QZInstrumentation::Platform::lockDirectoryInternalBegin(path.path, exclusive, cancellable, cancelOthers, here);
    QZInstrumentation::Platform::lockDirectoryInternalScope scope(QZInstrumentation_base::GetEtmThreadId());
    if (path.empty())
        return false;
    QZLock guard(lockTableMutex, true, here);
    void* me = getCurrentThreadId();
    if (me == dirLocksDisabledThread)
        return true;
    auto found = lockTable.find(path.path);
    if (found == lockTable.end()) {
        if (!canLockDirectory(path, exclusive))
            return false;
        FileLockEntry entry;
        entry.owner = exclusive ? me : nullptr;
        entry.exclusiveCount = exclusive ? 1 : 0;
        entry.sharedCount = exclusive ? 0 : 1;
        entry.cancellableOwner = cancellable ? me : nullptr;
        entry.cancelAction = cancelAction;
        entry.location = here;
        entry.lockedAt = here;
        lockTable.emplace(path.path, std::move(entry));
        return true;
    }
    FileLockEntry& entry = found->second;
    if (cancellable)
        return false;
    if (cancelOthers && entry.cancellableOwner && entry.cancellableOwner != me) {
        QZInstrumentation::Platform::lockDirectoryInternalCancelLock(path.path, exclusive, cancellable,
                                                                     entry.cancellableOwner, me, cancelOthers, here);
        cancelled.push_back({entry.cancellableOwner, entry.cancelAction});
        return false;
    }
    if (exclusive) {
        if (!canLockDirectory(path, true) || entry.owner != me)
            return false;
        ++entry.exclusiveCount;
        return true;
    }
    if (entry.exclusiveCount > 0 && (!canLockDirectory(path, false) || entry.owner != me))
        return false;
    ++entry.sharedCount;
    return true;
}

bool QZPlatformBase::lockDirectory(const QZFSPath& path, bool exclusive, bool cancellable,
                                   std::function<void()> cancelAction) {
    const SourceLocation here = QZ_SOURCE_LOCATION;
    if (path.empty()) {
        QZInstrumentation::Platform::lockDirectory(path.path, exclusive, cancellable, 1, here);
        return true;
    }
    if (cancelLockThread.load() == getCurrentThreadId()) {
        QZInstrumentation::Platform::lockDirectory(path.path, exclusive, cancellable, 0, here);
        return false;
    }
    bool locked = false;
    int attempt = 0;
    int cancelledRounds = 0;
    std::list<CancelledLockEntry> list;
    for (;;) {
        locked = lockDirectoryInternal(path, exclusive, cancellable, exclusive, cancelAction, list);
        bool ranCancellations = processCancelledLocks(list, here);
        if (locked)
            break;
        if (ranCancellations) {
            if (++cancelledRounds > (isMainThread() ? kCancelledRetriesMain : kCancelledRetries))
                break;
        } else if (isMainThread() || attempt >= kFolderAttempts - 1) {
            break;
        }
        sleep(kRetryMs);
        list.clear();
        if (!ranCancellations)
            ++attempt;
    }
    QZInstrumentation::Platform::lockDirectory(path.path, exclusive, cancellable, locked, here);
    return locked;
}

bool QZPlatformBase::processCancelledLocks(const std::list<CancelledLockEntry>& cancelled, SourceLocation location) {
    QZInstrumentation::Platform::processCancelledLocksBegin(static_cast<int>(cancelled.size()), location);
    QZInstrumentation::Platform::processCancelledLocksScope scope(QZInstrumentation_base::GetEtmThreadId());
    for (const CancelledLockEntry& entry : cancelled) {
        QZInstrumentation::Platform::setCancelLockThreadId(entry.thread);
        cancelLockThread.store(entry.thread);
        if (entry.cancelAction)
            entry.cancelAction();
        QZInstrumentation::Platform::setCancelLockThreadId(nullptr);
        cancelLockThread.store(nullptr);
    }
    return !cancelled.empty();
}

bool QZPlatformBase::lockFileInternal(const QZFSPath& path, bool exclusive, bool reentrant,
                                      std::list<CancelledLockEntry>& cancelled) {
    const SourceLocation here = QZ_SOURCE_LOCATION;
    QZInstrumentation::Platform::lockFileInternalBegin(path.path, exclusive, reentrant, here);
    QZInstrumentation::Platform::lockFileInternalScope scope(QZInstrumentation_base::GetEtmThreadId());
    const QZFSPath parent = path.getParent();
    void* me = getCurrentThreadId();
    auto lockParent = [&](bool cancelOthers) {
        return parent.empty() || lockDirectoryInternal(parent, false, false, cancelOthers, {}, cancelled);
    };
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0)
            sleep(kRetryMs);
        QZLock guard(lockTableMutex, true, here);
        const char* reason = nullptr;
        auto found = lockTable.find(path.path);
        if (found == lockTable.end()) {
            if (!lockParent(exclusive)) {
                reason = "Could not lock directory";
            } else {
                FileLockEntry entry;
                entry.owner = exclusive ? me : nullptr;
                entry.exclusiveCount = exclusive ? 1 : 0;
                entry.sharedCount = exclusive ? 0 : 1;
                entry.location = here;
                entry.lockedAt = here;
                found = lockTable.emplace(path.path, std::move(entry)).first;
            }
        } else if (exclusive) {
            FileLockEntry& entry = found->second;
            if (entry.owner != me) {
                reason = "Locked by another thread";
            } else if (!reentrant) {
                QZInstrumentation::Platform::lockFileInternalResult(
                    path.path, exclusive, reentrant, 0, entry.exclusiveCount, entry.sharedCount, entry.owner,
                    InternedStringParam(StringParam("Already locked by this thread")));
                return false;
            } else if (!lockParent(true)) {
                reason = "Could not lock parent directory 1";
            } else {
                ++entry.exclusiveCount;
            }
        } else {
            FileLockEntry& entry = found->second;
            if (entry.exclusiveCount > 0 && entry.owner != me)
                reason = "Locked by another thread";
            else if (!lockParent(false))
                reason = entry.exclusiveCount > 0 ? "Could not lock parent directory 2"
                                                  : "Could not lock parent directory 3";
            else
                ++entry.sharedCount;
        }
        if (!reason) {
            const FileLockEntry& entry = found->second;
            QZInstrumentation::Platform::lockFileInternalResult(path.path, exclusive, reentrant, 1,
                                                                entry.exclusiveCount, entry.sharedCount, entry.owner,
                                                                InternedStringParam(StringParam("")));
            return true;
        }
        found = lockTable.find(path.path);
        bool has = found != lockTable.end();
        QZInstrumentation::Platform::lockFileInternalResult(
            path.path, exclusive, reentrant, 0, has ? found->second.exclusiveCount : 0,
            has ? found->second.sharedCount : 0, has ? found->second.owner : nullptr,
            InternedStringParam(StringParam(reason)));
        if (isMainThread() || attempt >= kFileAttempts - 1) {
            QZInstrumentation::Platform::lockFileInternalResult(
                path.path, exclusive, reentrant, 0, has ? found->second.exclusiveCount : 0,
                has ? found->second.sharedCount : 0, has ? found->second.owner : nullptr,
                InternedStringParam(StringParam("Timed out")));
            return false;
        }
    }
}

bool QZPlatformBase::lockFile(const QZFSPath& path, bool exclusive, bool reentrant) {
    const SourceLocation here = QZ_SOURCE_LOCATION;
    if (path.empty() || cancelLockThread.load() == getCurrentThreadId()) {
        QZInstrumentation::Platform::lockFile(path.path, exclusive, 0, here);
        return false;
    }
    bool locked = false;
    std::list<CancelledLockEntry> list;
    const int rounds = isMainThread() ? kCancelledRetriesMain : kCancelledRetries;
    for (int round = 0; round <= rounds; ++round) {
        list.clear();
        locked = lockFileInternal(path, exclusive, reentrant, list);
        if (locked || !processCancelledLocks(list, here))
            break;
    }
    QZInstrumentation::Platform::lockFile(path.path, exclusive, locked, here);
    return locked;
}

void QZPlatformBase::unlockFile(const QZFSPath& path, bool exclusive) {
    const SourceLocation here = QZ_SOURCE_LOCATION;
    QZInstrumentation::Platform::unlockFileBegin(path.path, exclusive, here);
    QZInstrumentation::Platform::unlockFileScope scope(QZInstrumentation_base::GetEtmThreadId());
    if (path.empty())
        return;
    QZLock guard(lockTableMutex, true, here);
    auto found = lockTable.find(path.path);
    if (found == lockTable.end())
        return;
    const QZFSPath parent = path.getParent();
    if (!parent.empty())
        unlockDirectory(parent, false, false);
    FileLockEntry& entry = found->second;
    if (exclusive) {
        --entry.exclusiveCount;
        QZInstrumentation::Platform::unlockFileInternalResult(path.path, exclusive, entry.exclusiveCount,
                                                              entry.sharedCount, entry.owner, here);
        if (entry.exclusiveCount <= 0) {
            entry.exclusiveCount = 0;
            entry.owner = nullptr;
        }
    } else {
        entry.sharedCount = std::max(0, entry.sharedCount - 1);
        QZInstrumentation::Platform::unlockFileInternalResult(path.path, exclusive, entry.exclusiveCount,
                                                              entry.sharedCount, entry.owner, here);
    }
    if (entry.exclusiveCount == 0 && entry.sharedCount == 0)
        lockTable.erase(found);
}

void QZPlatformBase::unlockDirectory(const QZFSPath& path, bool exclusive, bool cancellable) {
    const SourceLocation here = QZ_SOURCE_LOCATION;
    QZInstrumentation::Platform::unlockDirectory(path.path, exclusive, cancellable, here);
    if (path.empty())
        return;
    QZLock guard(lockTableMutex, true, here);
    if (getCurrentThreadId() == dirLocksDisabledThread)
        return;
    auto found = lockTable.find(path.path);
    if (found == lockTable.end())
        return;
    FileLockEntry& entry = found->second;
    if (exclusive) {
        entry.exclusiveCount = std::max(0, entry.exclusiveCount - 1);
        if (entry.exclusiveCount == 0)
            entry.owner = nullptr;
    } else {
        entry.sharedCount = std::max(0, entry.sharedCount - 1);
        if (cancellable)
            entry.cancellableOwner = nullptr;
    }
    if (entry.exclusiveCount == 0 && entry.sharedCount == 0)
        lockTable.erase(found);
}

void* QZPlatformBase::changeLockingThread(const QZFSPath& path, void* thread) {
    if (thread == kNoThread)
        return kNoThread;
    QZLock guard(lockTableMutex, true, QZ_SOURCE_LOCATION);
    auto found = lockTable.find(path.path);
    if (found == lockTable.end())
        return kNoThread;
    void* previous = found->second.owner;
    found->second.owner = thread ? thread : getCurrentThreadId();
    return previous;
}

void QZPlatformBase::disableDirLocksForThread(void* thread) {
    QZLock guard(lockTableMutex, true, QZ_SOURCE_LOCATION);
    dirLocksDisabledThread = thread;
}

std::map<std::string, QZPlatformBase::FileLockEntry> QZPlatformBase::debugGetLocks() {
    QZLock guard(lockTableMutex, true, QZ_SOURCE_LOCATION);
    return std::map<std::string, FileLockEntry>(lockTable.begin(), lockTable.end());
}

} // namespace Platform
