// A media's file list: records and tables, reading and writing, compaction, summing and the value readers.
#include "QZFiles.h"

#include "QZAssert.h"
#include "QZBJsonBugcheck.h"
#include "QZBJsonMemberWalk.h"
#include "QZBJsonVectorBuffer.h"
#include "QZFileRecordTableUse.h"

#include <algorithm>
#include <utility>

namespace {

using Walk = QZBJsonMemberWalk;

constexpr size_t kFileCapacity = 5;
constexpr size_t kHashCapacity = 4;
constexpr size_t kStringCapacity = 4;

QZFiles* emptyOwner() {
    return const_cast<QZFiles*>(&g_emptyQZFiles);
}

bool isArray(const QZBJsonElement& e) {
    return e.type() == BJsonType::Array;
}

// Steps into the array at `it` and calls `element` on each of its elements; `element` leaves `it` on the same
// element, or for a container on its end element. Leaves `it` past the array.
template <class Element> void forEachElement(QZBJsonCheckedIterator& it, Element element) {
    Walk::enter(it, BJsonType::Array);
    while (!Walk::atStop(it)) {
        element(it);
        Walk::next(it);
    }
    Walk::next(it);
}

// Leaves `it` on the last position of the element it stands on: the end element of a container.
void passContainer(QZBJsonCheckedIterator& it) {
    if ((*it).isContainerStart())
        it = it.extent();
}

} // namespace

const QZFiles g_emptyQZFiles;
const std::array<QZFile, 8> g_emptyFiles = {
    QZFile(emptyOwner(), QZMediaFileType::NoType),       QZFile(emptyOwner(), QZMediaFileType::RAW),
    QZFile(emptyOwner(), QZMediaFileType::NonRAW),       QZFile(emptyOwner(), QZMediaFileType::Bundle),
    QZFile(emptyOwner(), QZMediaFileType::DisplayImage), QZFile(emptyOwner(), QZMediaFileType::XMP),
    QZFile(emptyOwner(), QZMediaFileType::Preview),      QZFile(emptyOwner(), QZMediaFileType::Thumbnail)};

QZFiles::QZFiles() : tables_(kHashCapacity, kStringCapacity) {
    files_.reserve(kFileCapacity);
}

QZFiles::QZFiles(QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end) : QZFiles() {
    deserializeFromBJson(it, end);
}

QZFiles::QZFiles(qzfile_construct_for_aggregation_t, QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end)
    : QZFiles() {
    for (QZBJsonCheckedIterator walk = Walk::bounded(it, end); !Walk::atStop(walk);) {
        if ((*walk).key() == 2 && isArray(*walk))
            readRecords(walk, true);
        else
            Walk::skip(walk);
    }
}

QZFiles::QZFiles(const QZFiles& other)
    : modified_(other.modified_), visualEditHashRef_(other.visualEditHashRef_),
      bundleBasisDataHashRef_(other.bundleBasisDataHashRef_), orientation_(other.orientation_), files_(other.files_),
      tables_(other.tables_),
      extension_(other.extension_ ? std::make_unique<ExtensionWriter>(*other.extension_) : nullptr) {
    pointRecordsHere();
}

QZFiles::QZFiles(QZFiles&& other) noexcept
    : modified_(other.modified_), visualEditHashRef_(other.visualEditHashRef_),
      bundleBasisDataHashRef_(other.bundleBasisDataHashRef_), orientation_(other.orientation_),
      files_(std::move(other.files_)), tables_(std::move(other.tables_)), extension_(std::move(other.extension_)) {
    pointRecordsHere();
}

QZFiles& QZFiles::operator=(const QZFiles& other) {
    if (this != &other)
        *this = QZFiles(other);
    return *this;
}

QZFiles& QZFiles::operator=(QZFiles&& other) noexcept {
    if (this == &other)
        return *this;
    modified_ = other.modified_;
    visualEditHashRef_ = other.visualEditHashRef_;
    bundleBasisDataHashRef_ = other.bundleBasisDataHashRef_;
    orientation_ = other.orientation_;
    files_ = std::move(other.files_);
    tables_ = std::move(other.tables_);
    extension_ = std::move(other.extension_);
    pointRecordsHere();
    return *this;
}

