// QZFileRecordTables: the hash table and the string table that a media's file records share. Records hold 16-bit
// references into them: a string reference is an interned format id (QZFileFormatInterner, resolved with a media
// file type) or an index into the string table; a hash reference is QZHashRefEmpty or an index into the hash
// table. Neither table grows into the reserved values: the string table stops at kStringTableLimit entries,
// the hash table at kHashTableLimit.
#pragma once

#include "QZBJsonCheckedIterator.h"
#include "QZBJsonRWBase.h"
#include "QZFileFormatInterner.h"
#include "QZHash.h"
#include "QZMediaFileType.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QZFileRecordTables {
public:
    // Indices 0 to 16366: the ids from 16367 on are interned.
    static constexpr size_t kStringTableLimit = QZFileFormatInterner::kStringTableLimit;
    // Indices 0 to 65534: 65535 is QZHashRefEmpty.
    static constexpr size_t kHashTableLimit = QZHashRefEmpty;

    QZFileRecordTables() = default;
    // Empty tables with room for the given numbers of entries.
    QZFileRecordTables(size_t hashCapacity, size_t stringCapacity);

    // The text of `ref`: interned ids and 65535 through the interner with `type` (65535 with type NoType is the
    // empty text); other references index the string table, and one beyond it gives the empty text.
    const std::string& getString(uint16_t ref, QZMediaFileType::Enum type) const;
    // The reference of `text` for `type`: its interned id when it has one; else the index of the first equal
    // entry; else the text is appended (`added` set) and its index returned. A full table appends nothing: the
    // text cannot be referenced, which is reported through bjson_bugcheck, and the empty text's reference for
    // `type` is returned.
    uint16_t getOrCreateStringRef(const std::string& text, QZMediaFileType::Enum type, bool& added);
    uint16_t getOrCreateStringRef(std::string&& text, QZMediaFileType::Enum type, bool& added);
    // The reference of `text` when the interner or the table knows it, else QZStringRefEmpty; adds nothing.
    uint16_t getStringRefOrEmpty(const std::string& text, QZMediaFileType::Enum type) const;

    // The hash of `ref`; QZHashRefEmpty or a reference beyond the table gives the shared empty hash.
    const QZHash& getHash(uint16_t ref) const;
    // QZHashRefEmpty for an empty hash; else the index of the first equal entry; else the hash is appended
    // (`added` set) and its index returned. A full table appends nothing (reported) and gives QZHashRefEmpty.
    uint16_t getOrCreateHashRef(const QZHash& hash, bool& added);

    // True when `ref` is an index of the string table (not interned, not beyond the table).
    bool isStringIndex(uint16_t ref) const { return !QZFileFormatInterner::isInternedId(ref) && ref < strings_.size(); }
    bool isHashIndex(uint16_t ref) const { return ref < hashes_.size(); }

    const std::vector<QZHash>& hashes() const { return hashes_; }
    const std::vector<std::string>& strings() const { return strings_; }
    // Hands the tables over, leaving them empty.
    std::vector<QZHash> takeHashes();
    std::vector<std::string> takeStrings();
    void clear();

    // Appends the hash elements of the array at `it` as they are stored (a non-hash element as the empty hash)
    // and leaves `it` on the array's end element. Entries beyond the limit are left out (reported).
    void readHashes(QZBJsonCheckedIterator& it);
    // The same for texts: a string element appends its text, any other element the empty text.
    void readStrings(QZBJsonCheckedIterator& it);

    // An array under `key` of the hashes (strings) in table order; nothing when the table is empty.
    template <class Buffer> void writeHashes(QZBJsonRWBase<Buffer>& writer, uint16_t key) const {
        if (hashes_.empty())
            return;
        writer.Type(key, BJsonType::Array);
        for (const QZHash& hash : hashes_)
            writer.QZHash(hash);
        writer.Type(BJsonType::End);
    }
    template <class Buffer> void writeStrings(QZBJsonRWBase<Buffer>& writer, uint16_t key) const {
        if (strings_.empty())
            return;
        writer.Type(key, BJsonType::Array);
        for (const std::string& text : strings_)
            writer.String(0, text);
        writer.Type(BJsonType::End);
    }

private:
    // The reference of `text` when interned or present, or kNotFound.
    static constexpr uint32_t kNotFound = UINT32_MAX;
    uint32_t findString(const std::string& text, QZMediaFileType::Enum type) const;
    // What a full string table gives for `type`: the reference of the empty text.
    static uint16_t emptyTextRef(QZMediaFileType::Enum type);
    template <class Text> uint16_t findOrAppend(Text&& text, QZMediaFileType::Enum type, bool& added);

    std::vector<QZHash> hashes_;
    std::vector<std::string> strings_;
};
