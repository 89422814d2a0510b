// Write-only stream into a text.
#include "QZStringOutputStream.h"

#include "QZException.h"

namespace Platform {

bool QZStringOutputStream::read(void*, uint64_t, uint64_t*) {
    throw QZException("QZStringOutputStream does not support reads.", QzExceptionErrorCode(1), QZ_SOURCE_LOCATION);
}

bool QZStringOutputStream::write(const void* buffer, uint64_t count) {
    text_.resize(position_);
    text_.append(static_cast<const char*>(buffer), count);
    position_ += count;
    return true;
}

std::string QZStringOutputStream::takeText() {
    std::string text = std::move(text_);
    text_.clear();
    position_ = 0;
    return text;
}

} // namespace Platform
