// Platform::QZTimedLockFileStream: a disk stream read under a timed, self-releasing path lock.
#include "QZTimedLockFileStream.h"

#include "QZTimedFileLock.h"

#include <string_view>

namespace Platform {

QZTimedLockFileStream::QZTimedLockFileStream(std::chrono::nanoseconds duration) : duration_(duration) {}

QZTimedLockFileStream::~QZTimedLockFileStream() {
    if (lock_)
        lock_->unlock();
}

bool QZTimedLockFileStream::openFile(const QZFSPath& path, const char* mode, uint64_t offset, bool shareFlag,
                                     bool /*lockFlag*/) {
    if (lock_)
        lock_->unlock();
    lock_.reset();
    // Read only: a writing mode would change the file under a shared lock.
    if (!mode || std::string_view(mode) != "r")
        return false;
    lock_ = std::make_shared<QZTimedFileLock>(path, duration_);
    if (!lock_->lock(false))
        return false;
    if (QZFileStream::openFile(path, mode, offset, shareFlag, false))
        return true;
    lock_->unlock();
    return false;
}

bool QZTimedLockFileStream::read(void* buffer, uint64_t count, uint64_t* gotCount) {
    if (!lock_ || !lock_->lock(true))
        return false;
    return QZFileStream::read(buffer, count, gotCount);
}

bool QZTimedLockFileStream::write(const void* /*buffer*/, uint64_t /*count*/) {
    return false;
}

bool QZTimedLockFileStream::detachLock() {
    return lock_ ? lock_->detach() : false;
}

void QZTimedLockFileStream::unlock() {
    if (lock_)
        lock_->unlock();
}

} // namespace Platform