QZFiles::~QZFiles() = default;

void QZFiles::pointRecordsHere() {
    for (QZFile& file : files_)
        file.setOwner(this);
}

uint16_t QZFiles::getOrCreateStringRef(const std::string& text, QZMediaFileType::Enum type) {
    bool added;
    const uint16_t ref = tables_.getOrCreateStringRef(text, type, added);
    if (added)
        modified_ |= kStringAdded;
    return ref;
}

uint16_t QZFiles::getOrCreateStringRef(std::string&& text, QZMediaFileType::Enum type) {
    bool added;
    const uint16_t ref = tables_.getOrCreateStringRef(std::move(text), type, added);
    if (added)
        modified_ |= kStringAdded;
    return ref;
}

uint16_t QZFiles::getOrCreateHashRef(const QZHash& hash) {
    bool added;
    const uint16_t ref = tables_.getOrCreateHashRef(hash, added);
    if (added)
        modified_ |= kHashAdded;
    return ref;
}

QZFile* QZFiles::getMediaFileOrNull(QZMediaFileType::Enum type) {
    const auto found =
        std::find_if(files_.begin(), files_.end(), [type](const QZFile& f) { return f.getType() == type; });
    return found == files_.end() ? nullptr : &*found;
}

const QZFile* QZFiles::getMediaFileOrNull(QZMediaFileType::Enum type) const {
    return const_cast<QZFiles*>(this)->getMediaFileOrNull(type);
}

const QZFile& QZFiles::getMediaFileOrEmpty(QZMediaFileType::Enum type) const {
    if (const QZFile* file = getMediaFileOrNull(type))
        return *file;
    return g_emptyFiles[QZMediaFileType::isFileType(type) ? type : QZMediaFileType::NoType];
}

QZFile& QZFiles::getOrCreateMediaFile(QZMediaFileType::Enum type) {
    rel_assert(QZMediaFileType::isFileType(type));
    if (!QZMediaFileType::isFileType(type))
        type = QZMediaFileType::NoType;
    if (QZFile* file = getMediaFileOrNull(type)) {
        file->setOwner(this);
        return *file;
    }
    modified_ |= kFilesChanged;
    return files_.emplace_back(this, type);
}

bool QZFiles::removeMediaFileForType(QZMediaFileType::Enum type) {
    const auto found =
        std::find_if(files_.begin(), files_.end(), [type](const QZFile& f) { return f.getType() == type; });
    if (found == files_.end())
        return false;
    files_.erase(found);
    modified_ |= kFilesChanged;
    return true;
}

NeedsBits QZFiles::getSupportMediaTypes() const {
    NeedsBits bits;
    for (const QZFile& file : files_)
        bits |= NeedsBits::ofType(file.getType());
    return bits;
}

bool QZFiles::setVisualEditHash(const QZHash& hash) {
    const uint16_t ref = getOrCreateHashRef(hash);
    if (ref == visualEditHashRef_)
        return false;
    visualEditHashRef_ = ref;
    modified_ |= kVisualEditHashChanged;
    return true;
}

bool QZFiles::setBundleBasisDataHash(const QZHash& hash) {
    const uint16_t ref = getOrCreateHashRef(hash);
    if (ref == bundleBasisDataHashRef_)
        return false;
    bundleBasisDataHashRef_ = ref;
    modified_ |= kBundleBasisDataHashChanged;
    return true;
}

bool QZFiles::setOrientation(uint32_t orientation) {
    if (orientation == orientation_)
        return false;
    orientation_ = orientation;
    modified_ |= kOrientationChanged;
    return true;
}

bool QZFiles::isModified() const {
    return modified_ != 0 || std::any_of(files_.begin(), files_.end(), [](const QZFile& f) { return f.isModified(); });
}

bool QZFiles::empty() const {
    return files_.empty() && visualEditHashRef_ == QZHashRefEmpty && bundleBasisDataHashRef_ == QZHashRefEmpty &&
           orientation_ == 0;
}

