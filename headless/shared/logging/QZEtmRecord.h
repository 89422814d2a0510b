// QZEtmRecord: assembles one event-trace record in a small buffer and appends it to the trace file in as few
// writes as possible. Fixed-width numbers are little-endian; varints are unsigned base-128, least significant
// group first. The caller holds the trace file's mutex, so the stream's own lock is skipped.
#pragma once

#include "StringParam.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

class QZEtmRecord {
public:
    // The longest text or document a record holds: its length is a 32-bit varint.
    static constexpr size_t kMaxLength = UINT32_MAX;

    // Writes to `file`; a null file drops every byte (the trace is off).
    explicit QZEtmRecord(FILE* file) : file_(file) {}
    ~QZEtmRecord() { end(); }
    QZEtmRecord(const QZEtmRecord&) = delete;
    QZEtmRecord& operator=(const QZEtmRecord&) = delete;

    void u8(uint8_t value) {
        reserve(1);
        buffer_[used_++] = value;
    }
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
        reserve(10);
        while (value >= 0x80) {
            buffer_[used_++] = uint8_t(value | 0x80);
            value >>= 7;
        }
        buffer_[used_++] = uint8_t(value);
    }
    void bytes(const void* data, size_t length) {
        if (length > sizeof buffer_ - used_) {
            end();
            if (file_ && length)
                ::fwrite_unlocked(data, 1, length, file_);
            return;
        }
        std::memcpy(buffer_ + used_, data, length);
        used_ += length;
    }
    // The text's length as a varint, then its bytes; a NUL-terminated text is measured. A text longer than a
    // 32-bit length can hold is refused and written as the empty text.
    void string(const StringParam& text) {
        std::string_view view = text.view();
        if (view.size() > kMaxLength)
            view = "";
        varint(uint32_t(view.size()));
        bytes(view.data(), view.size());
    }
    // The size as a varint, then the bytes; a document longer than a 32-bit size is written empty.
    void bjson(std::span<const uint8_t> encoded) {
        if (encoded.size() > kMaxLength)
            encoded = encoded.first(0);
        varint(uint32_t(encoded.size()));
        bytes(encoded.data(), encoded.size());
    }
    // Hands what is buffered to the file.
    void end() {
        if (used_ && file_)
            ::fwrite_unlocked(buffer_, 1, used_, file_);
        used_ = 0;
    }

private:
    void reserve(size_t n) {
        if (used_ + n > sizeof buffer_)
            end();
    }
    void fixed(uint64_t value, size_t width) {
        reserve(width);
        for (size_t i = 0; i < width; ++i)
            buffer_[used_++] = uint8_t(value >> (8 * i));
    }

    FILE* file_;
    size_t used_ = 0;
    uint8_t buffer_[256];
};
