// Platform::QZInputStream: a read-only stream over a borrowed standard input stream.
#pragma once

#include "QZFileStreamBase.h"

#include <istream>

namespace Platform {

class QZInputStream : public QZFileStreamBase {
public:
    // `stream` must outlive this wrapper.
    QZInputStream(QZFSPath path, std::istream& stream) : path_(std::move(path)), stream_(stream) {}

    // The input's length, its position kept.
    uint64_t getSize() override;
    // Reads `count` bytes; `gotCount` (required) gets the number extracted. Always true.
    bool read(void* buffer, uint64_t count, uint64_t* gotCount) override;
    // Throws QZException (error code 1): the stream does not write.
    bool write(const void* buffer, uint64_t count) override;
    void close() override {}
    int seek(int64_t offset, SeekType type) override;
    uint64_t getCurrentPosition() override;
    bool isWriteable() override { return false; }
    void flush() override {}
    bool detachLock() override { return true; }
    QZFSPath getFileName() override { return path_; }
    void unlock() override {}

private:
    QZFSPath path_;
    std::istream& stream_;
};

} // namespace Platform
