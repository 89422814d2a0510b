// QZMediaMLHelper: the machine-learning companion of one media item. Its hash is the media hash minus 1 (and the
// media hash its hash plus 1), so neither side stores a link to the other. Version changes queue needs restamps of
// its bucket; keyword changes keep the catalog's full-text tables in step.
#pragma once

#include "QZMediaMLHelper_Base.h"

#include <utility>

class QZMediaMLHelper : public QZMediaMLHelper_Base {
public:
    using QZMediaMLHelper_Base::QZMediaMLHelper_Base;

    // The helper hash of a media hash (subtract(1)) and back (add(1)); an empty hash maps to itself.
    static QZHash helperHashOf(const QZHash& mediaHash) { return mediaHash.subtract(1); }
    static QZHash mediaHashOf(const QZHash& helperHash) { return helperHash.add(1); }

    // Sets UniqueHash to the helper hash of `mediaHash`.
    void setMediaHash(const QZHash& mediaHash) { setUniqueHash(helperHashOf(mediaHash)); }
    // The media hash derived from UniqueHash; empty when the helper has no hash.
    QZHash getMediaHash() const { return mediaHashOf(getUniqueHash()); }

    // Sets ImageTaggerVersion to `version.first` and ImageTaggerVersionMinor to `version.second` (both setters
    // run); true when either changed.
    bool setImageTaggerVersion(const std::pair<int, int>& version);
    using QZMediaMLHelper_Base::setImageTaggerVersion;

    // A helper without a hash gets one from the resource's generic calculation over an empty stream.
    void calculateHash() override;
    // Queues the face-detection restamp of the bucket when FaceDetectionVersion changed, and the image-tagging one
    // when either tagger version changed. No error.
    QZDBError preUpsert(const QZUpsertData& data) override;
    // Writes changed keywords to the full-text tables (insert for a new record); nothing on an attached catalog.
    // Failures are not reported.
    QZDBError postUpsert(const QZUpsertData& data) const override;
    // Removes the full-text rows; nothing on an attached catalog. The first error of the two removals.
    QZDBError wasJustDeleted(const QZUpsertData& data) const override;
};
