// Read-only stream over a standard input stream.
#include "QZInputStream.h"

#include "QZException.h"

namespace Platform {

uint64_t QZInputStream::getSize() {
    std::streampos position = stream_.tellg();
    stream_.seekg(0, std::ios::end);
    std::streampos end = stream_.tellg();
    stream_.seekg(position);
    return end < 0 ? 0 : static_cast<uint64_t>(end);
}

bool QZInputStream::read(void* buffer, uint64_t count, uint64_t* gotCount) {
    stream_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
    *gotCount = stream_.fail() || stream_.bad() ? static_cast<uint64_t>(stream_.gcount()) : count;
    if (stream_.eof())
        stream_.clear(); // the end is not an error: the next read answers 0 bytes, seeks still work
    return true;
}

bool QZInputStream::write(const void*, uint64_t) {
    throw QZException("QZInputStream does not support writes.", QzExceptionErrorCode(1), QZ_SOURCE_LOCATION);
}

int QZInputStream::seek(int64_t offset, SeekType type) {
    std::ios::seekdir origin = type == Begin ? std::ios::beg : type == Current ? std::ios::cur : std::ios::end;
    stream_.seekg(offset, origin);
    return 0;
}

uint64_t QZInputStream::getCurrentPosition() {
    std::streampos position = stream_.tellg();
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

} // namespace Platform
