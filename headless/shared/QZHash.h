// QZHash: the 20-byte identity of records, file contents, device links and well-known folders.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>

class QZHash {
public:
    static constexpr size_t kSize = 20;

    // The empty hash: 20 zero bytes, not set.
    QZHash() = default;
    // Copies 20 bytes and marks the hash set; a null pointer gives the empty hash.
    explicit QZHash(const uint8_t* bytes) {
        if (bytes) {
            std::memcpy(bytes_.data(), bytes, kSize);
            set_ = 1;
        }
    }
    // Copies the bytes; set when any byte is nonzero.
    explicit QZHash(const std::array<uint8_t, kSize>& bytes) : bytes_(bytes) {
        for (uint8_t b : bytes_)
            if (b) {
                set_ = 1;
                break;
            }
    }

    // The 20 bytes, most significant first.
    const uint8_t* data() const { return bytes_.data(); }
    const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

    // Empty when not set, or when all 20 bytes are zero.
    bool empty() const {
        if (set_ != 1)
            return true;
        for (uint8_t b : bytes_)
            if (b)
                return false;
        return true;
    }
    void clear() {
        bytes_.fill(0);
        set_ = 0;
    }

    // Equality and order look at the 20 bytes only.
    friend bool operator==(const QZHash& a, const QZHash& b) { return a.bytes_ == b.bytes_; }
    friend std::strong_ordering operator<=>(const QZHash& a, const QZHash& b) {
        int c = std::memcmp(a.bytes_.data(), b.bytes_.data(), kSize);
        return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

private:
    std::array<uint8_t, kSize> bytes_{};
    uint8_t set_ = 0; // 1 when the value was set
};
