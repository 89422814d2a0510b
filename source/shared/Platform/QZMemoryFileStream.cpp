// Read-only stream over an owned byte buffer.
#include "QZMemoryFileStream.h"

#include "QZException.h"

#include <algorithm>
#include <cstring>

namespace Platform {

bool QZMemoryFileStream::read(void* buffer, uint64_t count, uint64_t* gotCount) {
    uint64_t n = std::min<uint64_t>(count, buffer_.size() - position_);
    if (buffer && n > 0)
        std::memcpy(buffer, buffer_.data() + position_, n);
    if (gotCount)
        *gotCount = n;
    position_ += n;
    return true;
}

bool QZMemoryFileStream::write(const void*, uint64_t) {
    throw QZException("QZMemoryFileStream does not support writes.", QzExceptionErrorCode(1), QZ_SOURCE_LOCATION);
}

int QZMemoryFileStream::seek(int64_t offset, SeekType type) {
    uint64_t base = type == Begin ? 0 : type == Current ? position_ : buffer_.size();
    uint64_t target = base + static_cast<uint64_t>(offset); // before the start wraps past the end
    position_ = std::min<uint64_t>(target, buffer_.size());
    return 0;
}

} // namespace Platform
