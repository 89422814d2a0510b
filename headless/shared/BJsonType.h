// BJsonType: the 4-bit element types of binary JSON, stored in the low bits of every element head.
#pragma once

#include <cstdint>

enum class BJsonType : uint8_t {
    Zero = 0,       // no payload: 0, false, null, 0.0 and every empty value
    One = 1,        // no payload: 1, true, 1.0
    UInt8 = 2,      // 1 byte: an unsigned integer 2..255
    VarUInt = 3,    // LEB128: an unsigned integer
    VarNegInt = 4,  // LEB128 of the bitwise complement: a negative integer
    String = 5,     // LEB128 byte count, then UTF-8 bytes
    Float = 6,      // LEB128 of the 32 bits of an IEEE single
    Double = 7,     // LEB128 of the 64 bits of an IEEE double
    Array = 8,      // no payload: opens an array
    Object = 9,     // no payload: opens an object
    End = 10,       // no payload: closes the innermost array or object
    Hash = 11,      // 20 bytes of a QZHash
    TRev = 12,      // 33 bytes of a QZTRev
    Binary = 13,    // LEB128 byte count, then the bytes
    Separator = 14, // no payload: boundary between groups of members of an object
    Fixed32 = 15,   // 4 bytes little-endian: an unsigned 32-bit integer
};
