// The local files of one media: slots and extra records, tables, reading, compaction, summing and asset ids.
#include "QZLocalFiles.h"

#include "QZAssert.h"
#include "QZBJsonBugcheck.h"
#include "QZBJsonMemberWalk.h"
#include "QZBJsonVectorBuffer.h"
#include "QZFileRecordTableUse.h"

#include <algorithm>
#include <utility>

namespace {

using Walk = QZBJsonMemberWalk;

bool isSlotType(QZMediaFileType::Enum type) {
    return type >= QZMediaFileType::RAW && type <= QZMediaFileType::Thumbnail;
}

size_t slotIndex(QZMediaFileType::Enum type) {
    return static_cast<size_t>(type - QZMediaFileType::RAW);
}

// Steps into the records object at `it` and calls `read(key, it)` for each separator, with `it` on the element
// after it; `read` must take the record's members up to the next separator or end element. Members before the
// first separator belong to no record and are skipped, and an object cut before its end keeps the records read
// (both reported). Leaves `it` past the object.
template <class Read> void forEachStoredRecord(QZBJsonCheckedIterator& it, Read read) {
    Walk::enter(it, BJsonType::Object);
    bool stray = false;
    while (!Walk::atStop(it)) {
        const QZBJsonElement e = *it;
        if (e.type() != BJsonType::Separator) {
            stray = true;
            Walk::skip(it);
            continue;
        }
        Walk::next(it);
        read(e.key(), it);
    }
    if (it.atEnd())
        bjson_bugcheck("local files: records cut before their end");
    Walk::next(it);
    if (stray)
        bjson_bugcheck("local files: members before the first separator skipped");
}

// Passes the members of a record that has no place, up to the next separator or end element.
void skipRecord(QZBJsonCheckedIterator& it) {
    while (!Walk::atStop(it) && (*it).type() != BJsonType::Separator)
        Walk::skip(it);
}

} // namespace

const QZLocalFiles g_emptyQZLocalFiles(true);

namespace {
// What getMediaFileOrEmpty gives for a type without a slot.
const QZLocalFile g_blankNoType(const_cast<QZLocalFiles*>(&g_emptyQZLocalFiles), QZMediaFileType::NoType);
} // namespace

QZLocalFiles::QZLocalFiles() : tables_(kHashCapacity, 0) {
    initSlots(false);
}

QZLocalFiles::QZLocalFiles(bool) : tables_(kHashCapacity, 0) {
    initSlots(true);
}

QZLocalFiles::QZLocalFiles(QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end) : QZLocalFiles() {
    deserializeFromBJson(it, end);
}

QZLocalFiles::QZLocalFiles(const QZLocalFiles& other)
    : slots_(other.slots_), modified_(other.modified_), tables_(other.tables_), extra_(other.extra_) {
    pointRecordsHere();
}

QZLocalFiles::QZLocalFiles(QZLocalFiles&& other) noexcept
    : slots_(std::move(other.slots_)), modified_(other.modified_), tables_(std::move(other.tables_)),
      extra_(std::move(other.extra_)) {
    pointRecordsHere();
}

QZLocalFiles& QZLocalFiles::operator=(const QZLocalFiles& other) {
    if (this != &other)
        *this = QZLocalFiles(other);
    return *this;
}

QZLocalFiles& QZLocalFiles::operator=(QZLocalFiles&& other) noexcept {
    if (this == &other)
        return *this;
    slots_ = std::move(other.slots_);
    modified_ = other.modified_;
    tables_ = std::move(other.tables_);
    extra_ = std::move(other.extra_);
    pointRecordsHere();
    return *this;
}

void QZLocalFiles::initSlots(bool blank) {
    for (size_t i = 0; i < kSlots; ++i) {
        slots_[i] = QZLocalFile(this, static_cast<QZMediaFileType::Enum>(QZMediaFileType::RAW + i));
        slots_[i].setSlotEmpty(!blank);
    }
}