// Compaction: mark the references in use; a table with an unused entry is rebuilt in the order of first use
// (hashes: visual-edit, bundle-basis, then each record's; texts: each record's format, then its source URL).
// A table whose entries are all in use is left as it is, duplicates included.
void QZFiles::compact() {
    QZFileRecordTableUse use(tables_);
    use.markHash(visualEditHashRef_);
    use.markHash(bundleBasisDataHashRef_);
    for (const QZFile& file : files_) {
        use.markHash(file.originalDataHashRef_);
        use.markString(file.formatRef_);
        use.markString(file.sourceURLRef_);
    }
    if (!use.allHashesUsed())
        rebuildHashTable();
    if (!use.allStringsUsed())
        rebuildStringTable();
}

void QZFiles::rebuildHashTable() {
    const std::vector<QZHash> old = tables_.takeHashes();
    const auto renumber = [&](uint16_t& ref) {
        ref = getOrCreateHashRef(ref < old.size() ? old[ref] : QZHash::emptyHash());
    };
    renumber(visualEditHashRef_);
    renumber(bundleBasisDataHashRef_);
    for (QZFile& file : files_)
        renumber(file.originalDataHashRef_);
}

void QZFiles::rebuildStringTable() {
    const std::vector<std::string> old = tables_.takeStrings();
    const auto renumber = [&](uint16_t& ref, QZMediaFileType::Enum type) {
        if (!QZFileFormatInterner::isInternedId(ref))
            ref = getOrCreateStringRef(ref < old.size() ? old[ref] : std::string(), type);
    };
    for (QZFile& file : files_) {
        renumber(file.formatRef_, file.getType());
        renumber(file.sourceURLRef_, QZMediaFileType::NoType);
    }
}

void QZFiles::deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end) {
    modified_ = 0;
    visualEditHashRef_ = bundleBasisDataHashRef_ = QZHashRefEmpty;
    orientation_ = 0;
    files_.clear();
    tables_.clear();
    extension_.reset();
    QZBJsonCheckedIterator walk = Walk::bounded(it, end);
    while (!Walk::atStop(walk)) {
        const QZBJsonElement e = *walk;
        switch (e.key()) {
        case 2:
            if (isArray(e)) {
                readRecords(walk, false);
                continue;
            }
            break;
        case 3:
            if (isArray(e)) {
                tables_.readHashes(walk);
                Walk::next(walk);
                continue;
            }
            break;
        case 4:
            if (isArray(e)) {
                tables_.readStrings(walk);
                Walk::next(walk);
                continue;
            }
            break;
        case 5:
            visualEditHashRef_ = static_cast<uint16_t>(e.asUint32());
            break;
        case 6:
            orientation_ = e.asUint32();
            break;
        case 7:
            bundleBasisDataHashRef_ = static_cast<uint16_t>(e.asUint32());
            break;
        default:
            keepUnknown(walk);
            Walk::next(walk);
            continue;
        }
        Walk::skip(walk);
    }
    it = Walk::restored(walk, it);
}

void QZFiles::readRecords(QZBJsonCheckedIterator& it, bool aggregation) {
    forEachElement(it, [&](QZBJsonCheckedIterator& at) {
        if ((*at).type() != BJsonType::Object) {
            passContainer(at);
            return;
        }
        QZFile file = aggregation ? QZFile(qzfile_construct_for_aggregation, this, at, Walk::endOf(at))
                                  : QZFile(this, at, Walk::endOf(at));
        if (file.isValid())
            files_.push_back(std::move(file));
        else
            bjson_bugcheck("files: record cut or with a media file type outside 0 to 7 left out");
    });
}

void QZFiles::keepUnknown(QZBJsonCheckedIterator& it) {
    if (!extension_)
        extension_ = std::make_unique<ExtensionWriter>();
    extension_->addMember(it);
}

