// QZEtmRecord: assembles one event-trace record in memory and appends it to the trace file with one write, so
// that a record reaches the file whole or not at all. Fixed-width numbers are little-endian; varints are
// unsigned base-128, least significant group first. The caller holds the trace file's mutex, so the stream's
// own lock is skipped.
#pragma once

#include "StringParam.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

class QZEtmRecord {
public:
    // Writes to `file`; a null file drops every byte (the trace is off).
    explicit QZEtmRecord(FILE* file) : file_(file) {}
    // Writes what is still unwritten (end()).
    ~QZEtmRecord() { end(); }
    QZEtmRecord(const QZEtmRecord&) = delete;
    QZEtmRecord& operator=(const QZEtmRecord&) = delete;

    void u8(uint8_t value) { *reserve(1) = value; }
    void u16(uint16_t value) { fixed(value, 2); }
    void u32(uint32_t value) { fixed(value, 4); }
    void i32(int32_t value) { fixed(uint32_t(value), 4); }
    void i64(int64_t value) { fixed(uint64_t(value), 8); }
    void f32(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        fixed(bits, 4);
    }
    // 1 to 10 bytes; a 32-bit pattern takes at most 5.
    void varint(uint64_t value) {
        uint8_t* out = reserve(10);
        size_t n = 0;
        while (value >= 0x80) {
            out[n++] = uint8_t(value | 0x80);
            value >>= 7;
        }
        out[n++] = uint8_t(value);
        used_ -= 10 - n;
    }
    void bytes(const void* data, size_t length) {
        if (length)
            std::memcpy(reserve(length), data, length);
    }
    // The text's length as a varint, then its bytes; a NUL-terminated text is measured. A text of 2^32 bytes or
    // more has no 32-bit length: it refuses the whole record.
    void string(const StringParam& text) {
        const std::string_view view = text.view();
        sized(view.data(), view.size());
    }
    // The size as a varint, then the bytes; 2^32 bytes or more refuse the record, as for string().
    void bjson(std::span<const uint8_t> encoded) { sized(encoded.data(), encoded.size()); }

    // Appends the record to the file in one write and starts an empty one. Returns true when a whole record was
    // written; false for a null file, an empty or refused record, or a failed write, which stops the trace
    // (QZInstrumentation_base::StopOnWriteFailure).
    bool end();

private:
    static constexpr size_t kInline = 256;

    uint8_t* reserve(size_t n) {
        if (n > capacity_ - used_)
            grow(n);
        uint8_t* out = data_ + used_;
        used_ += n;
        return out;
    }
    void grow(size_t n);
    void fixed(uint64_t value, size_t width) {
        uint8_t* out = reserve(width);
        for (size_t i = 0; i < width; ++i)
            out[i] = uint8_t(value >> (8 * i));
    }
    void sized(const void* data, size_t length) {
        if (length > UINT32_MAX) {
            refused_ = true;
            return;
        }
        varint(length);
        bytes(data, length);
    }

    FILE* file_;
    bool refused_ = false;
    size_t used_ = 0;
    size_t capacity_ = kInline;
    uint8_t* data_ = inline_;
    std::vector<uint8_t> heap_; // a record larger than the inline buffer
    uint8_t inline_[kInline];
};
