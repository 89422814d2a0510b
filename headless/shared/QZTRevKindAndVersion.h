// QZTRevKindAndVersion: the 13 bytes of a revision stamp after its id, stored on their own where the id is known:
// version (4) | program time (4) | device (4) | kind (1), numbers big-endian.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

// The 8-bit code of a record's kind, carried in the last byte of its revision stamps.
using QZKindCode = uint8_t;

class QZTRevKindAndVersion {
public:
    static constexpr size_t kSize = 13;

    // 13 zero bytes.
    QZTRevKindAndVersion() = default;
    // A copy of 13 bytes.
    explicit QZTRevKindAndVersion(const uint8_t* bytes) { std::memcpy(bytes_.data(), bytes, kSize); }

    const uint8_t* data() const { return bytes_.data(); }
    // True when all 13 bytes are zero.
    bool empty() const;
    void clear() { bytes_.fill(0); }
    // An SQL blob literal: "x'" + 26 lowercase hex digits + "'".
    std::string toSQLString() const;

    friend bool operator==(const QZTRevKindAndVersion&, const QZTRevKindAndVersion&) = default;

private:
    std::array<uint8_t, kSize> bytes_{};
};

// The shared empty kind-and-version.
extern const QZTRevKindAndVersion g_emptyKindAndVersion;
