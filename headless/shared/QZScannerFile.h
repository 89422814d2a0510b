// QZScannerFile: one file of a media's scanner summary (QZScannerFiles): its media file type, format, size, file
// time and local state flags, as the folder scanner matches them with the files it finds on disk.
//
// Stored form, an object whose members are written in this order, each only when not at its fresh value:
//   0 type   1 format reference   4 flags minus 1   2 file size   3 date
#pragma once

#include "QZBJsonCheckedIterator.h"
#include "QZBJsonRWBase.h"
#include "QZMediaFileType.h"

#include <cstdint>
#include <string>

class QZScannerFiles;

class QZScannerFile {
public:
    QZScannerFiles* owner = nullptr; // the summary whose string table resolves formatRef
    QZMediaFileType::Enum type = QZMediaFileType::NoType;
    uint16_t formatRef = QZStringRefEmpty; // an interned format id or an index into the owner's string table
    uint64_t fileSize = 0;
    uint64_t date = 0;  // the file time, milliseconds since 1970-01-01 UTC
    uint64_t flags = 0; // the local file's state flags

    // A fresh entry of `owner`.
    explicit QZScannerFile(QZScannerFiles* owner) : owner(owner) {}

    // The format text: the owner's getString of formatRef and type.
    const std::string& getFormat() const;

    // Writes the entry's object.
    template <class Buffer> void serializeToBJson(QZBJsonRWBase<Buffer>& writer) const {
        writer.Type(BJsonType::Object);
        if (type != QZMediaFileType::NoType)
            writer.Uint32(0, static_cast<uint32_t>(type));
        if (formatRef != QZStringRefEmpty)
            writer.Uint32(1, formatRef);
        if (flags != 0)
            writer.Uint64(4, flags - 1);
        if (fileSize != 0)
            writer.Uint64(2, fileSize);
        if (date != 0)
            writer.Uint64(3, date);
        writer.Type(BJsonType::End);
    }
    // Reads the object at `it` over the entry and leaves `it` on the object's end element (at `end` when the
    // bytes run out first). Returns false, with the type left Invalid, for an entry whose type is outside 0 to 7
    // or whose object is cut before its end.
    bool deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end);

    // "<type name> <format> Flags: <n> FileSize: <n> Date: <n> ".
    std::string toString() const;
};
