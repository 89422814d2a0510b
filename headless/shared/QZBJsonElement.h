// QZBJsonElement: one binary JSON element read in place (head, then payload). It remembers where its document
// ends and never reads at or past that point: a damaged or cut element reads as 0 or empty instead.
#pragma once

#include "BJsonType.h"
#include "QZHash.h"
#include "QZTRev.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QZBJsonIteratorBase;
class QZBJsonCheckedScopedIterator;

class QZBJsonElement {
public:
    // What length() gives when the element's size cannot be told without reading past the end.
    static constexpr size_t kPastEnd = SIZE_MAX;

    // The element at `p` in a document that ends at `end`. With no byte left (p >= end) it reads as a type-0
    // element with key 0.
    QZBJsonElement(const uint8_t* p, const uint8_t* end) : p_(p), end_(end) {}

    const uint8_t* position() const { return p_; }
    BJsonType type() const { return p_ < end_ ? static_cast<BJsonType>(*p_ & 0x0F) : BJsonType::Zero; }
    // 2 for a long-form head (top bit set), otherwise 1.
    size_t headLength() const { return p_ < end_ && (*p_ & 0x80) ? 2 : 1; }
    // The 11-bit key (either head form); 0 when a long head has lost its second byte.
    uint32_t key() const {
        if (p_ >= end_)
            return 0;
        if (!(*p_ & 0x80))
            return (*p_ >> 4) & 7;
        return end_ - p_ >= 2 ? (static_cast<uint32_t>(*p_ & 0x70) << 4) | p_[1] : 0;
    }
    bool isContainerStart() const { return type() == BJsonType::Array || type() == BJsonType::Object; }
    bool isEnd() const { return type() == BJsonType::End; }
    // Whether the element is one of the types the writer uses for unsigned integers.
    bool isUnsignedInteger() const {
        switch (type()) {
        case BJsonType::Zero:
        case BJsonType::One:
        case BJsonType::UInt8:
        case BJsonType::VarUInt:
        case BJsonType::Fixed32:
            return true;
        default:
            return false;
        }
    }

    // The element's length in bytes, head included. Ends and separators count their head only. Greater than the
    // bytes left when the element does not fit before the end; kPastEnd when its size cannot be read within
    // them, when a LEB128 runs over 10 bytes, or when a string or binary claims 0x7FFFFFFE bytes or more (the
    // last two are reported through bjson_bugcheck).
    size_t length() const {
        if (p_ >= end_)
            return kPastEnd;
        const size_t h = headLength();
        const uint8_t payload = kPayload[*p_ & 0x0F];
        if (payload != kCounted)
            return h + payload;
        // One-byte LEB128 numbers and counts are the common case; the rest is measured out of line.
        if (h < static_cast<size_t>(end_ - p_) && !(p_[h] & 0x80))
            return h + 1 + (isCounted() ? p_[h] : 0);
        return measureVariable(h);
    }
    // True when the whole element lies before the end.
    bool fits() const { return p_ < end_ && length() <= static_cast<size_t>(end_ - p_); }

    // Numeric readers. Types 0 and 1 read as 0 and 1, 2 as its byte, 3 as its unsigned value, 15 as its 32 bits;
    // the signed readers take type 4 as the complement of its value, the float readers types 6 and 7 as their
    // bits (the unsigned readers and the float readers give 0 for type 4). Any other type, or a payload cut by
    // the end, gives 0. Narrower readers keep the low bits.
    uint8_t asUint8() const;
    int32_t asInt32() const;
    uint32_t asUint32() const;
    int64_t asInt64() const;
    uint64_t asUint64() const;
    float asFloat() const;
    double asDouble() const;
    // True for type 1 only.
    bool asBool() const { return type() == BJsonType::One; }

    // Type 5: a copy of the text; any other type: "".
    std::string asString() const;
    // Type 5: the text in place, valid while the document's bytes are; any other type: empty. Never allocates.
    std::string_view asStringView() const;
    // Type 11: the 20 bytes as a set hash; any other type: the empty hash.
    QZHash asHash() const {
        return type() == BJsonType::Hash && payloadFits(QZHash::kSize) ? QZHash(p_ + headLength()) : QZHash();
    }
    // Type 12: the 33 bytes as a stamp; any other type: the empty stamp.
    QZTRev asTRev() const {
        return type() == BJsonType::TRev && payloadFits(QZTRev::kSize) ? QZTRev(p_ + headLength()) : QZTRev();
    }
    // The payload of a string or binary element (LEB128 count, then the bytes), whatever the type says; empty
    // (and reported) when the count reaches past the end.
    std::string string_copy() const;
    std::vector<uint8_t> binary_copy() const;

    // For an array or object start whose matching end lies before `outer`'s end: an iterator on this element
    // whose begin() yields the members. Otherwise an empty iterator at the end of the null iterator.
    QZBJsonCheckedScopedIterator asScoped(const QZBJsonIteratorBase& outer) const;

    // The LEB128 number at `p`, reading no byte at or past `end`; `count` receives its byte count. At most 10
    // bytes are read (the tenth gives bit 63 only): more, or a number cut by the end, is reported and gives the
    // bits read so far.
    static uint64_t readVarInt(const uint8_t* p, const uint8_t* end, size_t& count);
    // The same, keeping the low 32 bits.
    static uint32_t readVarInt32(const uint8_t* p, const uint8_t* end, size_t& count);

    // The double rounded to the nearest float; values beyond the float range become infinities.
    static float narrowToFloat(double value);

private:
    // Payload bytes by type, kCounted for the LEB128 numbers and the counted strings and binaries.
    static constexpr uint8_t kCounted = 0xFF;
    static constexpr uint8_t kPayload[16] = {0, 0, 1, kCounted, kCounted, kCounted, kCounted, kCounted,
                                             0, 0, 0, 20,       33,       kCounted, 0,        4};

    bool isCounted() const { return type() == BJsonType::String || type() == BJsonType::Binary; }
    // True when the head and `n` payload bytes lie before the end.
    bool payloadFits(size_t n) const { return p_ < end_ && headLength() + n <= static_cast<size_t>(end_ - p_); }
    // length() of a LEB128 or counted element whose number takes more than one byte or is cut.
    size_t measureVariable(size_t h) const;

    enum class VarInt { Ok, Cut, TooLong };
    static VarInt decodeVarInt(const uint8_t* p, const uint8_t* end, uint64_t& value, size_t& count);
    // The raw 64 bits of a numeric element (0 for other types and for a cut payload).
    uint64_t scalarBits() const;
    // The counted payload of a string or binary element; false (and reported) when it does not fit.
    bool counted(const uint8_t*& first, size_t& count) const;

    const uint8_t* p_;
    const uint8_t* end_;
};