void QZLocalFiles::pointRecordsHere() {
    for (QZLocalFile& slot : slots_)
        slot.setOwner(this);
    for (QZLocalFile& extra : extra_)
        extra.setOwner(this);
}

uint16_t QZLocalFiles::getOrCreateStringRef(const std::string& text, QZMediaFileType::Enum type) {
    bool added;
    const uint16_t ref = tables_.getOrCreateStringRef(text, type, added);
    if (added)
        modified_ |= kStringAdded;
    return ref;
}

uint16_t QZLocalFiles::getOrCreateStringRef(std::string&& text, QZMediaFileType::Enum type) {
    bool added;
    const uint16_t ref = tables_.getOrCreateStringRef(std::move(text), type, added);
    if (added)
        modified_ |= kStringAdded;
    return ref;
}

uint16_t QZLocalFiles::getOrCreateHashRef(const QZHash& hash) {
    bool added;
    const uint16_t ref = tables_.getOrCreateHashRef(hash, added);
    if (added)
        modified_ |= kHashAdded;
    return ref;
}

QZLocalFile* QZLocalFiles::getMediaFileOrNull(QZMediaFileType::Enum type) {
    if (!isSlotType(type) || slots_[slotIndex(type)].isSlotEmpty())
        return nullptr;
    return &slots_[slotIndex(type)];
}

const QZLocalFile* QZLocalFiles::getMediaFileOrNull(QZMediaFileType::Enum type) const {
    return const_cast<QZLocalFiles*>(this)->getMediaFileOrNull(type);
}

const QZLocalFile& QZLocalFiles::getMediaFileOrEmpty(QZMediaFileType::Enum type) const {
    if (const QZLocalFile* file = getMediaFileOrNull(type))
        return *file;
    return isSlotType(type) ? g_emptyQZLocalFiles.slots_[slotIndex(type)] : g_blankNoType;
}

QZLocalFile& QZLocalFiles::getOrCreateMediaFile(QZMediaFileType::Enum type) {
    if (isSlotType(type)) {
        QZLocalFile& slot = slots_[slotIndex(type)];
        slot.setOwner(this);
        if (slot.isSlotEmpty()) {
            slot.prepareInternal();
            modified_ |= kSlotsChanged;
        }
        return slot;
    }
    rel_assert(type == QZMediaFileType::NoType);
    if (extra_.empty()) {
        extra_.emplace_back(this, QZMediaFileType::NoType);
        modified_ |= kSlotsChanged;
    }
    return extra_.front();
}

bool QZLocalFiles::removeMediaFileForType(QZMediaFileType::Enum type) {
    if (!getMediaFileOrNull(type))
        return false;
    slots_[slotIndex(type)].setSlotEmpty(true);
    modified_ |= kSlotsChanged;
    return true;
}

NeedsBits QZLocalFiles::getSupportMediaTypes() const {
    NeedsBits bits;
    for (const QZLocalFile& slot : slots_)
        if (!slot.empty())
            bits |= NeedsBits::ofType(slot.getType());
    return bits;
}

bool QZLocalFiles::empty() const {
    return extra_.empty() && std::all_of(slots_.begin(), slots_.end(), [](const QZLocalFile& s) { return s.empty(); });
}

bool QZLocalFiles::isModified() const {
    const auto modified = [](const QZLocalFile& f) { return f.isModified(); };
    return modified_ != 0 || std::any_of(slots_.begin(), slots_.end(), modified) ||
           std::any_of(extra_.begin(), extra_.end(), modified);
}

void QZLocalFiles::clear() {
    tables_.clear();
    for (QZLocalFile& slot : slots_)
        slot.setSlotEmpty(true);
    extra_.clear();
}

