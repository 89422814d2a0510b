// Platform::QZFileStream: a file on disk as a stream, through an unbuffered POSIX descriptor with a non-blocking
// system lock, optionally under the program's per-thread path lock.
#pragma once

#include "QZFileStreamBase.h"

namespace Platform {

class QZFileStream : public QZFileStreamBase {
public:
    QZFileStream() = default;
    // Closes the file when it is open and releases its path lock.
    ~QZFileStream() override;

    // Opens `path` with `mode` "r" (read; shared system lock), "r+" (read and write; exclusive) or "w" (write;
    // created with permissions 0644 or truncated once locked; exclusive) and moves to `offset`. With `lockFlag` the
    // path's per-thread lock is taken first in the same mode (reentrant) and kept while the stream lives.
    // `shareFlag` is traced only. Closes any file open before. False, with everything taken released, when the
    // mode is unknown, the path lock or the system lock is refused, or the file cannot be opened, truncated or
    // positioned; each failure writes its FileStream trace event.
    virtual bool openFile(const QZFSPath& path, const char* mode, uint64_t offset, bool shareFlag = false,
                          bool lockFlag = false);
    bool openRead(const QZFSPath& path, uint64_t offset, bool shareFlag, bool lockFlag) {
        return openFile(path, "r", offset, shareFlag, lockFlag);
    }
    bool openReadWrite(const QZFSPath& path, uint64_t offset, bool lockFlag) override {
        return openFile(path, "r+", offset, false, lockFlag);
    }
    bool isOpen() const { return fd_ >= 0; }

    // Negative errno of the last failed operation, else 0.
    int status() override { return status_; }
    // The file's size; 0 when it is not open or cannot be read.
    uint64_t getSize() override;
    bool read(void* buffer, uint64_t count, uint64_t* gotCount) override;
    bool write(const void* buffer, uint64_t count) override;
    void close() override;
    int seek(int64_t offset, SeekType type) override;
    uint64_t getCurrentPosition() override;
    bool isWriteable() override { return fd_ >= 0 && writeable_; }
    // Writes are not buffered: nothing to do.
    void flush() override {}
    QZFSPath getFileName() override { return path_; }
    // Releases the path lock taken by openFile, if any.
    void unlock() override;
    // Forgets the path lock without releasing it; whether it was exclusive.
    bool detachLock() override;

private:
    bool fail();

    int fd_ = -1;
    bool writeable_ = false;
    int status_ = 0;
    QZFSPath path_;
    bool locked_ = false;    // holds the path's per-thread lock
    bool exclusive_ = false; // the mode of that lock
};

} // namespace Platform
