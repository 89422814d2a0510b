// QZLocalFile: one file of a media as this device holds it: the local copy's format, its hashes (data, basis data,
// visual edit, parse), size, pixel size, generator version, crop zoom factor, state flags, its photo-library
// addresses (asset-library URLs, each with a time) and the id under which a cloud storage account holds it. It
// lives in a slot of its media's local-file list (QZLocalFiles), whose tables its 16-bit references index.
//
// Stored form: the record's members, written in this order, each only when it differs from the blank record:
//   6 format   0 data hash   1 visual-edit hash   2 basis data hash   4 state flags minus 1   5 crop zoom factor
//   16 asset-library URL   14 dated URLs (time, reference, ...)   8 storage-account file id   3 parse hash
//   9 file size   13 summed size   15 photo-library size   10 width   11 height   12 generator version
// The record's type is not stored: the separator before the members carries it.
#pragma once

#include "QZBJsonCheckedIterator.h"
#include "QZBJsonRWBase.h"
#include "QZHash.h"
#include "QZMediaFileType.h"
#include "QZParsability.h"
#include "vector_set.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QZLocalFiles;

class QZLocalFile {
public:
    // (time, URL reference), kept in descending order.
    using DatedURL = std::pair<uint64_t, uint16_t>;
    using DatedURLs = vector_set<DatedURL, std::greater<DatedURL>>;

    // Modified bits, one per field a setter changed.
    static constexpr uint32_t kDataHashModified = 0x00001;
    static constexpr uint32_t kVisualEditHashModified = 0x00002;
    static constexpr uint32_t kBasisDataHashModified = 0x00004;
    static constexpr uint32_t kParseHashModified = 0x00008;
    static constexpr uint32_t kStateFlagsModified = 0x00010;
    static constexpr uint32_t kCropZoomFactorModified = 0x00020;
    static constexpr uint32_t kFormatModified = 0x00040;
    static constexpr uint32_t kLegacyALURLModified = 0x00080;
    static constexpr uint32_t kByocIdModified = 0x00100;
    static constexpr uint32_t kFileSizeModified = 0x00200;
    static constexpr uint32_t kWidthModified = 0x00400;
    static constexpr uint32_t kHeightModified = 0x00800;
    static constexpr uint32_t kGenVersionModified = 0x01000;
    static constexpr uint32_t kDatedALURLsModified = 0x04000;
    static constexpr uint32_t kALURLModified = 0x10000;

    // State flag bits. Bits 0 and 2 hold the parsability: bit 0 clear = NotAttempted, bit 0 alone =
    // RenderParsable, both = NotParsable.
    static constexpr uint8_t kParseAttempted = 0x01;
    static constexpr uint8_t kInInternalData = 0x02;
    static constexpr uint8_t kNotParsable = 0x04;
    static constexpr uint8_t kDraft = 0x08;
    static constexpr uint8_t kHardWant = 0x10;
    static constexpr uint8_t kHardDontWant = 0x20;
    static constexpr uint8_t kFaceDetectionFailed = 0x40;

    // An empty slot of type NoType without a list; the list that holds it sets both.
    QZLocalFile() = default;
    // A blank record of `type` in `owner`'s tables.
    QZLocalFile(QZLocalFiles* owner, QZMediaFileType::Enum type) : owner_(owner), type_(type), slotEmpty_(false) {}
    // A blank record of `type` with the members read from `it` (see deserializeFromBJson).
    QZLocalFile(QZLocalFiles* owner, QZMediaFileType::Enum type, QZBJsonCheckedIterator& it,
                const QZBJsonCheckedIterator& end);

    QZMediaFileType::Enum getType() const { return static_cast<QZMediaFileType::Enum>(type_); }
    QZLocalFiles* getOwner() const { return owner_; }
    // True when the record's slot holds no record.
    bool isSlotEmpty() const { return slotEmpty_; }

