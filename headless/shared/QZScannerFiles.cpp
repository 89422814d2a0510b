// A media's scanner summary: building it from the file records, its string table, reading and text form.
#include "QZScannerFiles.h"

#include "QZBJsonBugcheck.h"
#include "QZBJsonMemberWalk.h"
#include "QZFileFormatInterner.h"
#include "QZFiles.h"
#include "QZLocalFiles.h"

#include <algorithm>
#include <utility>

namespace {
using Walk = QZBJsonMemberWalk;
}

QZScannerFiles::QZScannerFiles(const QZFiles& mediaFiles, const QZLocalFiles& localFiles, const QZFSPath& path) {
    if (!path.path.empty())
        localTempContainingUrlRef = getOrCreateStringRef(path.path, QZMediaFileType::NoType);
    for (QZMediaFileType::Enum type : QZMediaFileType::typeList) {
        const QZLocalFile* local = localFiles.getMediaFileOrNull(type);
        if (!local || local->hasALURL() || type == QZMediaFileType::Preview || type == QZMediaFileType::Thumbnail)
            continue;
        const QZFile* file = mediaFiles.getMediaFileOrNull(type);
        if (!file)
            continue;
        QZScannerFile& entry = files.emplace_back(this);
        entry.type = type;
        entry.date = static_cast<uint64_t>(file->getUTCFileDateTime());
        entry.fileSize = local->getFileSize() != 0 ? local->getFileSize() : file->getFileSize();
        entry.formatRef = getOrCreateStringRef(file->getFormat(), type);
        entry.flags = local->getStateFlags();
    }
}

QZScannerFiles::QZScannerFiles(QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end) {
    deserializeFromBJson(it, end);
}

QZScannerFiles::QZScannerFiles(const QZScannerFiles& other)
    : files(other.files), localTempContainingUrlRef(other.localTempContainingUrlRef), strings(other.strings) {
    pointEntriesHere();
}

QZScannerFiles::QZScannerFiles(QZScannerFiles&& other) noexcept
    : files(std::move(other.files)), localTempContainingUrlRef(other.localTempContainingUrlRef),
      strings(std::move(other.strings)) {
    pointEntriesHere();
}

QZScannerFiles& QZScannerFiles::operator=(const QZScannerFiles& other) {
    if (this != &other)
        *this = QZScannerFiles(other);
    return *this;
}

QZScannerFiles& QZScannerFiles::operator=(QZScannerFiles&& other) noexcept {
    if (this == &other)
        return *this;
    files = std::move(other.files);
    localTempContainingUrlRef = other.localTempContainingUrlRef;
    strings = std::move(other.strings);
    pointEntriesHere();
    return *this;
}

void QZScannerFiles::pointEntriesHere() {
    for (QZScannerFile& file : files)
        file.owner = this;
}

const std::string& QZScannerFiles::getString(uint16_t ref, QZMediaFileType::Enum type) const {
    if (QZFileFormatInterner::isInternedId(ref) || ref >= strings.size())
        return QZFileFormatInterner::getFormatFromId(ref, type);
    return strings[ref];
}

uint16_t QZScannerFiles::getOrCreateStringRef(const std::string& text, QZMediaFileType::Enum type) {
    if (const uint16_t id = QZFileFormatInterner::getIdFromFormat(text, type))
        return id;
    const auto found = std::find(strings.begin(), strings.end(), text);
    if (found != strings.end())
        return static_cast<uint16_t>(found - strings.begin());
    if (strings.size() >= QZFileFormatInterner::kStringTableLimit) {
        bjson_bugcheck("scanner files: string table full, text not stored");
        return QZFileFormatInterner::getIdFromFormat(std::string(), type);
    }
    strings.push_back(text);
    return static_cast<uint16_t>(strings.size() - 1);
}

std::string QZScannerFiles::getLocalTempContainingUrl() const {
    if (localTempContainingUrlRef == QZStringRefEmpty)
        return std::string();
    return getString(localTempContainingUrlRef, QZMediaFileType::NoType);
}

void QZScannerFiles::deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end) {
    QZBJsonCheckedIterator walk = Walk::bounded(it, end);
    while (!Walk::atStop(walk)) {
        const QZBJsonElement e = *walk;
        if (e.key() == 0 && e.type() == BJsonType::Array)
            readEntries(walk);
        else if (e.key() == 1 && e.type() == BJsonType::Array)
            readStrings(walk);
        else if (e.key() == 2)
            localTempContainingUrlRef = static_cast<uint16_t>(e.asUint32());
        else if (e.isContainerStart())
            walk = walk.extent();
        Walk::next(walk);
    }
    it = Walk::restored(walk, it);
}

// Steps into the array at `it` and reads each object as an entry; leaves `it` on the array's end element.
void QZScannerFiles::readEntries(QZBJsonCheckedIterator& it) {
    Walk::enter(it, BJsonType::Array);
    bool leftOut = false;
    while (!Walk::atStop(it)) {
        if ((*it).type() != BJsonType::Object) {
            Walk::skip(it);
            continue;
        }
        QZScannerFile entry(this);
        if (entry.deserializeFromBJson(it, Walk::endOf(it)))
            files.push_back(entry);
        else
            leftOut = true;
        Walk::next(it);
    }
    if (leftOut)
        bjson_bugcheck("scanner files: entry cut or with a media file type outside 0 to 7 left out");
}

// Steps into the array at `it` and appends each child's text (a non-string child as ""); leaves `it` on the
// array's end element.
void QZScannerFiles::readStrings(QZBJsonCheckedIterator& it) {
    Walk::enter(it, BJsonType::Array);
    bool full = false;
    for (; !Walk::atStop(it); Walk::skip(it)) {
        if (strings.size() < QZFileFormatInterner::kStringTableLimit)
            strings.emplace_back((*it).asStringView());
        else
            full = true;
    }
    if (full)
        bjson_bugcheck("scanner files: string table beyond its limit, entries left out");
}

std::string QZScannerFiles::toString() const {
    std::string text;
    for (const QZScannerFile& file : files) {
        text += ", {";
        text += file.toString();
        text += '}';
    }
    return text;
}
