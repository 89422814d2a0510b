// The entry stream: lazy opening, reads, and seeks by reading forward (minizip has no seek within an entry).
#include "QZZipFileReaderStream.h"

#include "QZException.h"
#include "QZInstrumentationZipFile.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr size_t kSkipChunk = 65536;

} // namespace

QZZipFileReaderStream::QZZipFileReaderStream(QZZipArchiveReader* reader, QZZipArchiveReader::File file)
    : reader_(reader), file_(std::move(file)), status_(reader->status_) {
    QZInstrumentation::ZipFile::Open(file_.name, status_);
}

QZZipFileReaderStream::QZZipFileReaderStream(std::shared_ptr<QZZipArchiveReader> reader, QZZipArchiveReader::File file)
    : QZZipFileReaderStream(reader.get(), std::move(file)) {
    sharedReader_ = std::move(reader);
}

QZZipFileReaderStream::~QZZipFileReaderStream() {
    close();
}

bool QZZipFileReaderStream::ensureOpen() {
    if (!reader_->error() && !reader_->isOpen(file_.position))
        reader_->openFile(file_.position.num_of_file, file_.position.pos_in_zip_directory);
    status_ = reader_->status_;
    if (reader_->error())
        return false;
    if (unztell64(reader_->unzip_) != position_) {
        // Another stream moved or closed the entry since this one used it.
        if (int result = moveTo(position_); result != UNZ_OK) {
            status_ = result;
            QZInstrumentation::ZipFile::ErrorUNZ(result, QZ_SOURCE_LOCATION);
            return false;
        }
    }
    return true;
}

int QZZipFileReaderStream::moveTo(uint64_t target) {
    unzFile unzip = reader_->unzip_;
    uint64_t current = unztell64(unzip);
    if (target < current) {
        int result = unzCloseCurrentFile(unzip);
        if (result != UNZ_OK && result != UNZ_CRCERROR)
            return result;
        if (result = unzOpenCurrentFile(unzip); result != UNZ_OK) {
            reader_->openEntry_ = {QZZipArchiveReader::kNone, QZZipArchiveReader::kNone};
            return result;
        }
        current = 0;
    }
    std::vector<char> scratch;
    while (current < target) {
        scratch.resize(kSkipChunk);
        const int got =
            unzReadCurrentFile(unzip, scratch.data(), unsigned(std::min<uint64_t>(kSkipChunk, target - current)));
        if (got < 0)
            return got;
        if (got == 0)
            return UNZ_BADZIPFILE; // the entry ended before its stored size
        current += unsigned(got);
    }
    return UNZ_OK;
}

bool QZZipFileReaderStream::read(void* buffer, uint64_t count, uint64_t* gotCount) {
    *gotCount = 0;
    if (!ensureOpen())
        return leave(false);
    const int got = unzReadCurrentFile(reader_->unzip_, buffer, unsigned(std::min<uint64_t>(count, INT_MAX)));
    if (got < 0) {
        status_ = got;
        QZInstrumentation::ZipFile::ErrorUNZ(got, QZ_SOURCE_LOCATION);
        return leave(false);
    }
    *gotCount = unsigned(got);
    position_ += unsigned(got);
    return leave(true);
}

bool QZZipFileReaderStream::write(const void*, uint64_t) {
    throw Platform::QZException("QZZipFileReaderStream does not support writes.", Platform::QzExceptionErrorCode{1});
}

void QZZipFileReaderStream::close() {
    position_ = 0;
    if (!reader_->isOpen(file_.position))
        return; // another stream's entry, or none, is open
    status_ = reader_->closeOpenFile();
    leave(0);
}

int QZZipFileReaderStream::seek(int64_t offset, SeekType type) {
    if (!ensureOpen())
        return leave(-1);
    const uint64_t size = file_.uncompressedSize;
    const uint64_t base = type == Begin ? 0 : type == Current ? position_ : size;
    const bool inside = (type == Begin || type == Current || type == End) &&
                        (offset < 0 ? uint64_t(0) - uint64_t(offset) <= base : uint64_t(offset) <= size - base);
    const uint64_t target = base + uint64_t(offset);
    status_ = inside ? moveTo(target) : UNZ_PARAMERROR;
    if (status_ != UNZ_OK) {
        QZInstrumentation::ZipFile::ErrorUNZ(status_, QZ_SOURCE_LOCATION);
        return leave(-1);
    }
    position_ = target;
    return leave(0);
}

uint64_t QZZipFileReaderStream::getCurrentPosition() {
    if (!ensureOpen())
        return leave(uint64_t(-1));
    const ZPOS64_T position = unztell64(reader_->unzip_);
    if (position == ZPOS64_T(-1))
        QZInstrumentation::ZipFile::ErrorUNZ(-1, QZ_SOURCE_LOCATION);
    return leave(uint64_t(position));
}
