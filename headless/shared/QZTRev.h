// QZTRev: the 33-byte revision stamp of a replicated record, all numbers big-endian:
// id (20) | version (4) | program time (4) | device (4) | kind (1).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

class QZTRev {
public:
    static constexpr size_t kSize = 33;

    // The empty stamp: 33 zero bytes.
    QZTRev() = default;
    // A copy of 33 bytes.
    explicit QZTRev(const uint8_t* bytes) { std::memcpy(bytes_.data(), bytes, kSize); }

    const uint8_t* data() const { return bytes_.data(); }
    bool empty() const {
        for (uint8_t b : bytes_)
            if (b)
                return false;
        return true;
    }

    friend bool operator==(const QZTRev& a, const QZTRev& b) { return a.bytes_ == b.bytes_; }
    friend bool operator<(const QZTRev& a, const QZTRev& b) {
        return std::memcmp(a.bytes_.data(), b.bytes_.data(), kSize) < 0;
    }

private:
    std::array<uint8_t, kSize> bytes_{};
};
