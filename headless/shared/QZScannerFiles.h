// QZScannerFiles: the compact summary of a media's files that the catalog stores beside the media record (its
// "ScannerFiles" value): per file other than the preview and the thumbnail, as this device last saw it on disk,
// the type, format, size, file time and local state flags, plus the temporary folder holding the media's files.
// The folder scanner reads the summaries of a whole folder in one query to match them with the files on disk.
//
// Stored form, written at the writer's current level, in this order:
//   0 array of the entries' objects (when there is one)   2 the folder's string reference (when set)
//   1 array of the string table, each string with key 0 (when not empty)
#pragma once

#include "QZBJsonCheckedIterator.h"
#include "QZBJsonRWBase.h"
#include "QZFSPath.h"
#include "QZMediaFileType.h"
#include "QZScannerFile.h"

#include <cstdint>
#include <string>
#include <vector>

class QZFiles;
class QZLocalFiles;

class QZScannerFiles {
public:
    std::vector<QZScannerFile> files; // in the order built or read; each entry's owner is this summary
    uint16_t localTempContainingUrlRef = QZStringRefEmpty; // the temporary folder's string reference, or none
    std::vector<std::string> strings;                      // formats that are not interned and the folder path

    QZScannerFiles() = default;
    // The summary of the files this device holds locally (not through a photo library), previews and
    // thumbnails left out, each with its format and time from the media's file records; `path`'s text, when
    // not empty, as the temporary folder.
    QZScannerFiles(const QZFiles& mediaFiles, const QZLocalFiles& localFiles, const QZFSPath& path);
    // An empty summary, then deserializeFromBJson.
    QZScannerFiles(QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end);
    // Copies and moves point the entries at the receiving summary.
    QZScannerFiles(const QZScannerFiles& other);
    QZScannerFiles(QZScannerFiles&& other) noexcept;
    QZScannerFiles& operator=(const QZScannerFiles& other);
    QZScannerFiles& operator=(QZScannerFiles&& other) noexcept;

    // The text of a format reference: an interned id through the interner with `type`, else the table entry,
    // or "" beyond the table.
    const std::string& getString(uint16_t ref, QZMediaFileType::Enum type) const;
    // The interned id of `text` for `type` when it has one, else the index of the first equal entry, else the
    // index of the text appended. A table at its limit takes no more: the text cannot be referenced (reported)
    // and the reference of the empty text is returned.
    uint16_t getOrCreateStringRef(const std::string& text, QZMediaFileType::Enum type);

    // The temporary folder's text, "" when none is set.
    std::string getLocalTempContainingUrl() const;
    bool hasLocalTempContainingUrl() const { return localTempContainingUrlRef != QZStringRefEmpty; }
    // True without entries, whatever the folder.
    bool empty() const { return files.empty(); }

    template <class Buffer> void serializeToBJson(QZBJsonRWBase<Buffer>& writer) const {
        if (!files.empty()) {
            writer.Type(0, BJsonType::Array);
            for (const QZScannerFile& file : files)
                file.serializeToBJson(writer);
            writer.Type(BJsonType::End);
        }
        if (localTempContainingUrlRef != QZStringRefEmpty)
            writer.Uint32(2, localTempContainingUrlRef);
        if (!strings.empty()) {
            writer.Type(1, BJsonType::Array);
            for (const std::string& text : strings)
                writer.String(0, text);
            writer.Type(BJsonType::End);
        }
    }
    // Adds what is read from `it` until `end` or an end element (not consumed) to the summary, which is not
    // emptied first; `it` is left there. Entries whose type lies outside 0 to 7 or whose object is cut are left
    // out, and the string table stops at its limit (both reported).
    void deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end);

    // ", {<entry text>}" per entry, the separator before every entry.
    std::string toString() const;

private:
    void pointEntriesHere();
    void readEntries(QZBJsonCheckedIterator& it);
    void readStrings(QZBJsonCheckedIterator& it);
};
