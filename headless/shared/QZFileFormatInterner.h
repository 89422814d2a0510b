// QZFileFormatInterner: lets file records refer to common format texts (file-name extensions) by a fixed 16-bit
// id instead of storing them. Every reference that is not interned is an index into the owning record's own
// string table, which therefore holds at most kStringTableLimit entries and never reaches the interned ids.
//
//   65535          the default format of the file's media file type
//   16367          the empty format
//   16368..16383   the 16 common extensions, in the order of g_commonFileExtensions
//   0..16366       index into the record's string table
#pragma once

#include "QZMediaFileType.h"

#include <cstdint>
#include <string>

// The 16 common extensions, ids 16368 to 16383: three characters and a zero byte each, sorted by byte value.
extern const char g_commonFileExtensions[16][4];
// The same extensions as texts, for the reverse lookup.
extern const std::string g_commonFileExtensionsString[16];

class QZFileFormatInterner {
public:
    static constexpr uint16_t kEmptyFormatId = 16367;
    static constexpr uint16_t kFirstCommonId = 16368;
    static constexpr uint16_t kLastCommonId = 16383;
    static constexpr uint16_t kDefaultFormatId = 0xFFFF;
    // The most entries a record's string table may hold: its indices stay below the interned ids.
    static constexpr uint16_t kStringTableLimit = kEmptyFormatId;

    // True for 16367 to 16383 and for 65535.
    static constexpr bool isInternedId(uint16_t ref) {
        return (ref >= kEmptyFormatId && ref <= kLastCommonId) || ref == kDefaultFormatId;
    }
    // The format an interned reference stands for: "" for 16367, the type's default format for 65535, the common
    // extension for 16368 to 16383. The empty text for any reference that is not interned, and for 65535 with a
    // type outside NoType to Thumbnail.
    static const std::string& getFormatFromId(uint16_t ref, QZMediaFileType::Enum type);
    // The interned reference of `format` (case-sensitive) for a file of `type`: 65535 for the type's default
    // format, 16367 for "", 16368 + i for common extension i; 0 when the format is not interned.
    static uint16_t getIdFromFormat(const std::string& format, QZMediaFileType::Enum type);
};
