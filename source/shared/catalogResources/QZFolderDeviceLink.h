// QZFolderDeviceLink: which renditions of a folder's media one device keeps: per size (thumbnails, previews,
// originals) an intention and, for the custom intention, star, colour-label and keyword filters. Its identity is
// the hash of (folder, device), so every device derives the same record for the pair. A link with an empty folder
// holds the device-wide policy. Thumbnails are always kept: the small intention always reads All.
#pragma once

#include "QZFDLSyncSetting.h"
#include "QZFilterIntention.h"
#include "QZFolderDeviceLink_Base.h"

#include <pplx/pplxtasks.h>

#include <array>
#include <memory>
#include <set>
#include <string>

// The parsed filters: per index (0 large, 1 medium, 2 small) the star set, the colour-label set, the keyword set.
struct QZFDLTypedResults {
    std::array<std::set<int>, 3> stars;
    std::array<std::set<std::string>, 3> ratings;
    std::array<std::set<std::string>, 3> keywords;
};

class QZFolderDeviceLink : public QZFolderDeviceLink_Base {
public:
    using QZFolderDeviceLink_Base::QZFolderDeviceLink_Base;

    // Always All, whatever SmallIntention holds.
    QZFilterIntention getSmallIntention() const { return QZFilterIntention::All; }
    bool setSmallIntention(QZFilterIntention intention) {
        return QZFolderDeviceLink_Base::setSmallIntention(static_cast<uint32_t>(intention));
    }
    // The intention of `size` (small through getSmallIntention) and the setters of one size's settings.
    QZFilterIntention getIntention(QZFDLSize size) const;
    bool setIntention(QZFDLSize size, QZFilterIntention intention);
    bool setStarFilter(QZFDLSize size, const std::string& text);
    bool setRatingFilter(QZFDLSize size, const std::string& text);
    bool setKeywords(QZFDLSize size, const std::string& text);

    // The parsed filters; valid after prepareForSharedAccess.
    const QZFDLTypedResults& getTypedResults() const { return typed_; }
    bool isParsed() const { return parsed_; }
    // Parses the nine filter texts once (until the next preUpsert).
    void prepareForSharedAccess() override;
    // Clears the parsed flag. No error.
    QZDBError preUpsert(const QZUpsertData& data) override;
    // After the resource hook (whose error it returns): with OverrideChildMDLs, deletes the device's settings
    // below the folder; then queues a restamp of every calculation for a new link, or of the sync policies when
    // the device is known and a setting (an intention, filter, override or keep-imported flag) changed. The
    // errors of these follow-ups are not reported.
    QZDBError postUpsert(const QZUpsertData& data) const override;
    // Queues a restamp of the sync policies when the link's device is known. No error.
    QZDBError wasJustDeleted(const QZUpsertData& data) const override;
    bool eventsRequireLatest() const override { return true; }

    // Whether the twelve settings (intentions, keywords, colour labels, stars of each size; small intention as
    // read) are equal; override, keep-imported flags, time, folder and device are not compared.
    bool isEqualSettings(const QZFolderDeviceLink* other) const;
    // Sets the twelve settings of `other` through the setters.
    void copySettingsFrom(const QZFolderDeviceLink* other);
    // Small All, medium and large None and no filter text.
    bool isEmptyPolicy() const;
    // Stores the empty policy; whether any setting changed.
    bool clearPolicy();

    // "intent: <name>" and, when set, ", keywords: ", ", ratings: ", ", stars: " with the texts.
    std::string getSmallToString() const;
    std::string getMediumToString() const;
    std::string getLargeToString() const;
    // "Folder:<hash> Device:<id> " + the resource text.
    std::string toString() const override;
    // A copy of every field with the modified-field set cleared. The bool is not used.
    std::shared_ptr<QZFolderDeviceLink> cloneFolderDeviceLink(bool unused = false) const;

    // The name of an intention; empty for values of 4 and more.
    static const char* intentionName(uint32_t intention);

private:
    std::string sizeToString(QZFilterIntention intention, const std::string& keywords, const std::string& ratings,
                             const std::string& stars) const;

    QZFDLTypedResults typed_;
    bool parsed_ = false;
};

// Applies `setting` to the link of (`folderHash`, `deviceId`) in `catalog` (created when missing) and stores it:
// with `async` on the catalog thread, the task carrying the write's error; otherwise at once, the completed task
// carrying the write's error.
pplx::task<QZDBError> setFDL(QZCatalog* catalog, QZDeviceId deviceId, const QZHash& folderHash,
                             const QZFDLSyncSetting& setting, const SourceLocation& location, bool async);
