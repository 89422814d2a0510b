// Platform::QZFileStream: a file on disk as a stream, through an unbuffered POSIX descriptor.
#pragma once

#include "QZFileStreamBase.h"

namespace Platform {

class QZFileStream : public QZFileStreamBase {
public:
    QZFileStream() = default;
    // Closes the file when it is open.
    ~QZFileStream() override;

    // Opens `path` with `mode` "r" (read) or "w" (write; created or truncated) and moves to `offset`.
    // Closes any file open before. False, with the stream closed, when the mode is unknown or the file cannot be
    // opened or positioned.
    bool openFile(const QZFSPath& path, const char* mode, uint64_t offset);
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

private:
    bool fail();

    int fd_ = -1;
    bool writeable_ = false;
    int status_ = 0;
    QZFSPath path_;
};

} // namespace Platform
