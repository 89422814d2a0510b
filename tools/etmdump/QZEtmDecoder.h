// QZEtmDecoder: reads an event-trace file back into records, resolving interned strings, short-term slots,
// hashes and source locations through the bindings the file carries, and rebuilding each record's time from
// the last RollTime record. Input is untrusted: every length is checked, and a truncated file or an unknown
// event id ends decoding with an error that names the offset.
#pragma once

#include "QZEtmEventCatalog.h"

#include <tl/expected.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One decoded argument.
struct QZEtmValue {
    QZEtmArgKind kind;
    long long number = 0; // integers, addresses, slots, long-term ids, line of a location, milliseconds
    long long extra = 0;  // the zone offset of a date-time
    double real = 0;      // a float
    std::string text;     // a string; the resolved text of an id or slot; a hash or revision in hex; bjson bytes
};

struct QZEtmDecodedRecord {
    size_t offset = 0; // of the record's id in the file
    const QZEtmEventInfo* info = nullptr;
    uint32_t threadId = 0; // of a timed record
    long long time = 0;    // of a timed record: µs since 1970
    std::vector<QZEtmValue> args;

    // "Area::Event".
    std::string name() const;
};

struct QZEtmTrace {
    long long version = 0;
    std::vector<QZEtmDecodedRecord> records;
};

class QZEtmDecoder {
public:
    // Decodes a whole trace file's bytes.
    static tl::expected<QZEtmTrace, std::string> decode(std::span<const uint8_t> bytes);
    // Reads and decodes the file at `path`.
    static tl::expected<QZEtmTrace, std::string> decodeFile(const std::string& path);
    // One line of text: time, thread, event name and the arguments by name.
    static std::string format(const QZEtmDecodedRecord& record);
};
