// QZHash: parsing, text forms, generation, content hashing, bucket layout and the companion-id arithmetic.
#include "QZHash.h"

#include "QZBase64.h"
#include "QZPlatformBase.h"
#include "QZString.h"
#include "QZStringUtilEncoding.h"

#include <boost/algorithm/hex.hpp>

#include <algorithm>
#include <iterator>

namespace {

std::string toHex(const std::array<uint8_t, QZHash::kSize>& bytes) {
    std::string text;
    text.reserve(2 * QZHash::kSize);
    boost::algorithm::hex_lower(bytes.begin(), bytes.end(), std::back_inserter(text));
    return text;
}

// The template of bucket-and-device identifiers.
const QZHash& bucketPrefixHash() {
    static const QZHash prefix = QZHash::fromHashString("00000000000000000000000000000000000000BC");
    return prefix;
}

} // namespace

const QZHash g_emptyHash;

QZHash QZHash::fromHashString(const std::string& text, bool allowBase64) {
    QZHash hash;
    if (text.size() == 2 * kSize) {
        for (size_t i = 0; i < kSize; ++i)
            hash.bytes_[i] = hex2byte(text.data() + 2 * i);
        hash.set_ = 1;
    } else if (allowBase64 && !text.empty() && text.size() < 2 * kSize) {
        std::string decoded = base64_decode(text);
        if (decoded.size() == kSize) {
            std::memcpy(hash.bytes_.data(), decoded.data(), kSize);
            hash.set_ = 1;
        }
    }
    return hash;
}

bool QZHash::isValidHashString(const std::string& text) {
    return text.size() == 2 * kSize &&
           std::all_of(text.begin(), text.end(), [](char c) { return QZStringUtil::hexDigitValue(c) >= 0; });
}

uint8_t QZHash::hex2byte(const char* digits) {
    int high = std::max(QZStringUtil::hexDigitValue(digits[0]), 0);
    int low = std::max(QZStringUtil::hexDigitValue(digits[1]), 0);
    return static_cast<uint8_t>(high << 4 | low);
}

QZHash QZHash::generated() {
    QZHash hash;
    hash.generate();
    return hash;
}

void QZHash::generate() {
    Platform::QZPlatformBase* platform = Platform::get();
    std::string guids = platform->generateGUID();
    guids += platform->generateGUID();
    computeFrom(guids);
}

QZHash QZHash::generatedAndBucketized(uint16_t bucket) {
    QZHash hash = generated();
    hash.stampBucket(bucket);
    return hash;
}

QZHash QZHash::computedFrom(const void* data, size_t length) {
    QZHash hash;
    hash.computeFrom(data, length);
    return hash;
}

QZHash QZHash::computedFrom(const std::string& bytes) {
    return computedFrom(bytes.data(), bytes.size());
}

QZHash QZHash::computedFrom(const QZString& text) {
    return computedFrom(text.serialize());
}

void QZHash::computeFrom(const void* data, size_t length) {
    if (Platform::get()->computeHash(data, length, bytes_.data()))
        set_ = 1;
    else
        clear();
}

void QZHash::computeFrom(const std::string& bytes) {
    computeFrom(bytes.data(), bytes.size());
}

QZHash QZHash::computedFromAndBucketized(const void* data, size_t length, uint16_t bucket) {
    QZHash hash;
    hash.computeFromAndBucketize(data, length, bucket);
    return hash;
}

void QZHash::computeFromAndBucketize(const void* data, size_t length, uint16_t bucket) {
    computeFrom(data, length);
    if (set_ == 1)
        stampBucket(bucket);
}

QZHash QZHash::computedFromSimpleFile(const QZFSPath& path) {
    Platform::QZPlatformBase* platform = Platform::get();
    std::unique_ptr<Platform::QZFileStreamBase> stream =
        platform->openFileReaderStreamPtr(path, 0, true, nullptr, false, true);
    QZHash hash;
    if (stream && platform->computeHashOfStream(*stream, hash.bytes_.data(), nullptr))
        hash.updateSetFlag();
    else
        hash.clear();
    return hash;
}

