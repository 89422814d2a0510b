// One file of a media's file list: reading, setters, unknown members and the text form.
#include "QZFile.h"

#include "QZBJsonMemberWalk.h"
#include "QZDateTime.h"
#include "QZFiles.h"

#include <utility>

namespace {

// The media file type of a key-0 value: Invalid outside 0 to 7.
int8_t typeFromStored(uint32_t value) {
    return value <= QZMediaFileType::Thumbnail ? static_cast<int8_t>(value) : int8_t{QZMediaFileType::Invalid};
}

template <class T> bool store(T& field, T value, uint16_t& modified, uint16_t bit) {
    if (field == value)
        return false;
    field = value;
    modified |= bit;
    return true;
}

void trimTrailingSpace(std::string& text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
}

} // namespace

template <class Member>
void QZFile::readObject(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end, Member member) {
    QZBJsonCheckedIterator walk = QZBJsonMemberWalk::bounded(it, end);
    if (!QZBJsonMemberWalk::enter(walk, BJsonType::Object))
        return;
    while (!QZBJsonMemberWalk::atStop(walk)) {
        const QZBJsonElement e = *walk;
        if (!member(e))
            keepUnknown(walk);
        else if (e.isContainerStart())
            walk = walk.extent();
        QZBJsonMemberWalk::next(walk);
    }
    if (walk.atEnd())
        type_ = QZMediaFileType::Invalid; // cut before its end
    it = QZBJsonMemberWalk::restored(walk, it);
}

QZFile::QZFile(QZFiles* owner, QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end) : owner_(owner) {
    readObject(it, end, [this](const QZBJsonElement& e) {
        switch (e.key()) {
        case 0:
            type_ = typeFromStored(e.asUint32());
            return true;
        case 1:
            formatRef_ = static_cast<uint16_t>(e.asUint32());
            return true;
        case 2:
            originalDataHashRef_ = static_cast<uint16_t>(e.asUint32());
            return true;
        case 3:
            fileSize_ = e.asUint64();
            return true;
        case 4:
            utcFileTime_ = static_cast<int64_t>(e.asUint64());
            return true;
        case 5:
            orientation_ = e.asUint32();
            return true;
        case 6:
            width_ = e.asUint32();
            return true;
        case 7:
            height_ = e.asUint32();
            return true;
        case 8:
            isGenerated_ = e.type() == BJsonType::One;
            return true;
        case 10:
            sourceURLRef_ = static_cast<uint16_t>(e.asUint32());
            return true;
        default:
            return false;
        }
    });
}

QZFile::QZFile(qzfile_construct_for_aggregation_t, QZFiles* owner, QZBJsonCheckedIterator& it,
               const QZBJsonCheckedIterator& end)
    : owner_(owner), utcFileTime_(1) {
    readObject(it, end, [this](const QZBJsonElement& e) {
        switch (e.key()) {
        case 0:
            type_ = typeFromStored(e.asUint32());
            break;
        case 1:
            formatRef_ = static_cast<uint16_t>(e.asUint32());
            break;
        case 3:
            fileSize_ = e.asUint64();
            break;
        case 6:
            width_ = e.asUint32();
            break;
        case 7:
            height_ = e.asUint32();
            break;
        case 10:
            sourceURLRef_ = static_cast<uint16_t>(e.asUint32());
            break;
        default:
            break; // not summed; containers are passed whole
        }
        return true;
    });
}

QZFile::QZFile(const QZFile& other)
    : modified_(other.modified_), owner_(other.owner_), utcFileTime_(other.utcFileTime_), fileSize_(other.fileSize_),
      orientation_(other.orientation_), width_(other.width_), height_(other.height_), formatRef_(other.formatRef_),
      sourceURLRef_(other.sourceURLRef_), originalDataHashRef_(other.originalDataHashRef_), type_(other.type_),
      isGenerated_(other.isGenerated_),
      extension_(other.extension_ ? std::make_unique<ExtensionWriter>(*other.extension_) : nullptr) {}

QZFile& QZFile::operator=(const QZFile& other) {
    if (this != &other)
        *this = QZFile(other);
    return *this;
}

QZFile::~QZFile() = default;

void QZFile::keepUnknown(QZBJsonCheckedIterator& it) {
    if (!extension_)
        extension_ = std::make_unique<ExtensionWriter>();
    extension_->addMember(it);
}

const std::string& QZFile::getFormat() const {
    return owner_->getString(formatRef_, getType());
}

bool QZFile::setFormat(const std::string& format) {
    return store(formatRef_, owner_->getOrCreateStringRef(format, getType()), modified_, kFormatModified);
}

bool QZFile::setFormat(std::string&& format) {
    return store(formatRef_, owner_->getOrCreateStringRef(std::move(format), getType()), modified_, kFormatModified);
}

const std::string& QZFile::getSourceURL() const {
    return owner_->getString(sourceURLRef_, QZMediaFileType::NoType);
}

