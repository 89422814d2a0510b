// Forward reading of binary JSON heads and payloads, bounded by the end of the input.
#include "BJSonCursor.h"

#include "BJSonReadError.h"

void BJSonCursor::require(size_t n) const {
    if (static_cast<size_t>(end_ - current_) < n)
        throw BJSonReadError(BJSonReadError::UnexpectedEnd);
}

bool BJSonCursor::readHead(BJsonType& type, uint16_t& key) {
    if (current_ >= end_)
        return false;
    const uint8_t b0 = *current_;
    if (!(b0 & 0x80)) {
        key = (b0 >> 4) & 7;
        ++current_;
    } else {
        require(2);
        key = static_cast<uint16_t>(((b0 & 0x70) << 4) | current_[1]);
        current_ += 2;
    }
    type = static_cast<BJsonType>(b0 & 0x0F);
    return true;
}

uint8_t BJSonCursor::readUInt8() {
    require(1);
    return *current_++;
}

uint64_t BJSonCursor::readVarInt() {
    uint64_t value = 0;
    for (unsigned i = 0; i < 10; ++i) {
        require(1);
        const uint8_t b = *current_++;
        value |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80))
            return value;
    }
    throw BJSonReadError(BJSonReadError::VarIntTooLong);
}

std::pair<const uint8_t*, const uint8_t*> BJSonCursor::readCounted() {
    const uint8_t* start = current_;
    const uint64_t count = readVarInt();
    if (static_cast<uint64_t>(end_ - current_) < count) {
        current_ = start;
        throw BJSonReadError(BJSonReadError::UnexpectedEnd);
    }
    const uint8_t* first = current_;
    current_ += count;
    return {first, current_};
}

std::pair<const char*, const char*> BJSonCursor::readString() {
    auto [first, last] = readCounted();
    return {reinterpret_cast<const char*>(first), reinterpret_cast<const char*>(last)};
}

std::pair<const uint8_t*, const uint8_t*> BJSonCursor::readBinary() {
    return readCounted();
}

void BJSonCursor::readHash(QZHash& hash) {
    require(QZHash::kSize);
    hash = QZHash(current_);
    current_ += QZHash::kSize;
}

void BJSonCursor::readTRev(QZTRev& stamp) {
    require(QZTRev::kSize);
    stamp = QZTRev(current_);
    current_ += QZTRev::kSize;
}

uint32_t BJSonCursor::readFixed32() {
    require(4);
    const uint32_t value = static_cast<uint32_t>(current_[0]) | static_cast<uint32_t>(current_[1]) << 8 |
                           static_cast<uint32_t>(current_[2]) << 16 | static_cast<uint32_t>(current_[3]) << 24;
    current_ += 4;
    return value;
}
