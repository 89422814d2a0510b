// QZFiles: the list of a media's files, one QZFile per media file type the media has anywhere, with the hash
// and string tables its records refer to. It is stored in the media's catalog record and travels between devices
// in binary JSON, so its keys, write order and values are a format that stored catalogs and peers rely on. The
// catalog's SQL functions also read single values straight from a stored list and sum the lists of many media.
//
// Stored form, the members of an object that the caller opens and closes, each only when not default:
//   2 array of the records   3 array of the hash table   4 array of the string table
//   5 visual-edit hash ref   6 orientation   7 bundle-basis data hash ref   then the unknown members verbatim.
#pragma once

#include "NeedsBits.h"
#include "QZBJson.h"
#include "QZBJsonCheckedIterator.h"
#include "QZBJsonRWBase.h"
#include "QZFile.h"
#include "QZFileRecordTables.h"
#include "QZHash.h"
#include "QZMediaFileType.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QZFiles {
public:
    // Modified bits of the list.
    static constexpr uint16_t kFilesChanged = 0x04;
    static constexpr uint16_t kHashAdded = 0x08;
    static constexpr uint16_t kStringAdded = 0x10;
    static constexpr uint16_t kVisualEditHashChanged = 0x20;
    static constexpr uint16_t kOrientationChanged = 0x40;
    static constexpr uint16_t kBundleBasisDataHashChanged = 0x80;

    // An empty list: room for 5 records, 4 hashes and 4 texts.
    QZFiles();
    // The list whose members start at `it`, read as deserializeFromBJson reads them.
    QZFiles(QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end);
    // The first value of a sum: the records of key 2 in aggregation form (QZFile), nothing else; no table.
    QZFiles(qzfile_construct_for_aggregation_t, QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end);
    // Copies and moves carry the modified bits, references, orientation, records, tables and unknown members,
    // and point every record at the receiving list.
    QZFiles(const QZFiles& other);
    QZFiles(QZFiles&& other) noexcept;
    QZFiles& operator=(const QZFiles& other);
    QZFiles& operator=(QZFiles&& other) noexcept;
    ~QZFiles();

    // 1 once a constructor ran: tells a zero-filled memory block (an SQL aggregate context) from a built list.
    bool isConstructed() const { return constructed_ == 1; }

    // Tables (see QZFileRecordTables). Additions raise kStringAdded or kHashAdded.
    const std::string& getString(uint16_t ref, QZMediaFileType::Enum type) const {
        return tables_.getString(ref, type);
    }
    uint16_t getOrCreateStringRef(const std::string& text, QZMediaFileType::Enum type);
    uint16_t getOrCreateStringRef(std::string&& text, QZMediaFileType::Enum type);
    const QZHash& getHash(uint16_t ref) const { return tables_.getHash(ref); }
    uint16_t getOrCreateHashRef(const QZHash& hash);
    const QZFileRecordTables& tables() const { return tables_; }

    // The first record of `type`, or null.
    QZFile* getMediaFileOrNull(QZMediaFileType::Enum type);
    const QZFile* getMediaFileOrNull(QZMediaFileType::Enum type) const;
    // The first record of `type`, else g_emptyFiles[type] (g_emptyFiles[NoType] for a type outside 0 to 7).
    const QZFile& getMediaFileOrEmpty(QZMediaFileType::Enum type) const;
    // The first record of `type`, pointed at this list; when there is none a fresh one is appended
    // (kFilesChanged). The reference lasts until the next record is added or removed. A type outside 0 to 7 is
    // a caller's fault: it is reported and NoType is used.
    QZFile& getOrCreateMediaFile(QZMediaFileType::Enum type);
    // Removes the first record of `type`, keeping the others in order (kFilesChanged); false when there is none.
    bool removeMediaFileForType(QZMediaFileType::Enum type);
    const std::vector<QZFile>& files() const { return files_; }

    // The needs bits of the types of all records; 0 for an empty list.
    NeedsBits getSupportMediaTypes() const;

    const QZHash& getVisualEditHash() const { return getHash(visualEditHashRef_); }
    bool setVisualEditHash(const QZHash& hash);
    const QZHash& getBundleBasisDataHash() const { return getHash(bundleBasisDataHashRef_); }
    bool setBundleBasisDataHash(const QZHash& hash);
    uint32_t getOrientation() const { return orientation_; }
    bool setOrientation(uint32_t orientation);

    uint16_t getModifiedBits() const { return modified_; }
    // The list's modified bits or any record's.
    bool isModified() const;
    // No records, no visual-edit or bundle-basis hash and orientation 0 (tables and unknown members not counted).
    bool empty() const;

    // Drops the table entries that no reference uses, keeping the order of first use (see the source).
    void compact();

    // Writes the members (the caller writes the object's start and end).
    template <class Buffer> void serializeToBJson(QZBJsonRWBase<Buffer>& writer) const {
        if (!files_.empty()) {
            writer.Type(2, BJsonType::Array);
            for (const QZFile& file : files_)
                file.serializeToBJson(writer);
            writer.Type(BJsonType::End);
        }
        tables_.writeHashes(writer, 3);
        tables_.writeStrings(writer, 4);
        if (visualEditHashRef_ != QZHashRefEmpty)
            writer.Uint32(5, visualEditHashRef_);
        if (orientation_ != 0)
            writer.Uint32(6, orientation_);
        if (bundleBasisDataHashRef_ != QZHashRefEmpty)
            writer.Uint32(7, bundleBasisDataHashRef_);
        if (extension_) {
            const std::span<const uint8_t> b = extension_->bytes();
            writer.Raw(b.data(), b.data() + b.size());
        }
    }
    // Replaces the content with the members read from `it` until `end` or an end element (not consumed); `it`
    // is left where reading stopped. Records and tables are taken as stored (a reference beyond a table
    // resolves to the empty text or hash); a record cut before its end or with a media file type outside 0 to 7
    // is left out and a table stops at its limit (both reported); unknown members are kept in order.
    void deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end);

    // The same bytes when both are written inside an object.
    bool operator==(const QZFiles& other) const;

    // The summing step over a stored list `value` (its members): each of its records in aggregation form is
    // added to every record of the same type (and for NoType the same format reference), or appended when none
    // matches. A non-empty string table is kept only when the value's texts are exactly its texts.
    QZFiles& operator+=(const QZBJson& value);

    // Single values straight from a stored list whose members start at `it`, without building it; neither
    // allocates. The original data hash of the first record whose type's needs bit is in `needs` and that has
    // one; the empty hash when none has, or the hash table is missing or too short.
    static QZHash getOriginalDataHashFromBJson(QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end,
                                               NeedsBits needs);
    // The bundle-basis data hash, or the empty hash.
    static QZHash getBundleBasisDataHashFromBjson(QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end);

    // "" without records; else "{<record text><list parts>}" per record joined by ", ", the list parts being
    // "VisualEditHash: <hex> " and "Orientation: <n> " when present.
    std::string toString() const;

private:
    using ExtensionWriter = QZFile::ExtensionWriter;

    void pointRecordsHere();
    void readRecords(QZBJsonCheckedIterator& it, bool aggregation);
    void keepUnknown(QZBJsonCheckedIterator& it);
    void addAggregated(QZFile&& file);
    // Renumbering steps of compact().
    void rebuildHashTable();
    void rebuildStringTable();

    uint8_t constructed_ = 1;
    uint16_t modified_ = 0;
    uint16_t visualEditHashRef_ = QZHashRefEmpty;
    uint16_t bundleBasisDataHashRef_ = QZHashRefEmpty;
    uint32_t orientation_ = 0;
    std::vector<QZFile> files_;
    QZFileRecordTables tables_;
    std::unique_ptr<ExtensionWriter> extension_; // unknown members in read order; null when there are none
};

// An empty list, and an empty record of each media file type 0 to 7 owned by it. Never changed.
extern const QZFiles g_emptyQZFiles;
extern const std::array<QZFile, 8> g_emptyFiles;
