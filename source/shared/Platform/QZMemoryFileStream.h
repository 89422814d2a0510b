// Platform::QZMemoryFileStream: a read-only stream over a byte buffer it owns, named by a path it only reports.
#pragma once

#include "QZFileStreamBase.h"

#include <cstdint>
#include <vector>

namespace Platform {

class QZMemoryFileStream : public QZFileStreamBase {
public:
    // Takes over `buffer`; `path` is only what getFileName reports.
    QZMemoryFileStream(QZFSPath path, std::vector<unsigned char> buffer);

    uint64_t getSize() override { return buffer_.size(); }
    // Copies up to `count` bytes from the position (none when `buffer` is null) and advances by that many;
    // always true, 0 bytes at the end.
    bool read(void* buffer, uint64_t count, uint64_t* gotCount) override;
    // Throws QZException "QZMemoryFileStream does not support writes." with code 1.
    bool write(const void* buffer, uint64_t count) override;
    void close() override {}
    // Moves the position; a result past the end, or before the start, lands on the end. Returns 0.
    int seek(int64_t offset, SeekType type) override;
    uint64_t getCurrentPosition() override { return position_; }
    bool isWriteable() override { return false; }
    void flush() override {}
    QZFSPath getFileName() override { return path_; }

private:
    QZFSPath path_;
    std::vector<unsigned char> buffer_;
    uint64_t position_ = 0;
};

} // namespace Platform
