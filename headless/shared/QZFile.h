// QZFile: one file of a media (the RAW or non-RAW original, bundle, display image, sidecar, preview or thumbnail)
// as its file list (QZFiles) keeps it: format, size, pixel size, orientation, file time, source URL, whether the
// program generated it and the hash of its original data. Texts and hashes are 16-bit references into the
// owning list's tables. Members this program does not know are kept in read order and written back after the
// known ones.
//
// Stored form, an object whose members are written in this order, each only when it differs from its default:
//   0 media file type   1 format ref   10 source URL ref   2 original data hash ref   3 file size
//   4 UTC file time (its 64 bits; written unless 0x8000000000000000)   5 orientation   6 width   7 height
//   8 a One element when generated   then the unknown members verbatim.
#pragma once

#include "NeedsBits.h"
#include "QZBJsonCheckedIterator.h"
#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBJsonView.h"
#include "QZHash.h"
#include "QZMediaFileType.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

class QZFiles;

// Selects the constructors that read the aggregation form (the summing of many media's file lists).
struct qzfile_construct_for_aggregation_t {
    explicit qzfile_construct_for_aggregation_t() = default;
};
inline constexpr qzfile_construct_for_aggregation_t qzfile_construct_for_aggregation{};

class QZFile {
public:
    using ExtensionWriter = QZBJsonRWBase<QZBJsonVectorBuffer<64>>;

    // Modified bits, one per field a setter changed.
    static constexpr uint16_t kFormatModified = 0x0002;
    static constexpr uint16_t kOriginalDataHashModified = 0x0004;
    static constexpr uint16_t kFileSizeModified = 0x0008;
    static constexpr uint16_t kUTCFileTimeModified = 0x0010;
    static constexpr uint16_t kOrientationModified = 0x0020;
    static constexpr uint16_t kWidthModified = 0x0040;
    static constexpr uint16_t kHeightModified = 0x0080;
    static constexpr uint16_t kIsGeneratedModified = 0x0100;
    static constexpr uint16_t kSourceURLModified = 0x0400;
    // The file-time value that means no time.
    static constexpr int64_t kNoTime = std::numeric_limits<int64_t>::min();

    // A fresh record of `type` in `owner`'s tables. `type` must be a file type (0 to 7).
    QZFile(QZFiles* owner, QZMediaFileType::Enum type) : owner_(owner), type_(type) {}
    // The record in the object at `it` (full form), its references into `owner`'s tables. `it` is left on the
    // object's end element (at the end when the bytes run out before it). A record cut before its end, or with
    // a type member outside 0 to 7, is invalid (see isValid).
    QZFile(QZFiles* owner, QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end);
    // The aggregation form of the record at `it`: type, format, size, width, height and source URL only, the
    // file time counting one file; the references are kept as numbers. `it` is left as by the full form.
    QZFile(qzfile_construct_for_aggregation_t, QZFiles* owner, QZBJsonCheckedIterator& it,
           const QZBJsonCheckedIterator& end);
    // Copies carry every field and a deep copy of the unknown members.
    QZFile(const QZFile& other);
    QZFile& operator=(const QZFile& other);
    QZFile(QZFile&&) noexcept = default;
    QZFile& operator=(QZFile&&) noexcept = default;
    ~QZFile();

    // False for a record read with a media file type outside 0 to 7 or cut before its end; lists leave such
    // records out.
    bool isValid() const { return QZMediaFileType::isFileType(type_); }

    QZMediaFileType::Enum getType() const { return static_cast<QZMediaFileType::Enum>(type_); }
    QZFiles* getOwner() const { return owner_; }

    // Setters compare first: a different value is stored, raises the field's modified bit and returns true; an
    // equal value changes nothing and returns false.

    // The format text: the reference resolved by the owner with the record's type.
    const std::string& getFormat() const;
    bool setFormat(const std::string& format);
    bool setFormat(std::string&& format);
    // The source URL, resolved with type NoType.
    const std::string& getSourceURL() const;
    bool setSourceURL(const std::string& url);
    // The original data hash through the owner's hash table; an empty hash stores QZHashRefEmpty.
    const QZHash& getOriginalDataHash() const;
    bool setOriginalDataHash(const QZHash& hash);

