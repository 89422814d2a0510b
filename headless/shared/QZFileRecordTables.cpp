// The shared hash and string tables of file records: reference rules, limits and the stored arrays.
#include "QZFileRecordTables.h"

#include "QZBJsonBugcheck.h"
#include "QZBJsonMemberWalk.h"

#include <algorithm>
#include <utility>

QZFileRecordTables::QZFileRecordTables(size_t hashCapacity, size_t stringCapacity) {
    hashes_.reserve(hashCapacity);
    strings_.reserve(stringCapacity);
}

const std::string& QZFileRecordTables::getString(uint16_t ref, QZMediaFileType::Enum type) const {
    if (QZFileFormatInterner::isInternedId(ref) || ref >= strings_.size())
        return QZFileFormatInterner::getFormatFromId(ref, type);
    return strings_[ref];
}

uint32_t QZFileRecordTables::findString(const std::string& text, QZMediaFileType::Enum type) const {
    if (const uint16_t id = QZFileFormatInterner::getIdFromFormat(text, type))
        return id;
    const auto found = std::find(strings_.begin(), strings_.end(), text);
    return found == strings_.end() ? kNotFound : static_cast<uint32_t>(found - strings_.begin());
}

uint16_t QZFileRecordTables::emptyTextRef(QZMediaFileType::Enum type) {
    return QZFileFormatInterner::getIdFromFormat(std::string(), type);
}

template <class Text> uint16_t QZFileRecordTables::findOrAppend(Text&& text, QZMediaFileType::Enum type, bool& added) {
    added = false;
    const uint32_t found = findString(text, type);
    if (found != kNotFound)
        return static_cast<uint16_t>(found);
    if (strings_.size() >= kStringTableLimit) {
        bjson_bugcheck("file records: string table full, text not stored");
        return emptyTextRef(type);
    }
    strings_.push_back(std::forward<Text>(text));
    added = true;
    return static_cast<uint16_t>(strings_.size() - 1);
}

uint16_t QZFileRecordTables::getOrCreateStringRef(const std::string& text, QZMediaFileType::Enum type, bool& added) {
    return findOrAppend(text, type, added);
}

uint16_t QZFileRecordTables::getOrCreateStringRef(std::string&& text, QZMediaFileType::Enum type, bool& added) {
    return findOrAppend(std::move(text), type, added);
}

uint16_t QZFileRecordTables::getStringRefOrEmpty(const std::string& text, QZMediaFileType::Enum type) const {
    const uint32_t found = findString(text, type);
    return found == kNotFound ? QZStringRefEmpty : static_cast<uint16_t>(found);
}

const QZHash& QZFileRecordTables::getHash(uint16_t ref) const {
    return ref < hashes_.size() ? hashes_[ref] : QZHash::emptyHash();
}

uint16_t QZFileRecordTables::getOrCreateHashRef(const QZHash& hash, bool& added) {
    added = false;
    if (hash.empty())
        return QZHashRefEmpty;
    const auto found = std::find(hashes_.begin(), hashes_.end(), hash);
    if (found != hashes_.end())
        return static_cast<uint16_t>(found - hashes_.begin());
    if (hashes_.size() >= kHashTableLimit) {
        bjson_bugcheck("file records: hash table full, hash not stored");
        return QZHashRefEmpty;
    }
    hashes_.push_back(hash);
    added = true;
    return static_cast<uint16_t>(hashes_.size() - 1);
}

std::vector<QZHash> QZFileRecordTables::takeHashes() {
    std::vector<QZHash> taken;
    taken.reserve(hashes_.capacity());
    taken.swap(hashes_);
    return taken;
}

std::vector<std::string> QZFileRecordTables::takeStrings() {
    std::vector<std::string> taken;
    taken.reserve(strings_.capacity());
    taken.swap(strings_);
    return taken;
}

void QZFileRecordTables::clear() {
    hashes_.clear();
    strings_.clear();
}

void QZFileRecordTables::readHashes(QZBJsonCheckedIterator& it) {
    if (!QZBJsonMemberWalk::enter(it, BJsonType::Array))
        return;
    bool full = false;
    for (; !QZBJsonMemberWalk::atStop(it); QZBJsonMemberWalk::skip(it)) {
        if (hashes_.size() < kHashTableLimit)
            hashes_.push_back((*it).asHash());
        else
            full = true;
    }
    if (full)
        bjson_bugcheck("file records: hash table beyond its limit, entries left out");
}

void QZFileRecordTables::readStrings(QZBJsonCheckedIterator& it) {
    if (!QZBJsonMemberWalk::enter(it, BJsonType::Array))
        return;
    bool full = false;
    for (; !QZBJsonMemberWalk::atStop(it); QZBJsonMemberWalk::skip(it)) {
        if (strings_.size() < kStringTableLimit)
            strings_.emplace_back((*it).asStringView());
        else
            full = true;
    }
    if (full)
        bjson_bugcheck("file records: string table beyond its limit, entries left out");
}
