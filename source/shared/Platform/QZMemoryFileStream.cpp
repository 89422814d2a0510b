// The in-memory stream: reads and seeks over an owned buffer.
#include "QZMemoryFileStream.h"

#include "QZException.h"

#include <algorithm>
#include <cstring>

namespace Platform {

QZMemoryFileStream::QZMemoryFileStream(QZFSPath path, std::vector<unsigned char> buffer)
    : path_(std::move(path)), buffer_(std::move(buffer)) {}

bool QZMemoryFileStream::read(void* buffer, uint64_t count, uint64_t* gotCount) {
    const uint64_t n = std::min<uint64_t>(count, buffer_.size() - position_);
    if (buffer && n != 0)
        std::memcpy(buffer, buffer_.data() + position_, n);
    if (gotCount)
        *gotCount = n;
    position_ += n;
    return true;
}

bool QZMemoryFileStream::write(const void*, uint64_t) {
    throw QZException("QZMemoryFileStream does not support writes.", QzExceptionErrorCode{1});
}

int QZMemoryFileStream::seek(int64_t offset, SeekType type) {
    const uint64_t base = type == Begin ? 0 : type == Current ? position_ : buffer_.size();
    position_ = std::min<uint64_t>(base + static_cast<uint64_t>(offset), buffer_.size());
    return 0;
}

} // namespace Platform