bool QZFiles::operator==(const QZFiles& other) const {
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

QZFiles& QZFiles::operator+=(const QZBJson& value) {
    const bool checkTexts = !tables_.strings().empty();
    size_t texts = 0;
    bool allFound = true;
    for (QZBJsonCheckedIterator walk = value.get_begin(); !Walk::atStop(walk);) {
        const QZBJsonElement e = *walk;
        if (e.key() == 2 && isArray(e)) {
            forEachElement(walk, [&](QZBJsonCheckedIterator& at) {
                if ((*at).type() != BJsonType::Object) {
                    passContainer(at);
                    return;
                }
                QZFile file(qzfile_construct_for_aggregation, this, at, Walk::endOf(at));
                if (file.isValid())
                    addAggregated(std::move(file));
                else
                    bjson_bugcheck("files: record cut or with a media file type outside 0 to 7 left out");
            });
        } else if (e.key() == 4 && isArray(e) && checkTexts) {
            const std::vector<std::string>& table = tables_.strings();
            forEachElement(walk, [&](QZBJsonCheckedIterator& at) {
                ++texts;
                if (std::find(table.begin(), table.end(), (*at).asStringView()) == table.end())
                    allFound = false;
                passContainer(at);
            });
        } else {
            Walk::skip(walk);
        }
    }
    if (checkTexts && !(allFound && texts == tables_.strings().size()))
        tables_.takeStrings();
    return *this;
}

void QZFiles::addAggregated(QZFile&& file) {
    bool matched = false;
    for (QZFile& mine : files_) {
        if (mine.type_ != file.type_ || (file.type_ == QZMediaFileType::NoType && mine.formatRef_ != file.formatRef_))
            continue;
        matched = true;
        if (mine.isGenerated_)
            mine = file;
        else if (!file.isGenerated_)
            mine += file;
    }
    if (!matched)
        files_.push_back(std::move(file));
}

QZHash QZFiles::getOriginalDataHashFromBJson(QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end,
                                             NeedsBits needs) {
    uint16_t ref = QZHashRefEmpty;
    for (QZBJsonCheckedIterator walk = Walk::bounded(it, end); !Walk::atStop(walk);) {
        const QZBJsonElement e = *walk;
        if (e.key() == 2 && isArray(e)) {
            forEachElement(walk, [&](QZBJsonCheckedIterator& at) {
                if (ref == QZHashRefEmpty && (*at).type() == BJsonType::Object)
                    ref = QZFile::getOriginalDataHashRefFromBJson(at, Walk::endOf(at), needs);
                else
                    passContainer(at);
            });
        } else if (e.key() == 3 && isArray(e)) {
            if (ref == QZHashRefEmpty)
                return QZHash();
            Walk::enter(walk, BJsonType::Array);
            for (uint32_t index = 0; !Walk::atStop(walk); ++index, Walk::skip(walk))
                if (index == ref)
                    return (*walk).asHash();
            return QZHash();
        } else {
            Walk::skip(walk);
        }
    }
    return QZHash();
}

QZHash QZFiles::getBundleBasisDataHashFromBjson(QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end) {
    const QZBJsonCheckedIterator start = Walk::bounded(it, end);
    uint32_t ref = QZHashRefEmpty;
    for (QZBJsonCheckedIterator walk = start; !Walk::atStop(walk); Walk::skip(walk))
        if ((*walk).key() == 7)
            ref = static_cast<uint16_t>((*walk).asUint32());
    if (ref == QZHashRefEmpty)
        return QZHash();
    for (QZBJsonCheckedIterator walk = start; !Walk::atStop(walk); Walk::skip(walk)) {
        if ((*walk).key() != 3 || !isArray(*walk))
            continue;
        Walk::enter(walk, BJsonType::Array);
        for (uint32_t index = 0; !Walk::atStop(walk); ++index, Walk::skip(walk))
            if (index == ref)
                return (*walk).asHash();
        return QZHash();
    }
    return QZHash();
}

std::string QZFiles::toString() const {
    std::string listParts;
    if (const QZHash& hash = getVisualEditHash(); !hash.empty())
        listParts += "VisualEditHash: " + hash.toString() + " ";
    if (orientation_ != 0)
        listParts += "Orientation: " + std::to_string(orientation_) + " ";
    std::string text;
    for (const QZFile& file : files_) {
        if (!text.empty())
            text += ", ";
        text += '{';
        text += file.toString();
        text += listParts;
        text += '}';
    }
    return text;
}
