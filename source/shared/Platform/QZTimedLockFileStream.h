// Platform::QZTimedLockFileStream: a read-only disk stream whose shared path lock is dropped after a period
// without reads and taken again by the next read.
#pragma once

#include "QZFileStream.h"

#include <chrono>
#include <memory>

namespace Platform {

class QZTimedFileLock;

class QZTimedLockFileStream : public QZFileStream {
public:
    // A stream whose path lock lasts `duration` past the last read.
    explicit QZTimedLockFileStream(std::chrono::nanoseconds duration);
    // Releases the timed lock, then closes the file.
    ~QZTimedLockFileStream() override;

    // Takes a new timed lock on `path` (replacing any earlier one), then opens the file as QZFileStream::openFile
    // does without a path lock of its own. `lockFlag` is ignored: the timed lock stands for it. False, without
    // opening, when `mode` is not "r", when the lock is refused, or when the file does not open (the lock is then
    // released).
    bool openFile(const QZFSPath& path, const char* mode, uint64_t offset, bool shareFlag = false,
                  bool lockFlag = false) override;
    // Renews the timed lock (or takes it again after it was dropped), then reads. False without a timed lock or
    // when it cannot be taken again.
    bool read(void* buffer, uint64_t count, uint64_t* gotCount) override;
    // Always false: the stream is read-only.
    bool write(const void* buffer, uint64_t count) override;
    // Forgets the timed lock's path lock without releasing it; whether it was exclusive (false).
    bool detachLock() override;
    // Releases the timed lock's path lock, if held.
    void unlock() override;

private:
    const std::chrono::nanoseconds duration_;
    std::shared_ptr<QZTimedFileLock> lock_;
};

} // namespace Platform