    // Setters compare first: a different value is stored, raises the field's modified bit and returns true; an
    // equal value changes nothing and returns false. Hashes and texts resolve and create references through the
    // owning list; an empty hash stores QZHashRefEmpty.
    const QZHash& getDataHash() const;
    bool setDataHash(const QZHash& hash);
    const QZHash& getVisualEditHash() const;
    bool setVisualEditHash(const QZHash& hash);
    const QZHash& getBasisDataHash() const;
    bool setBasisDataHash(const QZHash& hash);
    const QZHash& getParseHash() const;
    bool setParseHash(const QZHash& hash);

    // The format is resolved with the record's type, the other texts with NoType.
    const std::string& getFormat() const;
    bool setFormat(const std::string& format);
    bool setFormat(std::string&& format);
    const std::string& getLegacyALURL() const;
    bool setLegacyALURL(const std::string& url);
    // The id under which a cloud storage account holds the file.
    const std::string& getByocId() const;
    bool setByocId(const std::string& id);
    // Sets the current asset-library URL.
    bool setALURL(const std::string& url);

    uint64_t getFileSize() const { return fileSize_; }
    bool setFileSize(uint64_t size);
    uint32_t getWidth() const { return width_; }
    bool setWidth(uint32_t width);
    uint32_t getHeight() const { return height_; }
    bool setHeight(uint32_t height);
    uint32_t getGenVersion() const { return genVersion_; }
    bool setGenVersion(uint32_t version);
    float getCropZoomFactor() const { return cropZoomFactor_; }
    bool setCropZoomFactor(float factor);
    // Filled only by the summing step of QZLocalFiles.
    uint64_t getSummedSize() const { return summedSize_; }
    uint64_t getPhotoLibrarySize() const { return photoLibrarySize_; }

    // State flags; every change raises kStateFlagsModified.
    uint8_t getStateFlags() const { return flags_; }
    QZParsability getParsability() const;
    bool setParsability(QZParsability parsability);
    bool getIsDraft() const { return flags_ & kDraft; }
    bool setIsDraft(bool draft);
    bool getIsHardWant() const { return flags_ & kHardWant; }
    bool setIsHardWant(bool want);
    bool getIsHardDontWant() const { return flags_ & kHardDontWant; }
    bool setIsHardDontWant(bool dontWant);
    bool getFaceDetectionFailed() const { return flags_ & kFaceDetectionFailed; }
    bool setFaceDetectionFailed(bool failed);
    // Previews and thumbnails are always held in internal data; other types when bit 1 is set.
    bool getInInternalData() const;
    // For previews and thumbnails: false, nothing changes. Otherwise sets bit 1.
    bool setInInternalData(bool inInternalData);
    // Sets bit 1 whatever the type.
    bool setInInternalDataStorage(bool inInternalData);

    // Asset-library URLs: a current URL, and a set of dated URLs, newest first, each URL once.
    // True when the current URL is set or a dated URL exists.
    bool hasALURL() const;
    // The current URL; when none is set: with `fallback` the newest dated URL, else (or without one) "".
    std::string getALURL(bool fallback) const;
    // The current URL alone when set, else the dated URLs newest first.
    std::vector<std::string> getALURLs() const;
    // (URL, time) of each dated URL, newest first.
    std::vector<std::pair<std::string, uint64_t>> getALURLAndDates() const;
    const DatedURLs& getDatedALURLs() const { return datedURLs_; }
    // Adds `url` with `time`, replacing the pair of that URL with another time; false when the same pair exists.
    bool addALURL(const std::string& url, uint64_t time);
    // Removes the dated URL `url`; false when there is none.
    bool removeALURL(const std::string& url);
    // Empties the dated URLs and unsets the current URL; false when both were empty already.
    bool clearALURLs();
    // Calls `replace(old URL, new URL)` for each dated URL in order; a pair for which it returns true takes the
    // new URL (keeping its time). Returns whether any pair was replaced; a replacement raises
    // kDatedALURLsModified, so that the change is stored.
    bool replaceALURLs(const std::function<bool(const std::string&, std::string&)>& replace);

    // Brings this record up to date from `other` (possibly of another list): its slot-empty mark, then, unless
    // it is empty, every field but the current URL, the summed size and the photo-library size, translating
    // references through their texts and hashes. Each change raises its modified bit; a changed slot-empty mark
    // raises the owning list's slot bit. Returns whether anything changed.
    bool updateFrom(const QZLocalFile& other);

