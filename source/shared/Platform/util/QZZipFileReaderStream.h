// QZZipFileReaderStream: one entry of a zip archive as a read-only stream, decompressed as it is read. The entry
// is opened on the first read, seek or position query; the stream's status is the last minizip result of its
// operations, and each of them leaves that status in the reader as well.
#pragma once

#include "QZFileStreamBase.h"
#include "QZZipArchiveReader.h"

#include <memory>

class QZZipFileReaderStream : public Platform::QZFileStreamBase {
public:
    // A stream over `file` of `reader`, which must outlive the stream.
    QZZipFileReaderStream(QZZipArchiveReader* reader, QZZipArchiveReader::File file);
    // A stream over `file` that keeps `reader` alive.
    QZZipFileReaderStream(std::shared_ptr<QZZipArchiveReader> reader, QZZipArchiveReader::File file);
    // Closes the entry when it is the reader's open one.
    ~QZZipFileReaderStream() override;

    int status() override { return status_; }
    uint64_t getSize() override { return file_.uncompressedSize; }
    // Reads up to `count` bytes (at most 2^31 - 1 at once) into `buffer`; `gotCount` is required and receives
    // the number read, 0 at the end of the entry. False, traced, when the entry cannot be opened or read.
    bool read(void* buffer, uint64_t count, uint64_t* gotCount) override;
    // Throws Platform::QZException "QZZipFileReaderStream does not support writes." with code 1.
    bool write(const void* buffer, uint64_t count) override;
    // Closes the entry when it is the reader's open one; a later read starts again from the beginning.
    void close() override;
    // Moves within the entry's decompressed bytes; backwards means decompressing again from the start. 0 when
    // done; -1, traced, for a position outside the entry or when the entry cannot be opened or read.
    int seek(int64_t offset, SeekType type) override;
    // The position in the entry's decompressed bytes; -1 when the entry cannot be opened.
    uint64_t getCurrentPosition() override;
    bool isWriteable() override { return false; }
    void flush() override {}
    // The entry's name as a path.
    QZFSPath getFileName() override { return QZFSPath(file_.name); }
    // An archive entry holds no file lock.
    void unlock() override {}

private:
    // Makes this stream's entry the reader's open one. When another stream's use closed it in between, opens it
    // again and moves back to where this stream stood. False when that fails or the reader is in error.
    bool ensureOpen();
    // Moves the open entry to `target` by reading forward, reopening first when going back; a minizip result.
    int moveTo(uint64_t target);
    // Leaves the stream's status in the reader; returns `result`.
    template <typename T> T leave(T result) {
        reader_->status_ = status_;
        return result;
    }

    std::shared_ptr<QZZipArchiveReader> sharedReader_; // empty when made from a plain pointer
    QZZipArchiveReader* reader_;
    QZZipArchiveReader::File file_;
    int status_;
    bool opened_ = false;
    uint64_t position_ = 0; // where this stream stands in its entry
};