// Compaction: over the non-empty slots in type order, then the extra records, mark the references in use. A
// table with an unused entry is rebuilt in the order of first use (hashes: data, basis, visual-edit, parse;
// texts: format, legacy URL, current URL, the dated URLs in order, storage-account id). A dated URL whose
// reference is an interned id is dropped then. A table whose entries are all in use is left as it is.
void QZLocalFiles::compact() {
    QZFileRecordTableUse use(tables_);
    const auto mark = [&use](const QZLocalFile& f) {
        if (f.isSlotEmpty())
            return;
        for (uint16_t ref : {f.dataHashRef_, f.basisDataHashRef_, f.visualEditHashRef_, f.parseHashRef_})
            use.markHash(ref);
        for (uint16_t ref : {f.formatRef_, f.legacyALURLRef_, f.alURLRef_, f.byocIdRef_})
            use.markString(ref);
        for (const auto& [time, ref] : f.datedURLs_)
            use.markString(ref);
    };
    std::for_each(slots_.begin(), slots_.end(), mark);
    std::for_each(extra_.begin(), extra_.end(), mark);
    if (!use.allHashesUsed())
        rebuildHashTable();
    if (!use.allStringsUsed())
        rebuildStringTable();
}

void QZLocalFiles::rebuildHashTable() {
    const std::vector<QZHash> old = tables_.takeHashes();
    const auto renumber = [&](uint16_t& ref) {
        ref = getOrCreateHashRef(ref < old.size() ? old[ref] : QZHash::emptyHash());
    };
    const auto record = [&](QZLocalFile& f) {
        if (f.isSlotEmpty())
            return;
        renumber(f.dataHashRef_);
        renumber(f.basisDataHashRef_);
        renumber(f.visualEditHashRef_);
        renumber(f.parseHashRef_);
    };
    std::for_each(slots_.begin(), slots_.end(), record);
    std::for_each(extra_.begin(), extra_.end(), record);
}

void QZLocalFiles::rebuildStringTable() {
    const std::vector<std::string> old = tables_.takeStrings();
    const auto text = [&](uint16_t ref) { return ref < old.size() ? old[ref] : std::string(); };
    const auto renumber = [&](uint16_t& ref, QZMediaFileType::Enum type) {
        if (!QZFileFormatInterner::isInternedId(ref))
            ref = getOrCreateStringRef(text(ref), type);
    };
    const auto record = [&](QZLocalFile& f) {
        if (f.isSlotEmpty())
            return;
        renumber(f.formatRef_, f.getType());
        renumber(f.legacyALURLRef_, QZMediaFileType::NoType);
        renumber(f.alURLRef_, QZMediaFileType::NoType);
        QZLocalFile::DatedURLs urls;
        urls.reserve(f.datedURLs_.size());
        for (const auto& [time, ref] : f.datedURLs_)
            if (!QZFileFormatInterner::isInternedId(ref))
                urls.emplace(time, getOrCreateStringRef(text(ref), QZMediaFileType::NoType));
        f.datedURLs_ = std::move(urls);
        renumber(f.byocIdRef_, QZMediaFileType::NoType);
    };
    std::for_each(slots_.begin(), slots_.end(), record);
    std::for_each(extra_.begin(), extra_.end(), record);
}

QZLocalFile* QZLocalFiles::recordForSeparator(uint32_t key) {
    if (key == QZMediaFileType::NoType)
        return &extra_.emplace_back(this, QZMediaFileType::NoType);
    if (key > QZMediaFileType::Thumbnail)
        return nullptr;
    QZLocalFile& slot = slots_[slotIndex(static_cast<QZMediaFileType::Enum>(key))];
    if (slot.isSlotEmpty())
        slot.prepareInternal();
    return &slot;
}

