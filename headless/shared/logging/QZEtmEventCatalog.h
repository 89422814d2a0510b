// QZEtmEventCatalog: the record layout of every trace event (id, area, name, time word, argument kinds),
// generated from the event tables. Readers of trace files decode records with it.
#pragma once

#include <cstdint>
#include <span>

// How an argument is encoded in a record.
enum class QZEtmArgKind : uint8_t {
    Int,         // varint of a signed 32-bit pattern
    UInt,        // varint of an unsigned 32-bit value
    Device,      // varint of a device number
    Enum,        // varint of an enumeration's 32-bit pattern
    Int64,       // varint of a signed 64-bit pattern
    Pointer,     // varint of an address
    Float,       // 4 bytes IEEE 754
    UChar,       // 1 byte
    String,      // varint length, then the bytes
    ShortString, // 1 byte: short-term string slot
    Interned,    // varint: long-term string id
    Hash,        // 20 bytes
    ShortHash,   // 1 byte: short-term hash slot
    Revision,    // 33 bytes
    BJson,       // varint size, then the bytes
    Location,    // varints: function id, file id, line
    DateTime,    // 8 bytes milliseconds, 4 bytes zone offset
};

struct QZEtmArgInfo {
    const char* name;
    QZEtmArgKind kind;
};

struct QZEtmEventInfo {
    uint16_t id;
    const char* area;
    const char* name;
    bool timed; // the record carries the time-and-thread word
    std::span<const QZEtmArgInfo> args;
};

class QZEtmEventCatalog {
public:
    // Every event, by ascending id.
    static std::span<const QZEtmEventInfo> all();
    // The event with this id, or null.
    static const QZEtmEventInfo* find(uint16_t id);
};
