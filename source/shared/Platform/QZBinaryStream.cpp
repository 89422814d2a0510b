// The byte layout of record identities: growth of the buffer, the add family and the 32-bit readers.
#include "QZBinaryStream.h"

#include "QZDateTime.h"
#include "QZHash.h"
#include "QZString.h"

#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr uint64_t kMaxCapacity = std::numeric_limits<size_t>::max();

void putUInt32(uint32_t value, uint8_t* out) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

QZBinaryStream::QZBinaryStream(uint64_t initialCapacity) {
    if (initialCapacity)
        reallocate(initialCapacity);
}

QZBinaryStream::QZBinaryStream(const uint8_t* bytes, uint32_t size) {
    if (!bytes || !size)
        return;
    buffer_ = bytes;
    capacity_ = length_ = size;
}

QZBinaryStream::~QZBinaryStream() = default;

void QZBinaryStream::ensureBufferCanTake(uint64_t n) {
    if (!buffer_)
        reallocate(kInitialCapacity);
    if (n > kMaxCapacity - cursor_)
        throw std::bad_alloc();
    if (!owned_)
        reallocate(capacity_); // the borrowed bytes are read-only
    while (!doesBufferHaveLeft(n))
        bumpSize();
}

void QZBinaryStream::bumpSize() {
    if (!capacity_) {
        reallocate(kInitialCapacity);
        return;
    }
    if (capacity_ > kMaxCapacity / 2)
        throw std::bad_alloc();
    reallocate(capacity_ * 2);
}

void QZBinaryStream::reallocate(uint64_t capacity) {
    if (capacity > kMaxCapacity)
        throw std::bad_alloc();
    auto fresh = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity));
    if (length_)
        std::memcpy(fresh.get(), buffer_, static_cast<size_t>(length_));
    owned_ = std::move(fresh);
    buffer_ = owned_.get();
    capacity_ = capacity;
}

void QZBinaryStream::put(const uint8_t* bytes, size_t n) {
    ensureBufferCanTake(n);
    if (n)
        std::memcpy(owned_.get() + cursor_, bytes, n);
    cursor_ += n;
    if (cursor_ > length_)
        length_ = cursor_;
}

void QZBinaryStream::add(unsigned int value) {
    uint8_t bytes[4];
    putUInt32(value, bytes);
    put(bytes, sizeof bytes);
}

void QZBinaryStream::add(int value) {
    add(static_cast<unsigned int>(value));
}

void QZBinaryStream::add(QZDeviceId device) {
    add(static_cast<unsigned int>(static_cast<uint32_t>(device)));
}

void QZBinaryStream::add(float value) {
    add(std::bit_cast<uint32_t>(value));
}

void QZBinaryStream::add(bool value) {
    addBasicType<uint8_t>(value ? 1 : 0);
}

void QZBinaryStream::add(const QZDateTime& value) {
    addBasicType<int64_t>(value.time);
}

void QZBinaryStream::add(const QZHash& hash) {
    if (hash.empty()) {
        addBasicType<uint8_t>(0);
        return;
    }
    uint8_t bytes[1 + QZHash::kSize] = {1};
    std::memcpy(bytes + 1, hash.data(), QZHash::kSize);
    put(bytes, sizeof bytes);
}

void QZBinaryStream::add(const std::string& text) {
    uint8_t prefix[10];
    size_t count = 0;
    uint64_t n = text.size();
    while (n > 128) {
        prefix[count++] = static_cast<uint8_t>(n | 0x80);
        n >>= 7;
    }
    prefix[count++] = static_cast<uint8_t>(n);
    put(prefix, count);
    put(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void QZBinaryStream::add(const QZString& text) {
    add(text.serialize());
}

uint32_t QZBinaryStream::readUInt(bool& ok) {
    ok = length_ - cursor_ >= 4;
    if (!ok)
        return 0;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(buffer_[cursor_ + i]) << (8 * i);
    cursor_ += 4;
    return value;
}

float QZBinaryStream::readFloat(bool& ok) {
    return std::bit_cast<float>(readUInt(ok));
}
