// QZBJsonRWBase<Buffer>: writes binary JSON into a growable byte store (QZBJsonVectorBuffer<128>,
// QZBJsonVectorBuffer<64>, QZBJsonStackBuffer<256>, QZBJsonLazyBuffer) and is at the same time a readable
// document over what it wrote. Every value takes its shortest form: 0, 1, false, true, null and every empty
// value take the head alone. A writer only grows; it belongs to one thread at a time.
//
// The key of an element is the buffer's nextKey: each head written consumes it and resets it to 0, so a key
// applies to one element and array members and ends carry key 0. Every value operation has a keyed form that
// sets nextKey first. Operations return true once the element is appended. A key above 2047 (above 7 for a
// separator) cannot be written: the call is reported through bjson_bugcheck, writes nothing and returns false.
// A damaged document to splice in is reported and written as a type-0 element. Running out of memory throws.
#pragma once

#include "BJSonCursor.h"
#include "BJsonType.h"
#include "QZBJson.h"
#include "QZBJsonBugcheck.h"
#include "QZBJsonView.h"
#include "QZHash.h"
#include "QZTRev.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

template <class Buffer> class QZBJsonRWBase : public QZBJson, public Buffer {
public:
    QZBJsonRWBase() = default;
    // A writer holding a copy of `doc`'s bytes, nextKey 0.
    explicit QZBJsonRWBase(const QZBJson& doc) { this->assignBytes(doc.bytes()); }
    // Copies the bytes and nextKey.
    QZBJsonRWBase(const QZBJsonRWBase&) = default;
    QZBJsonRWBase& operator=(const QZBJsonRWBase&) = default;
    // Moves take the bytes over without copying them.
    QZBJsonRWBase(QZBJsonRWBase&&) noexcept = default;
    QZBJsonRWBase& operator=(QZBJsonRWBase&&) noexcept = default;

    std::span<const uint8_t> bytes() const override { return this->bufferBytes(); }

    // A head of `type` and nothing else: object and array starts, ends, separators, 0 and 1.
    bool Type(BJsonType type) {
        uint8_t* const start = this->room(2);
        uint8_t* const p = putHead(type, start);
        if (!p)
            return false;
        this->commit(static_cast<size_t>(p - start));
        return true;
    }
    bool Type(uint16_t key, BJsonType type) {
        keyed(key);
        return Type(type);
    }

    bool Null() { return Type(BJsonType::Zero); }
    bool Null(uint16_t key) {
        keyed(key);
        return Null();
    }
    bool Bool(bool value) { return Type(value ? BJsonType::One : BJsonType::Zero); }
    bool Bool(uint16_t key, bool value) {
        keyed(key);
        return Bool(value);
    }

    // Non-negative values as writeInteger; negative ones as type 4 with the complement (32 bits for Int32).
    bool Int32(int32_t value) {
        if (value >= 0)
            return writeInteger(static_cast<uint32_t>(value));
        return headAndVarInt(BJsonType::VarNegInt, ~static_cast<uint32_t>(value));
    }
    bool Int32(uint16_t key, int32_t value) {
        keyed(key);
        return Int32(value);
    }
    bool Int64(int64_t value) {
        if (value >= 0)
            return writeInteger(static_cast<uint64_t>(value));
        return headAndVarInt(BJsonType::VarNegInt, ~static_cast<uint64_t>(value));
    }
    bool Int64(uint16_t key, int64_t value) {
        keyed(key);
        return Int64(value);
    }
    bool Uint32(uint32_t value) { return writeInteger(value); }
    bool Uint32(uint16_t key, uint32_t value) {
        keyed(key);
        return Uint32(value);
    }
    bool Uint64(uint64_t value) { return writeInteger(value); }
    bool Uint64(uint16_t key, uint64_t value) {
        keyed(key);
        return Uint64(value);
    }

    // 0 and 1 as types 0 and 1, up to 255 as type 2, up to 16382 as a LEB128, from 16383 on as Fixed32.
    bool writeInteger(uint32_t value) {
        if (value <= 1)
            return Type(value ? BJsonType::One : BJsonType::Zero);
        uint8_t* const start = this->room(2 + 4);
        uint8_t* p;
        if (value <= 255) {
            if (!(p = putHead(BJsonType::UInt8, start)))
                return false;
            *p++ = static_cast<uint8_t>(value);
        } else if (value <= 16382) {
            if (!(p = putHead(BJsonType::VarUInt, start)))
                return false;
            p = putVarInt(value, p);
        } else {
            if (!(p = putHead(BJsonType::Fixed32, start)))
                return false;
            p = putFixed32(value, p);
        }
        this->commit(static_cast<size_t>(p - start));
        return true;
    }
    bool writeInteger(uint16_t key, uint32_t value) {
        keyed(key);
        return writeInteger(value);
    }
    // As the 32-bit form up to 0xFFFFFFFE; from 0xFFFFFFFF on as a LEB128 (type 3).
    bool writeInteger(uint64_t value) {
        if (value <= 0xFFFFFFFEu)
            return writeInteger(static_cast<uint32_t>(value));
        return headAndVarInt(BJsonType::VarUInt, value);
    }
    bool writeInteger(uint16_t key, uint64_t value) {
        keyed(key);
        return writeInteger(value);
    }

    // The LEB128 bytes of the value, no head.
    bool writeVarIntVal(uint64_t value) {
        uint8_t* const start = this->room(10);
        this->commit(static_cast<size_t>(putVarInt(value, start) - start));
        return true;
    }

    // 0 (and -0) as type 0, 1 as type 1, anything else (NaN included) as type 6.
    bool Double(float value) {
        if (value == 0.0f || value == 1.0f)
            return Type(value == 0.0f ? BJsonType::Zero : BJsonType::One);
        return headAndVarInt(BJsonType::Float, std::bit_cast<uint32_t>(value));
    }
    bool Double(uint16_t key, float value) {
        keyed(key);
        return Double(value);
    }
    // As the float form when a float holds the value exactly; otherwise (NaN included) as type 7.
    bool Double(double value) {
        const float narrow = QZBJsonElement::narrowToFloat(value);
        if (static_cast<double>(narrow) == value)
            return Double(narrow);
        return headAndVarInt(BJsonType::Double, std::bit_cast<uint64_t>(value));
    }
    bool Double(uint16_t key, double value) {
        keyed(key);
        return Double(value);
    }

    // Length 0 as type 0; otherwise type 5, the LEB128 length and the bytes. `copy` has no effect.
    bool String(const char* text, size_t length, bool copy = true) {
        if (length == 0)
            return Type(BJsonType::Zero);
        return counted(BJsonType::String, reinterpret_cast<const uint8_t*>(text), length);
    }
    bool String(uint16_t key, const char* text, size_t length, bool copy = true) {
        keyed(key);
        return String(text, length, copy);
    }
    bool String(uint16_t key, const std::string& text) {
        keyed(key);
        return String(text.data(), text.size());
    }

    // A head of `type` (callers pass BJsonType::Binary), the LEB128 length and the bytes; also for length 0.
    bool Binary(const void* data, size_t length, BJsonType type = BJsonType::Binary) {
        return counted(type, static_cast<const uint8_t*>(data), length);
    }
    bool Binary(uint16_t key, const void* data, size_t length, BJsonType type = BJsonType::Binary) {
        keyed(key);
        return Binary(data, length, type);
    }

    // The empty hash as type 0; otherwise type 11 and the 20 bytes.
    bool QZHash(const ::QZHash& hash) {
        if (hash.empty())
            return Type(BJsonType::Zero);
        return headAndBytes(BJsonType::Hash, hash.data(), ::QZHash::kSize);
    }
    bool QZHash(uint16_t key, const ::QZHash& hash) {
        keyed(key);
        return QZHash(hash);
    }
    // The empty stamp as type 0; otherwise type 12 and the 33 bytes.
    bool QZTRev(const ::QZTRev& stamp) {
        if (stamp.empty())
            return Type(BJsonType::Zero);
        return headAndBytes(BJsonType::TRev, stamp.data(), ::QZTRev::kSize);
    }
    bool QZTRev(uint16_t key, const ::QZTRev& stamp) {
        keyed(key);
        return QZTRev(stamp);
    }

    // Type 15 and 4 bytes little-endian, whatever the value.
    bool Fixed32(uint32_t value) {
        uint8_t* const start = this->room(2 + 4);
        uint8_t* const p = putHead(BJsonType::Fixed32, start);
        if (!p)
            return false;
        this->commit(static_cast<size_t>(putFixed32(value, p) - start));
        return true;
    }
    bool Fixed32(uint16_t key, uint32_t value) {
        keyed(key);
        return Fixed32(value);
    }

    // A separator between two records of an object; its key must be below 8 (see putHead).
    bool Separator() { return Type(BJsonType::Separator); }
    bool Separator(uint16_t key) {
        keyed(key);
        return Separator();
    }

    // The bytes first..last verbatim, no head; nextKey is left as it is.
    bool Raw(const uint8_t* first, const uint8_t* last) {
        this->append(first, static_cast<size_t>(last - first));
        return true;
    }

    // A non-empty document inside an object of its own: type 9, its bytes, an end. An empty document: type 0.
    // A document whose containers do not close, or that closes one it did not open, would break the writer's
    // own nesting: it is reported and written as type 0.
    bool WrapWithObject(const QZBJson& doc) {
        std::span<const uint8_t> b = doc.bytes();
        if (b.empty())
            return Type(BJsonType::Zero);
        if (!isWholeMembers(b.data(), b.data() + b.size())) {
            bjson_bugcheck("WrapWithObject: document is not whole");
            return Type(BJsonType::Zero);
        }
        uint8_t* const start = this->room(2 + b.size() + 1);
        uint8_t* p = putHead(BJsonType::Object, start);
        if (!p)
            return false;
        p = std::copy(b.begin(), b.end(), p);
        *p++ = kEnd;
        this->commit(static_cast<size_t>(p - start));
        return true;
    }
    bool WrapWithObject(uint16_t key, const QZBJson& doc) {
        keyed(key);
        return WrapWithObject(doc);
    }

    // A document that is one array (object) written elsewhere, spliced in under nextKey: the start, the
    // members verbatim, an end. A document that does not start with an array (object): type 0. An array start
    // with nothing after it gives an empty array. A container that does not close within the document is
    // reported and written as type 0; bytes after its end are not part of it and are left out (reported).
    bool ExistingArray(const QZBJson& doc) { return existing(doc, BJsonType::Array); }
    bool ExistingArray(uint16_t key, const QZBJson& doc) {
        keyed(key);
        return ExistingArray(doc);
    }
    bool ExistingObject(const QZBJson& doc) { return existing(doc, BJsonType::Object); }
    bool ExistingObject(uint16_t key, const QZBJson& doc) {
        keyed(key);
        return ExistingObject(doc);
    }

    // A copy of the element at `it` under its own key, re-encoded in the shortest form. An array or object is
    // copied whole and `it` is left on its end marker, so the caller's next ++ passes it; when it has no end,
    // `it` is left at the end and nothing is written. An end element writes nothing. `it` must be a position of
    // a whole element (as every checked iterator is).
    bool addMember(QZBJsonCheckedIterator& it) {
        if (it.atEnd()) {
            bjson_bugcheck("addMember: called on end");
            return false;
        }
        const QZBJsonElement e = *it;
        const auto key = static_cast<uint16_t>(e.key());
        switch (e.type()) {
        case BJsonType::Zero:
            return Null(key);
        case BJsonType::One:
            return Bool(key, true);
        case BJsonType::UInt8:
            return Int32(key, e.asUint8());
        case BJsonType::VarUInt:
            return Uint64(key, e.asUint64());
        case BJsonType::VarNegInt:
            return Int64(key, e.asInt64());
        case BJsonType::String: {
            const std::string_view text = e.asStringView();
            return String(key, text.data(), text.size());
        }
        case BJsonType::Float:
            return Double(key, e.asFloat());
        case BJsonType::Double:
            return Double(key, e.asDouble());
        case BJsonType::Array:
        case BJsonType::Object: {
            const QZBJsonCheckedIterator extent = it.extent();
            if (extent.atEnd()) {
                it = extent;
                return false;
            }
            const QZBJsonView container(it.current(), extent.current() + (*extent).headLength());
            it = extent;
            return e.type() == BJsonType::Array ? ExistingArray(key, container) : ExistingObject(key, container);
        }
        case BJsonType::End:
            return true;
        case BJsonType::Hash:
            return QZHash(key, e.asHash());
        case BJsonType::TRev:
            return QZTRev(key, e.asTRev());
        case BJsonType::Binary: {
            BJSonCursor cursor(it.current() + e.headLength(), it.endPosition());
            const auto [first, last] = cursor.readBinary();
            return Binary(key, first, static_cast<size_t>(last - first));
        }
        case BJsonType::Separator:
            return Separator(key);
        case BJsonType::Fixed32:
            return Uint32(key, e.asUint32());
        }
        return false;
    }

private:
    static constexpr uint8_t kEnd = static_cast<uint8_t>(BJsonType::End);

    void keyed(uint16_t key) { this->setNextKey(key); }

    // Writes the head of a `type` element with nextKey at `out` (2 bytes of room) and resets nextKey. Returns the
    // position after the head, or null (reported) for a key above 2047, which no head can carry. Every reader
    // takes ends and separators for one byte, so they never get a long head: a separator with a key above 7 is
    // refused, an end is written with key 0 (both reported).
    uint8_t* putHead(BJsonType type, uint8_t* out) {
        uint16_t key = this->getNextKey();
        if (key)
            this->setNextKey(0);
        if (key > 7 && (type == BJsonType::End || type == BJsonType::Separator)) {
            bjson_bugcheck("Type: an end or separator needs a key below 8");
            if (type == BJsonType::Separator)
                return nullptr;
            key = 0;
        }
        const auto t = static_cast<uint8_t>(type);
        if (key <= 7) {
            *out++ = static_cast<uint8_t>(key << 4 | t);
            return out;
        }
        if (key <= 2047) {
            *out++ = static_cast<uint8_t>(0x80 | ((key >> 4) & 0x70) | t);
            *out++ = static_cast<uint8_t>(key & 0xFF);
            return out;
        }
        bjson_bugcheck("Type: key above 2047");
        return nullptr;
    }

    static uint8_t* putVarInt(uint64_t value, uint8_t* out) {
        while (value >= 0x80) {
            *out++ = static_cast<uint8_t>(value | 0x80);
            value >>= 7;
        }
        *out++ = static_cast<uint8_t>(value);
        return out;
    }

    static uint8_t* putFixed32(uint32_t value, uint8_t* out) {
        out[0] = static_cast<uint8_t>(value);
        out[1] = static_cast<uint8_t>(value >> 8);
        out[2] = static_cast<uint8_t>(value >> 16);
        out[3] = static_cast<uint8_t>(value >> 24);
        return out + 4;
    }

    bool headAndVarInt(BJsonType type, uint64_t value) {
        uint8_t* const start = this->room(2 + 10);
        uint8_t* const p = putHead(type, start);
        if (!p)
            return false;
        this->commit(static_cast<size_t>(putVarInt(value, p) - start));
        return true;
    }

    bool headAndBytes(BJsonType type, const uint8_t* data, size_t length) {
        uint8_t* const start = this->room(2 + length);
        uint8_t* const p = putHead(type, start);
        if (!p)
            return false;
        std::memcpy(p, data, length);
        this->commit(static_cast<size_t>(p - start) + length);
        return true;
    }

    // A head, the LEB128 length and the bytes.
    bool counted(BJsonType type, const uint8_t* data, size_t length) {
        uint8_t* const start = this->room(2 + 10 + length);
        uint8_t* p = putHead(type, start);
        if (!p)
            return false;
        p = putVarInt(length, p);
        if (length)
            std::memcpy(p, data, length);
        this->commit(static_cast<size_t>(p - start) + length);
        return true;
    }

    bool existing(const QZBJson& doc, BJsonType type) {
        std::span<const uint8_t> b = doc.bytes();
        const uint8_t* first = b.data();
        const uint8_t* last = first + b.size();
        const QZBJsonElement start(first, last);
        if (b.empty() || start.type() != type)
            return Type(BJsonType::Zero);
        if (b.size() == start.headLength())
            return Type(type) && Type(BJsonType::End);
        const uint8_t* marker = QZBJsonIteratorBase::matchingEnd(first, last);
        if (!marker) {
            bjson_bugcheck("ExistingArray/ExistingObject: container does not close");
            return Type(BJsonType::Zero);
        }
        if (marker + QZBJsonElement(marker, last).headLength() != last)
            bjson_bugcheck("ExistingArray/ExistingObject: bytes after the container left out");
        const uint8_t* members = first + start.headLength();
        uint8_t* const out = this->room(2 + static_cast<size_t>(marker - members) + 1);
        uint8_t* p = putHead(type, out);
        if (!p)
            return false;
        p = std::copy(members, marker, p);
        *p++ = kEnd;
        this->commit(static_cast<size_t>(p - out));
        return true;
    }

    // True when first..last is a run of whole elements in which every container opened is closed and no end
    // closes a container opened before it.
    static bool isWholeMembers(const uint8_t* first, const uint8_t* last) {
        const uint8_t* p = first;
        while (p < last) {
            const QZBJsonElement e(p, last);
            if (e.isContainerStart()) {
                const uint8_t* marker = QZBJsonIteratorBase::matchingEnd(p, last);
                if (!marker)
                    return false;
                p = marker + QZBJsonElement(marker, last).headLength();
                continue;
            }
            if (e.isEnd() || !e.fits())
                return false;
            p += e.length();
        }
        return true;
    }
};
