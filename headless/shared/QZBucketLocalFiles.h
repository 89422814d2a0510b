// QZBucketLocalFiles: the local files of every media of one hash bucket on one device, one QZLocalFiles per media
// hash in hash order, and the id of the bucket's folder in a cloud storage account. It is the local-files field of
// a bucket's per-device record, stored in the catalog and exchanged between devices.
//
// Stored form, the members of an object that the caller opens and closes:
//   7 object: per entry in hash order whose list is not empty, the media hash with key 1 followed directly by the
//     list's members, a separator between two entries; then the end (written when there are entries or an id)
//   8 the cloud folder id (when not empty)
#pragma once

#include "QZBJsonCheckedIterator.h"
#include "QZBJsonRWBase.h"
#include "QZHash.h"
#include "QZLocalFiles.h"
#include "vector_map.h"

#include <cstddef>
#include <cstdint>
#include <string>

class QZBucketLocalFiles {
public:
    using Map = vector_map<QZHash, QZLocalFiles>;

    // Empty, with room for `expectedCount` entries (the expected number of media per bucket).
    explicit QZBucketLocalFiles(size_t expectedCount);
    // Room for `expectedCount` entries, then the value read from `it` as deserializeFromBJson reads it.
    QZBucketLocalFiles(size_t expectedCount, QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end);
    QZBucketLocalFiles(QZBucketLocalFiles&&) noexcept = default;
    QZBucketLocalFiles& operator=(QZBucketLocalFiles&&) noexcept = default;

    // The media's list, or null (always null while a clear is pending). Valid until an entry is added or removed.
    QZLocalFiles* getFilesForMediaOrNull(const QZHash& media);
    // The media's list, inserted at its place as a new list when absent. Valid until an entry is added or removed.
    QZLocalFiles& getOrCreateFilesForMedia(const QZHash& media);
    // Removes the media's entry, keeping the others in order; false when it has none.
    bool removeFilesForMedia(const QZHash& media);

    // True when the text differed and was stored.
    bool setCloudFolderId(const std::string& id);
    // "" while a clear is pending.
    std::string getCloudFolderId() const;

    // Empties the value at once, releasing the entries when it is next used.
    void clear() { pendingClear_ = true; }

    // Writes the members (nothing for a value without entries and id).
    template <class Buffer> void serializeToBJson(QZBJsonRWBase<Buffer>& writer) {
        prepareInternal();
        if (entries_.empty() && cloudFolderId_.empty())
            return;
        writer.Type(7, BJsonType::Object);
        bool first = true;
        for (const auto& [media, files] : entries_) {
            if (files.empty())
                continue;
            if (!first)
                writer.Separator();
            first = false;
            writer.QZHash(1, media);
            files.serializeToBJson(writer);
        }
        writer.Type(BJsonType::End);
        if (!cloudFolderId_.empty())
            writer.String(8, cloudFolderId_);
    }
    // Replaces the content with the members read from `it` until `end`, an end element or a separator; `it` is
    // left there. Entries come from other devices: an entry without a media hash is skipped, and entries out of
    // hash order are sorted, the first of a repeated hash kept (each repair reported).
    void deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end);

    // "[" + per entry "\"<hash hex>\": <list text>" joined by ", " + " cloudFolderId: <id>" when set + "]".
    std::string toString();

private:
    // Carries out a pending clear: drops the entries and the cloud folder id.
    void prepareInternal();
    void readEntries(QZBJsonCheckedIterator& it);

    bool pendingClear_ = false;
    Map entries_;
    std::string cloudFolderId_;
};
