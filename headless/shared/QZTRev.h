// QZTRev: the 33-byte revision stamp of a replicated record, all numbers big-endian so that byte order is numeric
// order: id (20) | version (4) | program time (4) | device (4) | kind (1).
// Program time counts whole seconds since 2012-01-01 00:00:00 UTC.
#pragma once

#include "QZDeviceId.h"
#include "QZHash.h"
#include "QZTRevKindAndVersion.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

// System time points: microseconds since 1970-01-01 00:00:00 UTC.
using QZSystemTime = std::chrono::sys_time<std::chrono::microseconds>;

// Day numbers (days since 1970-01-01) of program time: its start 2012-01-01, the last settled day 2069-12-31, and
// the Unix epoch.
inline constexpr std::chrono::sys_days quozel_epoch{std::chrono::days{15340}};
inline constexpr std::chrono::sys_days quozel_cutoff{std::chrono::days{36524}};
inline constexpr std::chrono::sys_days unix_epoch{std::chrono::days{0}};

// Program seconds of `time`, truncated toward zero. A time before 2012 gives 0; one past the 32-bit range
// (after 2148) gives 0xFFFFFFFF.
uint32_t systemTimeToQuozelTime(QZSystemTime time);
// The system time of `seconds` program seconds.
QZSystemTime quozelTimeToSystemTime(uint32_t seconds);

class QZTRev {
public:
    static constexpr size_t kSize = 33;

    // The empty stamp: 33 zero bytes.
    QZTRev() = default;
    // A copy of 33 bytes.
    explicit QZTRev(const uint8_t* bytes) { std::memcpy(bytes_.data(), bytes, kSize); }
    // The id's 20 bytes (the hash's set flag is not looked at) followed by the 13 bytes.
    QZTRev(const QZHash& id, const QZTRevKindAndVersion& kindAndVersion);
    QZTRev(const std::array<uint8_t, QZHash::kSize>& id, const QZTRevKindAndVersion& kindAndVersion);
    // The first stamp of a record: version 1, the current program time, `device` and `kind`.
    QZTRev(const QZHash& id, QZKindCode kind, QZDeviceId device);
    // The same for a numbered record: id bytes 0..3 hold `number` least significant byte first, the rest zero.
    QZTRev(uint32_t number, QZKindCode kind, QZDeviceId device);

    // The stamp of the next change of the same record by `device`: the version advanced by `increment` (never past
    // 0xFFFFFFFF, which stays), a time later than this stamp's, the given device and kind.
    QZTRev next(QZDeviceId device, QZKindCode kind, uint32_t increment) const;

    uint32_t getOrev() const { return getUInt32(20); }
    void setOrev(uint32_t version) { setUInt32(20, version); }
    uint32_t getQuozelTime() const { return getUInt32(24); }
    void setQuozelTime(uint32_t seconds) { setUInt32(24, seconds); }
    QZDeviceId getDeviceId() const { return QZDeviceId(getUInt32(28)); }
    QZKindCode getKindCode() const { return bytes_[32]; }
    void setKindCode(QZKindCode kind) { bytes_[32] = kind; }
    // The id as a hash, set when any of its bytes is nonzero.
    QZHash getHashId() const { return QZHash(getRawId()); }
    std::array<uint8_t, QZHash::kSize> getRawId() const;
    QZTRevKindAndVersion getTRevKindAndVersion() const { return QZTRevKindAndVersion(bytes_.data() + QZHash::kSize); }
    void setTRevKindAndVersion(const QZTRevKindAndVersion& kindAndVersion);
    // The program time as Unix seconds.
    int64_t getUnixTime() const;
    // The program time of the current system time.
    static uint32_t getNewTimeStamp();

    const uint8_t* data() const { return bytes_.data(); }
    // True when all 33 bytes are zero.
    bool empty() const;

    // Equality and order on all 33 bytes: stamps order by id first.
    friend bool operator==(const QZTRev& a, const QZTRev& b) { return a.bytes_ == b.bytes_; }
    friend bool operator<(const QZTRev& a, const QZTRev& b) {
        return std::memcmp(a.bytes_.data(), b.bytes_.data(), kSize) < 0;
    }
    // -1, 0 or 1 comparing the bytes after the id: version, then time, then device, then kind.
    int quickRevisionCompare(const QZTRev& other) const;

    // 66 lowercase hex digits, or with `base64` the 44-character base64 text.
    std::string toString(bool base64 = false) const;
    // "x'" + 66 lowercase hex digits + "'".
    std::string toSQLString() const;
    // id-version-time-device-kind in lowercase hex (40-8-8-8-2 digits).
    std::string toTraceString() const;

private:
    uint32_t getUInt32(size_t offset) const;
    void setUInt32(size_t offset, uint32_t value);

    std::array<uint8_t, kSize> bytes_{};
};

// The shared empty stamp.
extern const QZTRev g_emptyTRev;
