// BJsonTokenize: reads binary JSON element by element and hands each one, decoded, to a handler. It keeps no
// nesting state: matching containers to their ends is the handler's work. Never allocates.
#pragma once

#include "BJSonCursor.h"
#include "BJSonReadError.h"

#include <bit>
#include <cstdint>
#include <utility>

// Tags of the elements that carry no value.
struct BJSonArray {};
struct BJSonObject {};
struct BJSonEnd {};
struct BJSonSeparator {};

// Calls handler.handle(key, value) once per element until the cursor reaches the end. Values: uint8_t for types
// 0, 1 and 2; uint64_t (3); int64_t (4); pair of char positions (5); float (6); double (7); the tags (8, 9, 10,
// 14); QZHash (11); QZTRev (12); pair of byte positions (13); uint32_t (15). A handler with a `done` member is
// asked before the first element and after each one, and the walk returns once it is set. Throws
// BJSonReadError on bytes it cannot read, and lets the handler's own BJSonReadError through.
template <class Handler> void BJsonTokenize(BJSonCursor& cursor, Handler& handler) {
    constexpr bool kCanStop = requires(Handler & h) {
        h.done;
    };
    if constexpr (kCanStop) {
        if (handler.done)
            return;
    }
    BJsonType type;
    uint16_t key;
    while (cursor.readHead(type, key)) {
        switch (type) {
        case BJsonType::Zero:
            handler.handle(key, uint8_t{0});
            break;
        case BJsonType::One:
            handler.handle(key, uint8_t{1});
            break;
        case BJsonType::UInt8:
            handler.handle(key, cursor.readUInt8());
            break;
        case BJsonType::VarUInt:
            handler.handle(key, cursor.readVarInt());
            break;
        case BJsonType::VarNegInt:
            handler.handle(key, static_cast<int64_t>(~cursor.readVarInt()));
            break;
        case BJsonType::String:
            handler.handle(key, cursor.readString());
            break;
        case BJsonType::Float:
            handler.handle(key, std::bit_cast<float>(cursor.readVarInt32()));
            break;
        case BJsonType::Double:
            handler.handle(key, std::bit_cast<double>(cursor.readVarInt()));
            break;
        case BJsonType::Array:
            handler.handle(key, BJSonArray{});
            break;
        case BJsonType::Object:
            handler.handle(key, BJSonObject{});
            break;
        case BJsonType::End:
            handler.handle(key, BJSonEnd{});
            break;
        case BJsonType::Hash: {
            QZHash hash;
            cursor.readHash(hash);
            handler.handle(key, hash);
            break;
        }
        case BJsonType::TRev: {
            QZTRev stamp;
            cursor.readTRev(stamp);
            handler.handle(key, stamp);
            break;
        }
        case BJsonType::Binary:
            handler.handle(key, cursor.readBinary());
            break;
        case BJsonType::Separator:
            handler.handle(key, BJSonSeparator{});
            break;
        case BJsonType::Fixed32:
            handler.handle(key, cursor.readFixed32());
            break;
        default:
            throw BJSonReadError(BJSonReadError::UnknownItemType);
        }
        if constexpr (kCanStop) {
            if (handler.done)
                return;
        }
    }
}