    // The slot is empty, or every field has its blank value.
    bool empty() const;
    uint32_t getModifiedBits() const { return modified_; }
    bool isModified() const { return modified_ != 0; }
    // Makes the record blank: every reference unset, no URLs, numbers and flags 0, crop zoom factor 1, no modified
    // bit, slot not empty. The owner and type stay.
    void prepareInternal();

    // Writes the members (no object of their own).
    template <class Buffer> void serializeToBJson(QZBJsonRWBase<Buffer>& writer) const {
        writeRef(writer, 6, formatRef_);
        writeRef(writer, 0, dataHashRef_);
        writeRef(writer, 1, visualEditHashRef_);
        writeRef(writer, 2, basisDataHashRef_);
        if (flags_ != 0)
            writer.Uint32(4, static_cast<uint8_t>(flags_ - 1));
        if (cropZoomFactor_ != 1.0f)
            writer.Double(5, cropZoomFactor_);
        writeRef(writer, 16, alURLRef_);
        if (!datedURLs_.empty()) {
            writer.Type(14, BJsonType::Array);
            for (const auto& [time, ref] : datedURLs_) {
                writer.Uint64(time);
                writer.Uint32(ref);
            }
            writer.Type(BJsonType::End);
        }
        writeRef(writer, 8, byocIdRef_);
        writeRef(writer, 3, parseHashRef_);
        writeNumber(writer, 9, fileSize_);
        writeNumber(writer, 13, summedSize_);
        writeNumber(writer, 15, photoLibrarySize_);
        writeNumber(writer, 10, width_);
        writeNumber(writer, 11, height_);
        writeNumber(writer, 12, genVersion_);
    }
    // Reads members from `it` over the record, up to a separator or an end element (not consumed) or `end`;
    // `it` is left there. Unknown members are skipped, containers whole.
    void deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end);

    // "<type name> <format> ", the flags ("draft ", "internalData ", "hardWant ", "hardDontWant "), the
    // parsability, then the fields present; trailing white space removed.
    std::string toString() const;

private:
    friend class QZLocalFiles; // owns the slots: points them at itself, reads, renumbers and sums in place

    void setOwner(QZLocalFiles* owner) { owner_ = owner; }
    void setSlotEmpty(bool empty) { slotEmpty_ = empty; }
    template <class Buffer> static void writeRef(QZBJsonRWBase<Buffer>& writer, uint16_t key, uint16_t ref) {
        if (ref != QZStringRefEmpty)
            writer.Uint32(key, ref);
    }
    template <class Buffer> static void writeNumber(QZBJsonRWBase<Buffer>& writer, uint16_t key, uint64_t value) {
        if (value != 0)
            writer.Uint64(key, value);
    }
    bool setHashRef(uint16_t& field, const QZHash& hash, uint32_t bit);
    bool setStringRef(uint16_t& field, const std::string& text, uint32_t bit);
    bool setFlag(uint8_t bit, bool on);
    bool setFlags(uint8_t flags);
    // The pair whose URL is `ref`, or end().
    DatedURLs::const_iterator findURL(uint16_t ref) const;

    uint32_t modified_ = 0;
    QZLocalFiles* owner_ = nullptr;
    uint16_t dataHashRef_ = QZHashRefEmpty;
    uint16_t visualEditHashRef_ = QZHashRefEmpty;
    uint16_t basisDataHashRef_ = QZHashRefEmpty;
    uint16_t parseHashRef_ = QZHashRefEmpty;
    uint16_t formatRef_ = QZStringRefEmpty;
    uint16_t legacyALURLRef_ = QZStringRefEmpty;
    uint16_t byocIdRef_ = QZStringRefEmpty;
    uint16_t alURLRef_ = QZStringRefEmpty;
    float cropZoomFactor_ = 1.0f;
    uint8_t flags_ = 0;
    int8_t type_ = QZMediaFileType::NoType;
    bool slotEmpty_ = true;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t genVersion_ = 0;
    uint64_t fileSize_ = 0;
    uint64_t summedSize_ = 0;
    uint64_t photoLibrarySize_ = 0;
    DatedURLs datedURLs_;
};
