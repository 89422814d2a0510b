// One locally held file of a media: setters, state flags, asset-library URLs, updating, reading and text form.
#include "QZLocalFile.h"

#include "QZBJsonMemberWalk.h"
#include "QZLocalFiles.h"

#include <algorithm>
#include <cstdio>

namespace {

using Walk = QZBJsonMemberWalk;

template <class T> bool store(T& field, T value, uint32_t& modified, uint32_t bit) {
    if (field == value)
        return false;
    field = value;
    modified |= bit;
    return true;
}

} // namespace

QZLocalFile::QZLocalFile(QZLocalFiles* owner, QZMediaFileType::Enum type, QZBJsonCheckedIterator& it,
                         const QZBJsonCheckedIterator& end)
    : QZLocalFile(owner, type) {
    deserializeFromBJson(it, end);
}

bool QZLocalFile::setHashRef(uint16_t& field, const QZHash& hash, uint32_t bit) {
    return store(field, owner_->getOrCreateHashRef(hash), modified_, bit);
}

bool QZLocalFile::setStringRef(uint16_t& field, const std::string& text, uint32_t bit) {
    return store(field, owner_->getOrCreateStringRef(text, QZMediaFileType::NoType), modified_, bit);
}

const QZHash& QZLocalFile::getDataHash() const {
    return owner_->getHash(dataHashRef_);
}
bool QZLocalFile::setDataHash(const QZHash& hash) {
    return setHashRef(dataHashRef_, hash, kDataHashModified);
}
const QZHash& QZLocalFile::getVisualEditHash() const {
    return owner_->getHash(visualEditHashRef_);
}
bool QZLocalFile::setVisualEditHash(const QZHash& hash) {
    return setHashRef(visualEditHashRef_, hash, kVisualEditHashModified);
}
const QZHash& QZLocalFile::getBasisDataHash() const {
    return owner_->getHash(basisDataHashRef_);
}
bool QZLocalFile::setBasisDataHash(const QZHash& hash) {
    return setHashRef(basisDataHashRef_, hash, kBasisDataHashModified);
}
const QZHash& QZLocalFile::getParseHash() const {
    return owner_->getHash(parseHashRef_);
}
bool QZLocalFile::setParseHash(const QZHash& hash) {
    return setHashRef(parseHashRef_, hash, kParseHashModified);
}

const std::string& QZLocalFile::getFormat() const {
    return owner_->getString(formatRef_, getType());
}
bool QZLocalFile::setFormat(const std::string& format) {
    return store(formatRef_, owner_->getOrCreateStringRef(format, getType()), modified_, kFormatModified);
}
bool QZLocalFile::setFormat(std::string&& format) {
    return store(formatRef_, owner_->getOrCreateStringRef(std::move(format), getType()), modified_, kFormatModified);
}
const std::string& QZLocalFile::getLegacyALURL() const {
    return owner_->getString(legacyALURLRef_, QZMediaFileType::NoType);
}
bool QZLocalFile::setLegacyALURL(const std::string& url) {
    return setStringRef(legacyALURLRef_, url, kLegacyALURLModified);
}
const std::string& QZLocalFile::getByocId() const {
    return owner_->getString(byocIdRef_, QZMediaFileType::NoType);
}
bool QZLocalFile::setByocId(const std::string& id) {
    return setStringRef(byocIdRef_, id, kByocIdModified);
}
bool QZLocalFile::setALURL(const std::string& url) {
    return setStringRef(alURLRef_, url, kALURLModified);
}

bool QZLocalFile::setFileSize(uint64_t size) {
    return store(fileSize_, size, modified_, kFileSizeModified);
}
bool QZLocalFile::setWidth(uint32_t width) {
    return store(width_, width, modified_, kWidthModified);
}
bool QZLocalFile::setHeight(uint32_t height) {
    return store(height_, height, modified_, kHeightModified);
}
bool QZLocalFile::setGenVersion(uint32_t version) {
    return store(genVersion_, version, modified_, kGenVersionModified);
}
bool QZLocalFile::setCropZoomFactor(float factor) {
    return store(cropZoomFactor_, factor, modified_, kCropZoomFactorModified);
}