    // Milliseconds since 1970-01-01 UTC; kNoTime for none, 0 when never set. In the aggregation form: the number
    // of files summed into the record.
    int64_t getUTCFileDateTime() const { return utcFileTime_; }
    bool setUTCFileDateTime(uint64_t time);
    uint64_t getFileSize() const { return fileSize_; }
    bool setFileSize(uint64_t size);
    uint32_t getOrientation() const { return orientation_; }
    bool setOrientation(uint32_t orientation);
    uint32_t getWidth() const { return width_; }
    bool setWidth(uint32_t width);
    uint32_t getHeight() const { return height_; }
    bool setHeight(uint32_t height);
    bool getIsGenerated() const { return isGenerated_; }
    bool setIsGenerated(bool generated);

    // The raw references, as stored.
    uint16_t getFormatRef() const { return formatRef_; }
    uint16_t getSourceURLRef() const { return sourceURLRef_; }
    uint16_t getOriginalDataHashRef() const { return originalDataHashRef_; }

    uint16_t getModifiedBits() const { return modified_; }
    bool isModified() const { return modified_ != 0; }

    // A view of the first unknown member with `key` (a container whole), or an empty view.
    QZBJsonView getExtensionProperty(uint32_t key) const;
    // Removes every unknown member with `key`; true when one was removed.
    bool clearExtensionProperty(uint32_t key);

    // The aggregation step: adds the size, sets width, height and orientation to 0 where the two differ, and
    // counts one more file.
    QZFile& operator+=(const QZFile& other);

    // Writes the record's object.
    template <class Buffer> void serializeToBJson(QZBJsonRWBase<Buffer>& writer) const {
        writer.Type(BJsonType::Object);
        if (type_ != QZMediaFileType::NoType)
            writer.Uint32(0, static_cast<uint32_t>(type_));
        if (formatRef_ != QZStringRefEmpty)
            writer.Uint32(1, formatRef_);
        if (sourceURLRef_ != QZStringRefEmpty)
            writer.Uint32(10, sourceURLRef_);
        if (originalDataHashRef_ != QZHashRefEmpty)
            writer.Uint32(2, originalDataHashRef_);
        if (fileSize_ != 0)
            writer.Uint64(3, fileSize_);
        if (utcFileTime_ != kNoTime)
            writer.Uint64(4, static_cast<uint64_t>(utcFileTime_));
        if (orientation_ != 0)
            writer.Uint32(5, orientation_);
        if (width_ != 0)
            writer.Uint32(6, width_);
        if (height_ != 0)
            writer.Uint32(7, height_);
        if (isGenerated_)
            writer.Type(8, BJsonType::One);
        if (extension_) {
            const std::span<const uint8_t> b = extension_->bytes();
            writer.Raw(b.data(), b.data() + b.size());
        }
        writer.Type(BJsonType::End);
    }

    // The original data hash reference of the record object at `it` without building it: the key-2 reference
    // when the needs bit of the key-0 type (read before key 2, default NoType) is in `needs`, else
    // QZHashRefEmpty. `it` is left as by the constructor. Never allocates.
    static uint16_t getOriginalDataHashRefFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end,
                                                    NeedsBits needs);

    // "<type name> <format> " then, when present, "FileTimeUTC: <ISO> (<raw>) ", "<w>x<h> " (or "Width: <w> ",
    // "Height: <h> "), "Size: ", "Orientation: ", "Generated ", "OriginalDataHash: <hex> ", "SourceURL: <url> ";
    // trailing white space removed.
    std::string toString() const;

private:
    friend class QZFiles; // points its records at itself, renumbers references while compacting

    void setOwner(QZFiles* owner) { owner_ = owner; }

    // Reads the members of the object at `it` through `member`, which returns false for a key it does not know.
    template <class Member>
    void readObject(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end, Member member);
    // Keeps the member at `it` as an unknown member, leaving `it` on its last element.
    void keepUnknown(QZBJsonCheckedIterator& it);

    uint16_t modified_ = 0;
    QZFiles* owner_ = nullptr; // the list whose tables the references index
    int64_t utcFileTime_ = 0;
    uint64_t fileSize_ = 0;
    uint32_t orientation_ = 0;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint16_t formatRef_ = QZStringRefEmpty;
    uint16_t sourceURLRef_ = QZStringRefEmpty;
    uint16_t originalDataHashRef_ = QZHashRefEmpty;
    int8_t type_ = QZMediaFileType::NoType;
    bool isGenerated_ = false;
    std::unique_ptr<ExtensionWriter> extension_; // unknown members in read order; null when there are none
};
