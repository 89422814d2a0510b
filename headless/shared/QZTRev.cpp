// QZTRev: field access, the next stamp of a change, text forms and program-time conversions.
#include "QZTRev.h"

#include "QZBase64.h"

#include <boost/algorithm/hex.hpp>

#include <algorithm>
#include <iterator>

namespace {

constexpr int64_t kUnixSecondsAtEpoch = 1325376000; // 2012-01-01 00:00:00 UTC

void appendHex(std::string& text, const uint8_t* begin, const uint8_t* end) {
    boost::algorithm::hex_lower(begin, end, std::back_inserter(text));
}

} // namespace

const QZTRev g_emptyTRev;

uint32_t systemTimeToQuozelTime(QZSystemTime time) {
    if (time < quozel_epoch)
        return 0;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time - quozel_epoch).count();
    return seconds > int64_t(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(seconds);
}

QZSystemTime quozelTimeToSystemTime(uint32_t seconds) {
    return quozel_epoch + std::chrono::seconds(seconds);
}

QZTRev::QZTRev(const QZHash& id, const QZTRevKindAndVersion& kindAndVersion) : QZTRev(id.bytes(), kindAndVersion) {}

QZTRev::QZTRev(const std::array<uint8_t, QZHash::kSize>& id, const QZTRevKindAndVersion& kindAndVersion) {
    std::copy(id.begin(), id.end(), bytes_.begin());
    setTRevKindAndVersion(kindAndVersion);
}

QZTRev::QZTRev(const QZHash& id, QZKindCode kind, QZDeviceId device) {
    std::copy(id.bytes().begin(), id.bytes().end(), bytes_.begin());
    setOrev(1);
    setQuozelTime(getNewTimeStamp());
    setUInt32(28, device);
    setKindCode(kind);
}

QZTRev::QZTRev(uint32_t number, QZKindCode kind, QZDeviceId device) {
    for (size_t i = 0; i < 4; ++i)
        bytes_[i] = static_cast<uint8_t>(number >> (8 * i));
    setOrev(1);
    setQuozelTime(getNewTimeStamp());
    setUInt32(28, device);
    setKindCode(kind);
}

QZTRev QZTRev::next(QZDeviceId device, QZKindCode kind, uint32_t increment) const {
    QZTRev stamp = *this;
    const uint32_t version = getOrev();
    if (increment != 0 && version != UINT32_MAX)
        stamp.setOrev(version + increment);
    const uint32_t now = getNewTimeStamp();
    stamp.setQuozelTime(now > getQuozelTime() ? now : getQuozelTime() + 1);
    stamp.setUInt32(28, device);
    stamp.setKindCode(kind);
    return stamp;
}

std::array<uint8_t, QZHash::kSize> QZTRev::getRawId() const {
    std::array<uint8_t, QZHash::kSize> id;
    std::copy_n(bytes_.begin(), QZHash::kSize, id.begin());
    return id;
}

void QZTRev::setTRevKindAndVersion(const QZTRevKindAndVersion& kindAndVersion) {
    std::memcpy(bytes_.data() + QZHash::kSize, kindAndVersion.data(), QZTRevKindAndVersion::kSize);
}

int64_t QZTRev::getUnixTime() const {
    return kUnixSecondsAtEpoch + getQuozelTime();
}

uint32_t QZTRev::getNewTimeStamp() {
    return systemTimeToQuozelTime(std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now()));
}

bool QZTRev::empty() const {
    return std::all_of(bytes_.begin(), bytes_.end(), [](uint8_t b) { return b == 0; });
}

int QZTRev::quickRevisionCompare(const QZTRev& other) const {
    int c = std::memcmp(bytes_.data() + QZHash::kSize, other.bytes_.data() + QZHash::kSize, kSize - QZHash::kSize);
    return (c > 0) - (c < 0);
}

std::string QZTRev::toString(bool base64) const {
    if (base64)
        return base64_encode(bytes_.data(), kSize);
    std::string text;
    appendHex(text, bytes_.begin(), bytes_.end());
    return text;
}

std::string QZTRev::toSQLString() const {
    return "x'" + toString(false) + "'";
}

std::string QZTRev::toTraceString() const {
    std::string text;
    const uint8_t* p = bytes_.data();
    appendHex(text, p, p + 20);
    for (size_t offset : {20, 24, 28}) {
        text += '-';
        appendHex(text, p + offset, p + offset + 4);
    }
    text += '-';
    appendHex(text, p + 32, p + 33);
    return text;
}

uint32_t QZTRev::getUInt32(size_t offset) const {
    return uint32_t(bytes_[offset]) << 24 | uint32_t(bytes_[offset + 1]) << 16 | uint32_t(bytes_[offset + 2]) << 8 |
           bytes_[offset + 3];
}

void QZTRev::setUInt32(size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        bytes_[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}
