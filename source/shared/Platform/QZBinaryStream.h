// QZBinaryStream: a growable byte buffer into which record fields are appended in a fixed little-endian layout.
// Record identities are the hashes of these bytes and are stored in catalogs and compared between devices, so the
// bytes each add writes are a data format and must never change. It also reads 32-bit values back from bytes it
// borrows (face data). A stream belongs to one thread at a time.
#pragma once

#include "QZDeviceId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

class QZDateTime;
class QZHash;
class QZString;

class QZBinaryStream {
public:
    // The capacity a stream without a buffer gets at its first write.
    static constexpr uint64_t kInitialCapacity = 256;

    // A stream with an owned buffer of `initialCapacity` bytes; 0 makes no buffer until the first write.
    explicit QZBinaryStream(uint64_t initialCapacity = 0);
    // A stream over the `size` bytes at `bytes`, borrowed, not copied: they must outlive the stream. Capacity and
    // length are `size`, the cursor is at the start. The borrowed bytes are never written: the first write moves
    // the data into an owned buffer. A null `bytes` or a `size` of 0 gives a stream without a buffer.
    QZBinaryStream(const uint8_t* bytes, uint32_t size);
    ~QZBinaryStream();
    QZBinaryStream(const QZBinaryStream&) = delete;
    QZBinaryStream& operator=(const QZBinaryStream&) = delete;

    // Makes room for `n` bytes at the cursor: a stream without a buffer first gets an owned one of 256 bytes, then
    // the capacity doubles until the cursor's offset plus `n` fits. Throws std::bad_alloc when memory runs out or
    // the size cannot be represented.
    void ensureBufferCanTake(uint64_t n);
    // True when the cursor's offset plus `n` does not exceed the capacity.
    bool doesBufferHaveLeft(uint64_t n) const { return n <= capacity_ - cursor_; }
    // Doubles the capacity (a stream without a buffer gets 256 bytes) into a new owned buffer, keeping the data and
    // the cursor's offset. Throws std::bad_alloc as ensureBufferCanTake does.
    void bumpSize();

    // Each add writes its bytes at the cursor, moves the cursor past them and extends the length to cover them.
    // 4-byte integers.
    void add(unsigned int value);
    void add(int value);
    void add(QZDeviceId device);
    // The 4 bytes of an IEEE 754 single.
    void add(float value);
    // 1 byte, 0 or 1.
    void add(bool value);
    // 8 bytes: the signed milliseconds since 1970; the zone offset is not written.
    void add(const QZDateTime& value);
    // 1 byte 0 for an empty hash; otherwise 1 byte 1 and the 20 hash bytes.
    void add(const QZHash& hash);
    // A length prefix, then the bytes of the text without a terminator. The prefix of n bytes: while n is above
    // 128, a byte of its low 7 bits with the top bit set, then n >>= 7; then n as one byte. So 0 to 128 take one
    // byte (128 is 0x80) and 129 is 0x81 0x01. The loop condition (n > 128, not n >= 128) is part of the stored
    // hashes and must stay.
    void add(const std::string& text);
    // The display string's stored text (QZString::serialize without flags), written as a text.
    void add(const QZString& text);
    // A string literal would silently convert to bool: pass a std::string.
    void add(const char*) = delete;
    // sizeof(T) bytes of an integer (the record kinds write long long and unsigned char).
    template <class T> void addBasicType(T value) {
        static_assert(std::is_integral_v<T>, "addBasicType takes integers");
        auto bits = static_cast<std::make_unsigned_t<T>>(value);
        uint8_t bytes[sizeof(T)];
        for (uint8_t& byte : bytes) {
            byte = static_cast<uint8_t>(bits);
            bits = static_cast<std::make_unsigned_t<T>>(bits >> 8);
        }
        put(bytes, sizeof(T));
    }

    // The next 4 bytes of data as a little-endian unsigned integer or float. When fewer than 4 bytes of data are
    // left after the cursor, `ok` is false, the result 0 and the cursor stays; otherwise `ok` is true and the
    // cursor moves past them.
    uint32_t readUInt(bool& ok);
    float readFloat(bool& ok);

    bool hasBuffer() const { return buffer_ != nullptr; }
    bool ownsBuffer() const { return owned_ != nullptr; }
    // The first byte; null without a buffer. Valid until the next write.
    const uint8_t* buffer() const { return buffer_; }
    uint64_t capacity() const { return capacity_; }
    // The bytes of data held.
    uint64_t length() const { return length_; }
    // The cursor's offset from the first byte.
    uint64_t position() const { return cursor_; }

private:
    // Writes `n` bytes at the cursor (ensuring room first).
    void put(const uint8_t* bytes, size_t n);
    // Replaces the buffer by an owned one of `capacity` bytes holding the data.
    void reallocate(uint64_t capacity);

    // Invariant: cursor_ <= length_ <= capacity_; buffer_ is null exactly when capacity_ is 0.
    std::unique_ptr<uint8_t[]> owned_; // the buffer when the stream allocated it
    const uint8_t* buffer_ = nullptr;  // owned_ or the borrowed bytes
    uint64_t capacity_ = 0;
    uint64_t length_ = 0;
    uint64_t cursor_ = 0;
};