bool QZLocalFile::setFlags(uint8_t flags) {
    return store(flags_, flags, modified_, kStateFlagsModified);
}

bool QZLocalFile::setFlag(uint8_t bit, bool on) {
    return setFlags(static_cast<uint8_t>(on ? flags_ | bit : flags_ & ~bit));
}

QZParsability QZLocalFile::getParsability() const {
    if (!(flags_ & kParseAttempted))
        return QZParsability::NotAttempted;
    return flags_ & kNotParsable ? QZParsability::NotParsable : QZParsability::RenderParsable;
}

bool QZLocalFile::setParsability(QZParsability parsability) {
    uint8_t bits = 0;
    if (parsability == QZParsability::RenderParsable)
        bits = kParseAttempted;
    else if (parsability == QZParsability::NotParsable)
        bits = kParseAttempted | kNotParsable;
    return setFlags(static_cast<uint8_t>((flags_ & ~(kParseAttempted | kNotParsable)) | bits));
}

bool QZLocalFile::setIsDraft(bool draft) {
    return setFlag(kDraft, draft);
}
bool QZLocalFile::setIsHardWant(bool want) {
    return setFlag(kHardWant, want);
}
bool QZLocalFile::setIsHardDontWant(bool dontWant) {
    return setFlag(kHardDontWant, dontWant);
}
bool QZLocalFile::setFaceDetectionFailed(bool failed) {
    return setFlag(kFaceDetectionFailed, failed);
}

bool QZLocalFile::getInInternalData() const {
    return type_ == QZMediaFileType::Preview || type_ == QZMediaFileType::Thumbnail || (flags_ & kInInternalData);
}

bool QZLocalFile::setInInternalData(bool inInternalData) {
    if (type_ == QZMediaFileType::Preview || type_ == QZMediaFileType::Thumbnail)
        return false;
    return setFlag(kInInternalData, inInternalData);
}

bool QZLocalFile::setInInternalDataStorage(bool inInternalData) {
    return setFlag(kInInternalData, inInternalData);
}

bool QZLocalFile::hasALURL() const {
    return alURLRef_ != QZStringRefEmpty || !datedURLs_.empty();
}

std::string QZLocalFile::getALURL(bool fallback) const {
    if (alURLRef_ != QZStringRefEmpty)
        return owner_->getString(alURLRef_, QZMediaFileType::NoType);
    if (fallback && !datedURLs_.empty())
        return owner_->getString(datedURLs_.begin()->second, QZMediaFileType::NoType);
    return std::string();
}

std::vector<std::string> QZLocalFile::getALURLs() const {
    if (alURLRef_ != QZStringRefEmpty)
        return {owner_->getString(alURLRef_, QZMediaFileType::NoType)};
    std::vector<std::string> urls;
    urls.reserve(datedURLs_.size());
    for (const auto& [time, ref] : datedURLs_)
        urls.push_back(owner_->getString(ref, QZMediaFileType::NoType));
    return urls;
}

std::vector<std::pair<std::string, uint64_t>> QZLocalFile::getALURLAndDates() const {
    std::vector<std::pair<std::string, uint64_t>> pairs;
    pairs.reserve(datedURLs_.size());
    for (const auto& [time, ref] : datedURLs_)
        pairs.emplace_back(owner_->getString(ref, QZMediaFileType::NoType), time);
    return pairs;
}

QZLocalFile::DatedURLs::const_iterator QZLocalFile::findURL(uint16_t ref) const {
    return std::find_if(datedURLs_.begin(), datedURLs_.end(), [ref](const DatedURL& p) { return p.second == ref; });
}

bool QZLocalFile::addALURL(const std::string& url, uint64_t time) {
    const uint16_t ref = owner_->getOrCreateStringRef(url, QZMediaFileType::NoType);
    const auto found = findURL(ref);
    if (found != datedURLs_.end()) {
        if (found->first == time)
            return false;
        datedURLs_.erase(*found);
    }
    datedURLs_.emplace(time, ref);
    modified_ |= kDatedALURLsModified;
    return true;
}

