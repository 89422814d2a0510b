// Platform::QZMemoryFileStream: a read-only stream over a byte buffer it owns.
#pragma once

#include "QZFileStreamBase.h"

#include <vector>

namespace Platform {

class QZMemoryFileStream : public QZFileStreamBase {
public:
    // `path` is only reported by getFileName.
    QZMemoryFileStream(QZFSPath path, std::vector<unsigned char> buffer)
        : path_(std::move(path)), buffer_(std::move(buffer)) {}

    uint64_t getSize() override { return buffer_.size(); }
    // Up to `count` bytes from the position (none at the end); always true. `buffer` may be null to skip.
    bool read(void* buffer, uint64_t count, uint64_t* gotCount) override;
    // Throws QZException (error code 1): the stream does not write.
    bool write(const void* buffer, uint64_t count) override;
    void close() override {}
    // Moves from the start, the position or the end; a result outside the buffer lands on its end. 0.
    int seek(int64_t offset, SeekType type) override;
    uint64_t getCurrentPosition() override { return position_; }
    bool isWriteable() override { return false; }
    void flush() override {}
    bool detachLock() override { return true; }
    QZFSPath getFileName() override { return path_; }
    void unlock() override {}

private:
    QZFSPath path_;
    std::vector<unsigned char> buffer_;
    uint64_t position_ = 0;
};

} // namespace Platform