bool QZFile::setSourceURL(const std::string& url) {
    return store(sourceURLRef_, owner_->getOrCreateStringRef(url, QZMediaFileType::NoType), modified_,
                 kSourceURLModified);
}

const QZHash& QZFile::getOriginalDataHash() const {
    return owner_->getHash(originalDataHashRef_);
}

bool QZFile::setOriginalDataHash(const QZHash& hash) {
    return store(originalDataHashRef_, owner_->getOrCreateHashRef(hash), modified_, kOriginalDataHashModified);
}

bool QZFile::setUTCFileDateTime(uint64_t time) {
    return store(utcFileTime_, static_cast<int64_t>(time), modified_, kUTCFileTimeModified);
}

bool QZFile::setFileSize(uint64_t size) {
    return store(fileSize_, size, modified_, kFileSizeModified);
}

bool QZFile::setOrientation(uint32_t orientation) {
    return store(orientation_, orientation, modified_, kOrientationModified);
}

bool QZFile::setWidth(uint32_t width) {
    return store(width_, width, modified_, kWidthModified);
}

bool QZFile::setHeight(uint32_t height) {
    return store(height_, height, modified_, kHeightModified);
}

bool QZFile::setIsGenerated(bool generated) {
    return store(isGenerated_, generated, modified_, kIsGeneratedModified);
}

QZBJsonView QZFile::getExtensionProperty(uint32_t key) const {
    if (!extension_)
        return QZBJsonView();
    for (QZBJsonCheckedIterator it = extension_->get_begin(); !it.atEnd(); QZBJsonMemberWalk::skip(it)) {
        if ((*it).key() != key)
            continue;
        const uint8_t* first = it.current();
        QZBJsonMemberWalk::skip(it);
        return QZBJsonView(first, it.current());
    }
    return QZBJsonView();
}

bool QZFile::clearExtensionProperty(uint32_t key) {
    if (!extension_)
        return false;
    auto kept = std::make_unique<ExtensionWriter>();
    bool removed = false;
    for (QZBJsonCheckedIterator it = extension_->get_begin(); !it.atEnd(); QZBJsonMemberWalk::next(it)) {
        if ((*it).key() != key) {
            kept->addMember(it);
            continue;
        }
        removed = true;
        if ((*it).isContainerStart())
            it = it.extent();
    }
    if (removed)
        extension_ = kept->get_empty() ? nullptr : std::move(kept);
    return removed;
}

QZFile& QZFile::operator+=(const QZFile& other) {
    fileSize_ += other.fileSize_;
    if (width_ != other.width_)
        width_ = 0;
    if (height_ != other.height_)
        height_ = 0;
    if (orientation_ != other.orientation_)
        orientation_ = 0;
    ++utcFileTime_;
    return *this;
}

uint16_t QZFile::getOriginalDataHashRefFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end,
                                                 NeedsBits needs) {
    QZBJsonCheckedIterator walk = QZBJsonMemberWalk::bounded(it, end);
    if (!QZBJsonMemberWalk::enter(walk, BJsonType::Object))
        return QZHashRefEmpty;
    NeedsBits typeBit = NeedsBits::ofType(QZMediaFileType::NoType);
    uint16_t ref = QZHashRefEmpty;
    for (; !QZBJsonMemberWalk::atStop(walk); QZBJsonMemberWalk::skip(walk)) {
        const QZBJsonElement e = *walk;
        if (e.key() == 0) {
            const int8_t type = typeFromStored(e.asUint32());
            typeBit = NeedsBits::ofType(static_cast<QZMediaFileType::Enum>(type));
        } else if (e.key() == 2) {
            ref = typeBit.intersects(needs) ? static_cast<uint16_t>(e.asUint32()) : QZHashRefEmpty;
        }
    }
    it = QZBJsonMemberWalk::restored(walk, it);
    return ref;
}

std::string QZFile::toString() const {
    std::string text = QZMediaFileType::getName(getType()) + " " + getFormat() + " ";
    if (utcFileTime_ != 0 && utcFileTime_ != kNoTime)
        text += "FileTimeUTC: " + QZDateTime::fromUnixEpochMS(utcFileTime_, 0).toUtcISOString() + " (" +
                std::to_string(static_cast<uint64_t>(utcFileTime_)) + ") ";
    if (width_ && height_)
        text += std::to_string(width_) + "x" + std::to_string(height_) + " ";
    else if (width_)
        text += "Width: " + std::to_string(width_) + " ";
    else if (height_)
        text += "Height: " + std::to_string(height_) + " ";
    if (fileSize_)
        text += "Size: " + std::to_string(fileSize_) + " ";
    if (orientation_)
        text += "Orientation: " + std::to_string(orientation_) + " ";
    if (isGenerated_)
        text += "Generated ";
    if (const QZHash& hash = getOriginalDataHash(); !hash.empty())
        text += "OriginalDataHash: " + hash.toString() + " ";
    if (const std::string& url = getSourceURL(); !url.empty())
        text += "SourceURL: " + url + " ";
    trimTrailingSpace(text);
    return text;
}