bool QZLocalFile::removeALURL(const std::string& url) {
    const uint16_t ref = owner_->getStringRefOrEmpty(url, QZMediaFileType::NoType);
    // An unknown text gives QZStringRefEmpty, which must not match the pair of the empty URL.
    if (owner_->getString(ref, QZMediaFileType::NoType) != url)
        return false;
    const auto found = findURL(ref);
    if (found == datedURLs_.end())
        return false;
    datedURLs_.erase(*found);
    modified_ |= kDatedALURLsModified;
    return true;
}

bool QZLocalFile::clearALURLs() {
    if (datedURLs_.empty() && alURLRef_ == QZStringRefEmpty)
        return false;
    datedURLs_.clear();
    alURLRef_ = QZStringRefEmpty;
    modified_ |= kDatedALURLsModified;
    return true;
}

bool QZLocalFile::replaceALURLs(const std::function<bool(const std::string&, std::string&)>& replace) {
    bool replaced = false;
    DatedURLs result;
    result.reserve(datedURLs_.size());
    for (const auto& [time, ref] : datedURLs_) {
        std::string newURL;
        uint16_t newRef = ref;
        if (replace(owner_->getString(ref, QZMediaFileType::NoType), newURL)) {
            newRef = owner_->getOrCreateStringRef(std::move(newURL), QZMediaFileType::NoType);
            replaced = true;
        }
        // Re-inserted, so that the set stays ordered when a reference changes, and two equal pairs fold.
        result.emplace(time, newRef);
    }
    if (replaced) {
        datedURLs_ = std::move(result);
        modified_ |= kDatedALURLsModified;
    }
    return replaced;
}

bool QZLocalFile::updateFrom(const QZLocalFile& other) {
    bool changed = false;
    if (slotEmpty_ != other.slotEmpty_) {
        if (slotEmpty_)
            prepareInternal(); // an empty slot's old content is not revived
        slotEmpty_ = other.slotEmpty_;
        owner_->markSlotsChanged();
        changed = true;
    }
    if (other.empty())
        return changed;

    changed |= setFormat(other.getFormat());
    changed |= setCropZoomFactor(other.cropZoomFactor_);
    changed |= setDataHash(other.getDataHash());
    changed |= setVisualEditHash(other.getVisualEditHash());
    changed |= setBasisDataHash(other.getBasisDataHash());
    changed |= setLegacyALURL(other.getLegacyALURL());
    const std::vector<std::pair<std::string, uint64_t>> theirs = other.getALURLAndDates();
    if (theirs != getALURLAndDates()) {
        DatedURLs urls;
        urls.reserve(theirs.size());
        for (const auto& [url, time] : theirs)
            urls.emplace(time, owner_->getOrCreateStringRef(url, QZMediaFileType::NoType));
        datedURLs_ = std::move(urls);
        modified_ |= kDatedALURLsModified;
        changed = true;
    }
    changed |= setByocId(other.getByocId());
    changed |= setParseHash(other.getParseHash());
    changed |= setFlags(other.flags_);
    changed |= setGenVersion(other.genVersion_);
    changed |= setFileSize(other.fileSize_);
    changed |= setWidth(other.width_);
    changed |= setHeight(other.height_);
    return changed;
}

bool QZLocalFile::empty() const {
    return slotEmpty_ ||
           (dataHashRef_ == QZHashRefEmpty && visualEditHashRef_ == QZHashRefEmpty &&
            basisDataHashRef_ == QZHashRefEmpty && parseHashRef_ == QZHashRefEmpty && formatRef_ == QZStringRefEmpty &&
            legacyALURLRef_ == QZStringRefEmpty && byocIdRef_ == QZStringRefEmpty && alURLRef_ == QZStringRefEmpty &&
            cropZoomFactor_ == 1.0f && flags_ == 0 && width_ == 0 && height_ == 0 && genVersion_ == 0 &&
            fileSize_ == 0 && summedSize_ == 0 && photoLibrarySize_ == 0 && datedURLs_.empty());
}