void QZLocalFiles::deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end) {
    clear();
    modified_ = 0;
    QZBJsonCheckedIterator walk = Walk::bounded(it, end);
    const auto at = [&walk](uint32_t key, BJsonType type) {
        return !Walk::atStop(walk) && (*walk).key() == key && (*walk).type() == type;
    };
    if (at(2, BJsonType::Object)) {
        bool unplaced = false;
        forEachStoredRecord(walk, [&](uint32_t key, QZBJsonCheckedIterator& member) {
            if (QZLocalFile* record = recordForSeparator(key)) {
                record->deserializeFromBJson(member, Walk::endOf(member));
            } else {
                unplaced = true;
                skipRecord(member);
            }
        });
        if (unplaced)
            bjson_bugcheck("local files: record with a separator key above 7 skipped");
    }
    if (at(3, BJsonType::Array)) {
        tables_.readHashes(walk);
        Walk::next(walk);
    }
    if (at(4, BJsonType::Array)) {
        tables_.readStrings(walk);
        Walk::next(walk);
    }
    it = Walk::restored(walk, it);
}

bool QZLocalFiles::operator==(const QZLocalFiles& other) const {
    using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;
    Writer mine, theirs;
    mine.Type(BJsonType::Object);
    serializeToBJson(mine);
    mine.Type(BJsonType::End);
    theirs.Type(BJsonType::Object);
    other.serializeToBJson(theirs);
    theirs.Type(BJsonType::End);
    return mine == theirs;
}

QZLocalFiles& QZLocalFiles::operator+=(const QZBJson& value) {
    bool previewSized = false;
    bool thumbnailSized = false;
    for (QZBJsonCheckedIterator walk = value.get_begin(); !Walk::atStop(walk);) {
        if ((*walk).key() != 2 || (*walk).type() != BJsonType::Object) {
            Walk::skip(walk);
            continue;
        }
        forEachStoredRecord(walk, [&](uint32_t key, QZBJsonCheckedIterator& member) {
            QZLocalFile record(nullptr, QZMediaFileType::NoType, member, Walk::endOf(member));
            if (key < QZMediaFileType::RAW || key > QZMediaFileType::Thumbnail)
                return; // no slot to add to
            if (record.hasALURL()) {
                record.photoLibrarySize_ += record.fileSize_;
                record.fileSize_ = 0;
            }
            if (record.fileSize_ != 0) {
                previewSized |= key == QZMediaFileType::Preview;
                thumbnailSized |= key == QZMediaFileType::Thumbnail;
            }
            QZLocalFile& slot = slots_[slotIndex(static_cast<QZMediaFileType::Enum>(key))];
            if (slot.isSlotEmpty())
                slot.prepareInternal();
            slot.fileSize_ += record.fileSize_;
            slot.photoLibrarySize_ += record.photoLibrarySize_;
            slot.summedSize_ += record.fileSize_;
        });
    }
    const auto estimate = [this](QZMediaFileType::Enum type, uint64_t size) {
        QZLocalFile& slot = slots_[slotIndex(type)];
        if (slot.isSlotEmpty()) {
            slot.prepareInternal();
            modified_ |= kSlotsChanged;
        }
        slot.modified_ |= QZLocalFile::kFileSizeModified;
        slot.fileSize_ += size;
    };
    if (!previewSized)
        estimate(QZMediaFileType::Preview, kEstimatedPreviewSize);
    if (!thumbnailSized)
        estimate(QZMediaFileType::Thumbnail, kEstimatedThumbnailSize);
    return *this;
}

std::string QZLocalFiles::assetIdFromALURL(const std::string& url, QZMediaFileType::Enum type) {
    if (url.starts_with("photos://")) {
        if (type == QZMediaFileType::Bundle && url.back() != '/')
            return url;
        const size_t slash = url.rfind('/');
        return slash == std::string::npos ? std::string() : url.substr(0, slash);
    }
    if (url.starts_with("mediastore://")) {
        const size_t dot = url.rfind('.');
        return dot == std::string::npos ? std::string() : url.substr(0, dot);
    }
    return std::string();
}

std::string QZLocalFiles::toString() const {
    std::string text;
    for (const QZLocalFile& slot : slots_) {
        if (slot.isSlotEmpty())
            continue;
        if (!text.empty())
            text += ", ";
        text += '{';
        text += slot.toString();
        text += '}';
    }
    return text;
}
