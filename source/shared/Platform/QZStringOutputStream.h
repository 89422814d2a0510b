// Platform::QZStringOutputStream: a write-only stream that builds a text in memory.
#pragma once

#include "QZFileStreamBase.h"

#include <string>

namespace Platform {

class QZStringOutputStream : public QZFileStreamBase {
public:
    explicit QZStringOutputStream(QZFSPath path) : path_(std::move(path)) {}

    uint64_t getSize() override { return text_.size(); }
    // Throws QZException (error code 1): the stream does not read.
    bool read(void* buffer, uint64_t count, uint64_t* gotCount) override;
    // Keeps the text up to the position and appends the bytes; always true.
    bool write(const void* buffer, uint64_t count) override;
    void close() override {}
    // Does nothing; 0.
    int seek(int64_t, SeekType) override { return 0; }
    uint64_t getCurrentPosition() override { return position_; }
    bool isWriteable() override { return true; }
    void flush() override {}
    bool detachLock() override { return true; }
    QZFSPath getFileName() override { return path_; }
    void unlock() override {}
    // Takes the text out; the stream is empty afterwards.
    std::string takeText();

private:
    QZFSPath path_;
    std::string text_;
    uint64_t position_ = 0;
};

} // namespace Platform
