// QZLocalFiles: which files of one media this device holds and how: a fixed slot for each media file type 1 to 7
// (slot i holds type i + 1), extra records of type NoType, and the hash and string tables the records refer to.
// It is stored in the media's catalog record and, per hash bucket, in the bucket records (QZBucketLocalFiles),
// and travels between devices in binary JSON.
//
// Stored form, the members of an object that the caller opens and closes; nothing at all without a record:
//   2 object: per slot in type order whose record is not empty, then per extra record, a separator whose key is
//     the record's type followed by the record's members (QZLocalFile); then the end
//   3 array of the hash table   4 array of the string table (each only when not empty)
#pragma once

#include "NeedsBits.h"
#include "QZBJson.h"
#include "QZBJsonCheckedIterator.h"
#include "QZBJsonRWBase.h"
#include "QZFileRecordTables.h"
#include "QZLocalFile.h"
#include "QZMediaFileType.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QZLocalFiles {
public:
    // Modified bits of the list.
    static constexpr uint16_t kSlotsChanged = 0x04;
    static constexpr uint16_t kHashAdded = 0x08;
    static constexpr uint16_t kStringAdded = 0x10;
    // What the summing step counts for a media without a preview (thumbnail) of known size.
    static constexpr uint64_t kEstimatedPreviewSize = 700000;
    static constexpr uint64_t kEstimatedThumbnailSize = 10000;

    // Every slot empty; room for 16 hashes.
    QZLocalFiles();
    // Every slot blank: present, without content. The argument has no effect.
    explicit QZLocalFiles(bool allSlotsBlank);
    // The list whose members start at `it`, read as deserializeFromBJson reads them.
    QZLocalFiles(QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end);
    // Copies and moves carry the modified bits, slots, tables and extra records, and point every record at the
    // receiving list.
    QZLocalFiles(const QZLocalFiles& other);
    QZLocalFiles(QZLocalFiles&& other) noexcept;
    QZLocalFiles& operator=(const QZLocalFiles& other);
    QZLocalFiles& operator=(QZLocalFiles&& other) noexcept;

    // 1 once a constructor ran: tells a zero-filled memory block (an SQL aggregate context) from a built list.
    bool isConstructed() const { return constructed_ == 1; }

    // Tables (see QZFileRecordTables). Additions raise kStringAdded or kHashAdded.
    const std::string& getString(uint16_t ref, QZMediaFileType::Enum type) const {
        return tables_.getString(ref, type);
    }
    uint16_t getOrCreateStringRef(const std::string& text, QZMediaFileType::Enum type);
    uint16_t getOrCreateStringRef(std::string&& text, QZMediaFileType::Enum type);
    uint16_t getStringRefOrEmpty(const std::string& text, QZMediaFileType::Enum type) const {
        return tables_.getStringRefOrEmpty(text, type);
    }
    const QZHash& getHash(uint16_t ref) const { return tables_.getHash(ref); }
    uint16_t getOrCreateHashRef(const QZHash& hash);
    const QZFileRecordTables& tables() const { return tables_; }

    // Slots, for the types 1 to 7. The slot's record unless the slot is empty, else null (also for any other
    // type).
    QZLocalFile* getMediaFileOrNull(QZMediaFileType::Enum type);
    const QZLocalFile* getMediaFileOrNull(QZMediaFileType::Enum type) const;
    // The slot's record unless the slot is empty, else the blank record of the type in g_emptyQZLocalFiles (a
    // blank NoType record for a type outside 1 to 7).
    const QZLocalFile& getMediaFileOrEmpty(QZMediaFileType::Enum type) const;
    // The slot's record; an empty slot is made blank first (kSlotsChanged). NoType gives the first extra record,
    // appended blank when there is none; any other type outside 1 to 7 is a caller's fault, reported and taken
    // as NoType. The reference to an extra record lasts until the next one is added.
    QZLocalFile& getOrCreateMediaFile(QZMediaFileType::Enum type);
    // Marks a non-empty slot empty (kSlotsChanged) and returns true; false for an empty slot or another type.
    bool removeMediaFileForType(QZMediaFileType::Enum type);
    const std::vector<QZLocalFile>& extraRecords() const { return extra_; }

    // The needs bits of the slots whose record is not empty.
    NeedsBits getSupportMediaTypes() const;
    // Every slot's record is empty and there is no extra record.
    bool empty() const;
    uint16_t getModifiedBits() const { return modified_; }
    // The list's modified bits, or any slot's or extra record's.
    bool isModified() const;
    // Empties both tables, marks every slot empty and drops the extra records; the modified bits stay.
    void clear();

    // Drops the table entries that no reference uses (see the source).
    void compact();

    // Writes the members (the caller writes the object's start and end); nothing when no record is written.
    template <class Buffer> void serializeToBJson(QZBJsonRWBase<Buffer>& writer) const {
        if (empty())
            return;
        writer.Type(2, BJsonType::Object);
        for (const QZLocalFile& slot : slots_)
            if (!slot.empty()) {
                writer.Separator(static_cast<uint16_t>(slot.getType()));
                slot.serializeToBJson(writer);
            }
        for (const QZLocalFile& extra : extra_) {
            writer.Separator(static_cast<uint16_t>(QZMediaFileType::NoType));
            extra.serializeToBJson(writer);
        }
        writer.Type(BJsonType::End);
        tables_.writeHashes(writer, 3);
        tables_.writeStrings(writer, 4);
    }
    // Replaces the content with what is read from `it`: an optional key-2 object of records, then an optional
    // key-3 hash array and key-4 string array; reading stops at any other member, an end element or `end`, and
    // `it` is left there. A separator key above 7 names no slot: its members are skipped (reported), as are
    // members before the first separator. Tables stop at their limits (reported).
    void deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end);

    // The same bytes when both are written inside an object.
    bool operator==(const QZLocalFiles& other) const;

    // The summing step over a stored list `value` (its members; empty for a media without local files): each
    // record's sizes are added to its slot (a record with an asset-library URL counts its size as photo-library
    // size); a media without a preview (thumbnail) of known size adds kEstimatedPreviewSize
    // (kEstimatedThumbnailSize). Records of type NoType have no slot and are not counted.
    QZLocalFiles& operator+=(const QZBJson& value);

    // The asset id inside a photo-library URL: for "photos://" URLs the URL up to its last "/" (a Bundle URL
    // not ending in "/" is its own id), for "mediastore://" URLs the URL up to its last "."; "" otherwise.
    static std::string assetIdFromALURL(const std::string& url, QZMediaFileType::Enum type);

    // "{<record text>}" per slot not marked empty, in type order, joined by ", ".
    std::string toString() const;

private:
    friend class QZLocalFile; // raises kSlotsChanged when a record's slot mark changes

    static constexpr size_t kSlots = 7;
    static constexpr size_t kHashCapacity = 16;

    void markSlotsChanged() { modified_ |= kSlotsChanged; }
    void initSlots(bool blank);
    void pointRecordsHere();
    // The record a separator with `key` starts while reading: its slot (made blank when empty), a new extra
    // record, or null for a key above 7.
    QZLocalFile* recordForSeparator(uint32_t key);
    void rebuildHashTable();
    void rebuildStringTable();

    std::array<QZLocalFile, kSlots> slots_;
    uint8_t constructed_ = 1;
    uint16_t modified_ = 0;
    QZFileRecordTables tables_;
    std::vector<QZLocalFile> extra_; // records of type NoType, which has no slot
};

// A list whose seven slots are blank. Never changed.
extern const QZLocalFiles g_emptyQZLocalFiles;
