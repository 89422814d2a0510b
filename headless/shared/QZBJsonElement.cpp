// Element lengths and typed readers of binary JSON, every read bounded by the document's end.
#include "QZBJsonElement.h"

#include "QZBJsonBugcheck.h"
#include "QZBJsonCheckedScopedIterator.h"
#include "QZBJsonIteratorBase.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// A string or binary element of this length or more is refused.
constexpr uint64_t kMaxCountedLength = 0x7FFFFFFE;

// Smallest magnitude that rounds to infinity as a float: FLT_MAX plus half a unit in its last place.
constexpr double kFloatOverflow = 0x1.ffffffp127;

bool isUnsignedKind(BJsonType t) {
    return t == BJsonType::Zero || t == BJsonType::One || t == BJsonType::UInt8 || t == BJsonType::VarUInt ||
           t == BJsonType::Fixed32;
}

} // namespace

QZBJsonElement::VarInt QZBJsonElement::decodeVarInt(const uint8_t* p, const uint8_t* end, uint64_t& value,
                                                    size_t& count) {
    uint64_t v = 0;
    for (size_t i = 0; i < 10; ++i) {
        if (p + i >= end) {
            value = v;
            count = i;
            return VarInt::Cut;
        }
        uint8_t b = p[i];
        v |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) {
            value = v;
            count = i + 1;
            return VarInt::Ok;
        }
    }
    value = v;
    count = 10;
    return VarInt::TooLong;
}

uint64_t QZBJsonElement::readVarInt(const uint8_t* p, const uint8_t* end, size_t& count) {
    uint64_t value = 0;
    switch (decodeVarInt(p, end, value, count)) {
    case VarInt::Ok:
        break;
    case VarInt::Cut:
        bjson_bugcheck("readVarInt: varInt past end");
        break;
    case VarInt::TooLong:
        bjson_bugcheck("readVarInt: More than 10 bytes in a varInt");
        break;
    }
    return value;
}

uint32_t QZBJsonElement::readVarInt32(const uint8_t* p, const uint8_t* end, size_t& count) {
    return static_cast<uint32_t>(readVarInt(p, end, count));
}

float QZBJsonElement::narrowToFloat(double value) {
    if (value >= kFloatOverflow)
        return HUGE_VALF;
    if (value <= -kFloatOverflow)
        return -HUGE_VALF;
    return static_cast<float>(value);
}

size_t QZBJsonElement::measureVariable(size_t h) const {
    if (h > static_cast<size_t>(end_ - p_))
        return kPastEnd;
    if (!isCounted()) {
        // Only the number's byte count matters here.
        const uint8_t* q = p_ + h;
        const size_t limit = std::min<size_t>(10, static_cast<size_t>(end_ - q));
        for (size_t i = 0; i < limit; ++i)
            if (!(q[i] & 0x80))
                return h + i + 1;
        if (limit == 10)
            bjson_bugcheck("varIntLength: More than 10 bytes in a varInt");
        return kPastEnd;
    }
    uint64_t value;
    size_t n;
    switch (decodeVarInt(p_ + h, end_, value, n)) {
    case VarInt::Ok:
        break;
    case VarInt::Cut:
        return kPastEnd;
    case VarInt::TooLong:
        bjson_bugcheck("varIntLength: More than 10 bytes in a varInt");
        return kPastEnd;
    }
    if (value >= kMaxCountedLength || h + n + value >= kMaxCountedLength) {
        bjson_bugcheck("length: binary/string array length invalid");
        return kPastEnd;
    }
    return h + n + static_cast<size_t>(value);
}

uint64_t QZBJsonElement::scalarBits() const {
    const BJsonType t = type();
    const size_t left = p_ < end_ ? static_cast<size_t>(end_ - p_) : 0;
    const size_t h = headLength();
    switch (t) {
    case BJsonType::Zero:
        return 0;
    case BJsonType::One:
        return 1;
    case BJsonType::UInt8:
        if (h + 1 <= left)
            return p_[h];
        break;
    case BJsonType::Fixed32:
        if (h + 4 <= left)
            return static_cast<uint64_t>(p_[h]) | static_cast<uint64_t>(p_[h + 1]) << 8 |
                   static_cast<uint64_t>(p_[h + 2]) << 16 | static_cast<uint64_t>(p_[h + 3]) << 24;
        break;
    case BJsonType::VarUInt:
    case BJsonType::VarNegInt:
    case BJsonType::Float:
    case BJsonType::Double:
        if (h < left) {
            size_t n;
            return readVarInt(p_ + h, end_, n);
        }
        break;
    default:
        return 0;
    }
    bjson_bugcheck("element: payload past end");
    return 0;
}