QZHash QZHash::fromBucketAndDeviceId(uint16_t bucket, uint32_t device) {
    QZHash hash = bucketPrefixHash();
    hash.bytes_[0] = static_cast<uint8_t>(bucket >> 4);
    hash.bytes_[1] = static_cast<uint8_t>((bucket & 0xF) << 4);
    for (int i = 0; i < 4; ++i)
        hash.bytes_[14 + i] = static_cast<uint8_t>(device >> (24 - 8 * i));
    return hash;
}

uint32_t QZHash::getDeviceIdFromBucketAndDevice() const {
    uint32_t device = 0;
    for (int i = 0; i < 4; ++i)
        device = device << 8 | bytes_[14 + i];
    return device;
}

QZHash QZHash::getRangeStartForBucket(uint16_t bucket) {
    std::array<uint8_t, kSize> bytes{};
    bytes[0] = static_cast<uint8_t>(bucket >> 4);
    bytes[1] = static_cast<uint8_t>((bucket & 0xF) << 4);
    return QZHash(bytes);
}

QZHash QZHash::getRangeEndForBucket(uint16_t bucket) {
    std::array<uint8_t, kSize> bytes;
    bytes.fill(0xFF);
    bytes[0] = static_cast<uint8_t>(bucket >> 4);
    bytes[1] = static_cast<uint8_t>((bucket & 0xF) << 4 | 0xF);
    return QZHash(bytes.data());
}

const QZHash& QZHash::emptyHash() {
    return g_emptyHash;
}

std::string QZHash::toString(bool base64) const {
    if (empty())
        return {};
    return base64 ? base64_encode(bytes_.data(), kSize) : toHex(bytes_);
}

std::string QZHash::toString(SerializationFlags flags) const {
    const bool base64 = (flags & 2) != 0;
    if (flags & 4)
        return base64 ? base64_encode(bytes_.data(), kSize) : toHex(bytes_);
    if ((flags & 8) && empty())
        return std::string(2 * kSize, '0');
    return toString(base64);
}

std::string QZHash::toSQLString() const {
    return "x'" + toString(false) + "'";
}

QZHash QZHash::onesCompliment() const {
    QZHash hash = *this;
    for (uint8_t& b : hash.bytes_)
        b = static_cast<uint8_t>(~b);
    hash.updateSetFlag();
    return hash;
}

QZHash QZHash::add(uint8_t n) const {
    QZHash hash = *this;
    if (!empty() && n != 0) {
        unsigned carry = n;
        for (size_t i = kSize; i-- > 0;) {
            unsigned old = hash.bytes_[i];
            unsigned sum = old + carry;
            hash.bytes_[i] = static_cast<uint8_t>(sum);
            if (sum < 256 && old != 0)
                break;
            carry = 1;
        }
    }
    hash.updateSetFlag();
    return hash;
}

QZHash QZHash::subtract(uint8_t n) const {
    QZHash hash = *this;
    if (!empty() && n != 0) {
        unsigned borrow = n;
        for (size_t i = kSize; i-- > 0;) {
            unsigned old = hash.bytes_[i];
            hash.bytes_[i] = static_cast<uint8_t>(old - borrow);
            if (old > borrow)
                break;
            borrow = 1;
        }
    }
    hash.updateSetFlag();
    return hash;
}

bool QZHash::isAllZero() const {
    return std::all_of(bytes_.begin(), bytes_.end(), [](uint8_t b) { return b == 0; });
}

void QZHash::stampBucket(uint16_t bucket) {
    bytes_[0] = static_cast<uint8_t>(bucket >> 4);
    bytes_[1] = static_cast<uint8_t>((bucket & 0xF) << 4 | (bytes_[1] & 0xF));
}
