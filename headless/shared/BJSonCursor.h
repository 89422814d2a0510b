// BJSonCursor: a forward-only reader over binary JSON bytes (current, end). Each read moves past what it read;
// a read that would pass the end raises BJSonReadError instead. Reads never allocate.
#pragma once

#include "BJsonType.h"
#include "QZHash.h"
#include "QZTRev.h"

#include <cstddef>
#include <cstdint>
#include <utility>

class BJSonCursor {
public:
    BJSonCursor(const uint8_t* current, const uint8_t* end) : current_(current), end_(end) {}

    const uint8_t* current() const { return current_; }
    const uint8_t* endPosition() const { return end_; }

    // Reads an element head into `type` and `key`; false (nothing read) at the end. Throws UnexpectedEnd when a
    // long head lacks its second byte.
    bool readHead(BJsonType& type, uint16_t& key);
    // One byte. Throws UnexpectedEnd at the end.
    uint8_t readUInt8();
    // A LEB128 number. Throws UnexpectedEnd when the input ends inside it, VarIntTooLong when a tenth byte still
    // has bit 7 set (the cursor is then inside the number).
    uint64_t readVarInt();
    // The same, keeping the low 32 bits (the form of float bits).
    uint32_t readVarInt32() { return static_cast<uint32_t>(readVarInt()); }
    // A LEB128 count, then that many bytes: their (first, last). Throws UnexpectedEnd when fewer bytes remain.
    std::pair<const char*, const char*> readString();
    std::pair<const uint8_t*, const uint8_t*> readBinary();
    // 20 bytes into `hash`, which is then set. Throws UnexpectedEnd when fewer remain.
    void readHash(QZHash& hash);
    // 33 bytes into `stamp`. Throws UnexpectedEnd when fewer remain.
    void readTRev(QZTRev& stamp);
    // A little-endian 32-bit number. Throws UnexpectedEnd when fewer than 4 bytes remain.
    uint32_t readFixed32();

private:
    // Throws UnexpectedEnd unless `n` bytes remain.
    void require(size_t n) const;
    std::pair<const uint8_t*, const uint8_t*> readCounted();

    const uint8_t* current_;
    const uint8_t* end_;
};
