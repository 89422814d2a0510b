// QZHash: the 20-byte identity of records, file contents, device links and well-known folders.
// Content hashes are SHA-1 digests; generated identifiers are the SHA-1 of two fresh GUID texts.
// The first 12 bits of an identifier are its bucket (0..4095).
#pragma once

#include "QZSerializationFlags.h"

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <string>

class QZFSPath;
class QZString;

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
    explicit QZHash(const std::array<uint8_t, kSize>& bytes) : bytes_(bytes) { updateSetFlag(); }

    // Parses 40 hex digits (not validated: a non-digit reads as 0), or with `allowBase64` the base64 text of
    // exactly 20 bytes. Any other text gives the empty hash.
    static QZHash fromHashString(const std::string& text, bool allowBase64 = false);
    // True when `text` is exactly 40 characters, each 0-9, a-f or A-F.
    static bool isValidHashString(const std::string& text);
    // The byte of the two hex digits at `digits`; a character that is no hex digit counts as 0.
    static uint8_t hex2byte(const char* digits);

    // A fresh identifier: the SHA-1 of two new GUID texts. Throws what the platform throws when no GUID can be made.
    static QZHash generated();
    void generate();
    // A fresh identifier with `bucket` stamped into its first 12 bits.
    static QZHash generatedAndBucketized(uint16_t bucket);

    // SHA-1 of `length` bytes (any size); the empty hash when the platform cannot hash.
    static QZHash computedFrom(const void* data, size_t length);
    static QZHash computedFrom(const std::string& bytes);
    // SHA-1 of the display string's stored form (its translated text, QZString::serialize).
    static QZHash computedFrom(const QZString& text);
    void computeFrom(const void* data, size_t length);
    void computeFrom(const std::string& bytes);
    // SHA-1 of the bytes with `bucket` stamped in; the empty hash when the platform cannot hash.
    static QZHash computedFromAndBucketized(const void* data, size_t length, uint16_t bucket);
    void computeFromAndBucketize(const void* data, size_t length, uint16_t bucket);
    // SHA-1 of a whole file's content; the empty hash when the file cannot be opened or read, or is empty.
    static QZHash computedFromSimpleFile(const QZFSPath& path);

    // The identity of a device's link to a bucket: bucket in the first 12 bits, the device big-endian in
    // bytes 14..17, 0xBC in byte 19.
    static QZHash fromBucketAndDeviceId(uint16_t bucket, uint32_t device);
    // The device of a bucket-and-device identifier: bytes 14..17 read big-endian.
    uint32_t getDeviceIdFromBucketAndDevice() const;
    // The smallest and the largest hash whose first 12 bits are `bucket`.
    static QZHash getRangeStartForBucket(uint16_t bucket);
    static QZHash getRangeEndForBucket(uint16_t bucket);
    // The shared empty hash.
    static const QZHash& emptyHash();

    // The 20 bytes, most significant first.
    const uint8_t* data() const { return bytes_.data(); }
    const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

    // Empty when not set, or when all 20 bytes are zero.
    bool empty() const { return set_ != 1 || isAllZero(); }
    void clear() {
        bytes_.fill(0);
        set_ = 0;
    }

    // "" for an empty hash; otherwise 40 lowercase hex digits, or with `base64` the 28-character base64 text.
    std::string toString(bool base64 = false) const;
    std::string toBase64String() const { return toString(true); }
    // Reads three bits: 4 ignores emptiness (hex, or base64 with 2); else 8 gives 40 zeros for an empty hash;
    // else toString(bit 2).
    std::string toString(SerializationFlags flags) const;
    // Other argument types would silently pick the bool form: callers pass bool or SerializationFlags(bits).
    template <typename T> std::string toString(T) const = delete;
    // An SQL blob literal: "x'" + hex digits + "'"; "x''" for an empty hash.
    std::string toSQLString() const;

    // Every bit inverted; set when any resulting byte is nonzero.
    QZHash onesCompliment() const;
    // Related identifiers: a medium's companion records are subtract(type) of its identifier and add(1) maps the
    // first companion back. Both use the stored carry rules (a zero byte carries on add; a byte equal to the
    // borrow borrows on subtract); an empty hash and n = 0 leave the bytes unchanged.
    QZHash add(uint8_t n) const;
    QZHash subtract(uint8_t n) const;

    // Equality and order look at the 20 bytes only.
    friend bool operator==(const QZHash& a, const QZHash& b) { return a.bytes_ == b.bytes_; }
    friend std::strong_ordering operator<=>(const QZHash& a, const QZHash& b) {
        int c = std::memcmp(a.bytes_.data(), b.bytes_.data(), kSize);
        return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

private:
    bool isAllZero() const;
    void updateSetFlag() { set_ = isAllZero() ? 0 : 1; }
    void stampBucket(uint16_t bucket);

    std::array<uint8_t, kSize> bytes_{};
    uint8_t set_ = 0; // 1 when the value was set
};

// The shared empty hash.
extern const QZHash g_emptyHash;