uint8_t QZBJsonElement::asUint8() const {
    return isUnsignedKind(type()) ? static_cast<uint8_t>(scalarBits()) : 0;
}

uint32_t QZBJsonElement::asUint32() const {
    return isUnsignedKind(type()) ? static_cast<uint32_t>(scalarBits()) : 0;
}

uint64_t QZBJsonElement::asUint64() const {
    return isUnsignedKind(type()) ? scalarBits() : 0;
}

int32_t QZBJsonElement::asInt32() const {
    const BJsonType t = type();
    if (isUnsignedKind(t))
        return static_cast<int32_t>(static_cast<uint32_t>(scalarBits()));
    if (t == BJsonType::VarNegInt)
        return static_cast<int32_t>(~static_cast<uint32_t>(scalarBits()));
    return 0;
}

int64_t QZBJsonElement::asInt64() const {
    const BJsonType t = type();
    if (isUnsignedKind(t))
        return static_cast<int64_t>(scalarBits());
    if (t == BJsonType::VarNegInt)
        return static_cast<int64_t>(~scalarBits());
    return 0;
}

float QZBJsonElement::asFloat() const {
    const BJsonType t = type();
    if (isUnsignedKind(t))
        return static_cast<float>(scalarBits());
    if (t == BJsonType::Float)
        return std::bit_cast<float>(static_cast<uint32_t>(scalarBits()));
    if (t == BJsonType::Double)
        return narrowToFloat(std::bit_cast<double>(scalarBits()));
    return 0;
}

double QZBJsonElement::asDouble() const {
    const BJsonType t = type();
    if (isUnsignedKind(t))
        return static_cast<double>(scalarBits());
    if (t == BJsonType::Float)
        return std::bit_cast<float>(static_cast<uint32_t>(scalarBits()));
    if (t == BJsonType::Double)
        return std::bit_cast<double>(scalarBits());
    return 0;
}

bool QZBJsonElement::counted(const uint8_t*& first, size_t& count) const {
    const size_t h = headLength();
    if (p_ < end_ && h < static_cast<size_t>(end_ - p_)) {
        uint64_t n64;
        size_t n;
        if (decodeVarInt(p_ + h, end_, n64, n) == VarInt::Ok && n64 <= static_cast<uint64_t>(end_ - (p_ + h + n))) {
            first = p_ + h + n;
            count = static_cast<size_t>(n64);
            return true;
        }
    }
    bjson_bugcheck("string_copy: length past end");
    return false;
}

std::string QZBJsonElement::string_copy() const {
    const uint8_t* first;
    size_t count;
    if (!counted(first, count))
        return {};
    return std::string(reinterpret_cast<const char*>(first), count);
}

std::vector<uint8_t> QZBJsonElement::binary_copy() const {
    const uint8_t* first;
    size_t count;
    if (!counted(first, count))
        return {};
    return std::vector<uint8_t>(first, first + count);
}

std::string QZBJsonElement::asString() const {
    return type() == BJsonType::String ? string_copy() : std::string();
}

std::string_view QZBJsonElement::asStringView() const {
    const uint8_t* first;
    size_t count;
    if (type() != BJsonType::String || !counted(first, count))
        return {};
    return std::string_view(reinterpret_cast<const char*>(first), count);
}

QZBJsonCheckedScopedIterator QZBJsonElement::asScoped(const QZBJsonIteratorBase& outer) const {
    if (isContainerStart()) {
        const uint8_t* limit = outer.endPosition() < end_ ? outer.endPosition() : end_;
        if (const uint8_t* marker = QZBJsonIteratorBase::matchingEnd(p_, limit))
            return QZBJsonCheckedScopedIterator(p_, marker);
    }
    const uint8_t* nullEnd = QZBJsonIteratorBase::nullElement() + 1;
    return QZBJsonCheckedScopedIterator(nullEnd, nullEnd);
}