void QZLocalFile::prepareInternal() {
    QZLocalFile blank(owner_, getType());
    blank.datedURLs_ = std::move(datedURLs_); // keeps the set's storage
    blank.datedURLs_.clear();
    *this = std::move(blank);
}

void QZLocalFile::deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end) {
    QZBJsonCheckedIterator walk = Walk::bounded(it, end);
    while (!Walk::atStop(walk) && (*walk).type() != BJsonType::Separator) {
        const QZBJsonElement e = *walk;
        const auto ref = static_cast<uint16_t>(e.asUint32());
        switch (e.key()) {
        case 0:
            dataHashRef_ = ref;
            break;
        case 1:
            visualEditHashRef_ = ref;
            break;
        case 2:
            basisDataHashRef_ = ref;
            break;
        case 3:
            parseHashRef_ = ref;
            break;
        case 4:
            flags_ = static_cast<uint8_t>(e.asUint64() + 1);
            break;
        case 5:
            cropZoomFactor_ = e.asFloat();
            break;
        case 6:
            formatRef_ = ref;
            break;
        case 7:
            legacyALURLRef_ = ref;
            break;
        case 8:
            byocIdRef_ = ref;
            break;
        case 9:
            fileSize_ = e.asUint64();
            break;
        case 10:
            width_ = e.asUint32();
            break;
        case 11:
            height_ = e.asUint32();
            break;
        case 12:
            genVersion_ = e.asUint32();
            break;
        case 13:
            summedSize_ = e.asUint64();
            break;
        case 14:
            if (e.type() == BJsonType::Array) {
                Walk::enter(walk, BJsonType::Array);
                while (!Walk::atStop(walk)) {
                    const uint64_t time = (*walk).asUint64();
                    Walk::skip(walk);
                    if (Walk::atStop(walk))
                        break; // a time without its URL
                    datedURLs_.emplace_from_sorted(DatedURL(time, static_cast<uint16_t>((*walk).asUint32())));
                    Walk::skip(walk);
                }
                Walk::next(walk);
                continue;
            }
            break;
        case 15:
            photoLibrarySize_ = e.asUint64();
            break;
        case 16:
            alURLRef_ = ref;
            break;
        default:
            break;
        }
        Walk::skip(walk);
    }
    it = Walk::restored(walk, it);
}

std::string QZLocalFile::toString() const {
    std::string text = QZMediaFileType::getName(getType()) + " " + getFormat() + " ";
    if (flags_ & kDraft)
        text += "draft ";
    if (getInInternalData())
        text += "internalData ";
    if (flags_ & kHardWant)
        text += "hardWant ";
    if (flags_ & kHardDontWant)
        text += "hardDontWant ";
    switch (getParsability()) {
    case QZParsability::NotParsable:
        text += "notParsable ";
        break;
    case QZParsability::RenderParsable:
        text += "renderParsable ";
        break;
    case QZParsability::NotAttempted:
        text += "notAttemptedParse ";
        break;
    }
    if (cropZoomFactor_ != 1.0f) {
        char factor[64];
        std::snprintf(factor, sizeof factor, "%f", static_cast<double>(cropZoomFactor_));
        text += std::string("CropZoomFactor: ") + factor + " ";
    }
    const auto hash = [&](const char* label, uint16_t ref) {
        if (ref != QZHashRefEmpty)
            text += label + owner_->getHash(ref).toString() + " ";
    };
    hash("DataHash: ", dataHashRef_);
    hash("VisualEditHash: ", visualEditHashRef_);
    hash("BasisDataHash: ", basisDataHashRef_);
    if (const QZHash& parse = getParseHash(); !parse.empty())
        text += "ParseHash: " + parse.toString() + " ";
    const auto number = [&](const char* label, uint64_t value) {
        if (value != 0)
            text += label + std::to_string(value) + " ";
    };
    number("Size: ", fileSize_);
    number("Width: ", width_);
    number("Height: ", height_);
    number("GenVersion: ", genVersion_);
    if (const std::string& id = getByocId(); !id.empty())
        text += "Byoc: " + id + " ";
    if (hasALURL())
        text += "ALURL: " + getALURL(true) + " ";
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}
