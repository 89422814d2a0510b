// QZFolderDeviceLink: per-size settings, their parsed form and text form, and setFDL.
#include "QZFolderDeviceLink.h"

#include "QZCatalog.h"
#include "QZInstrumentationFolderDeviceLink.h"
#include "QZNetworkNode.h"
#include "QZStringUtilSplit.h"

namespace {

std::string flagText(const std::string& label, const std::string& text) {
    return text.empty() ? std::string() : ", " + label + ": " + text;
}

// Applies one size's entry of a setting.
void applyEntry(QZFolderDeviceLink& link, QZFDLSize size, const QZFDLSyncSetting::Entry& entry) {
    link.setIntention(size, entry.intention);
    if (entry.intention == QZFilterIntention::Custom) {
        entry.custom.populateFDL(link, size);
    } else {
        link.setStarFilter(size, "");
        link.setRatingFilter(size, "");
        link.setKeywords(size, "");
    }
}

void applySetting(QZFolderDeviceLink& link, const QZFDLSyncSetting& setting) {
    if (setting.overrideChildren) {
        link.setOverrideChildMDLs(true);
        link.setLastOverwriteTime(QZDateTime::utcNow());
    } else {
        link.setOverrideChildMDLs(false);
    }
    applyEntry(link, QZFDLSize::Small, setting.small);
    applyEntry(link, QZFDLSize::Medium, setting.medium);
    applyEntry(link, QZFDLSize::Large, setting.large);
}

} // namespace

QZFilterIntention QZFolderDeviceLink::getIntention(QZFDLSize size) const {
    switch (size) {
    case QZFDLSize::Small:
        return getSmallIntention();
    case QZFDLSize::Medium:
        return static_cast<QZFilterIntention>(getMediumIntention());
    case QZFDLSize::Large:
        break;
    }
    return static_cast<QZFilterIntention>(getLargeIntention());
}

bool QZFolderDeviceLink::setIntention(QZFDLSize size, QZFilterIntention intention) {
    const auto value = static_cast<uint32_t>(intention);
    switch (size) {
    case QZFDLSize::Small:
        return setSmallIntention(intention);
    case QZFDLSize::Medium:
        return setMediumIntention(value);
    case QZFDLSize::Large:
        break;
    }
    return setLargeIntention(value);
}

bool QZFolderDeviceLink::setStarFilter(QZFDLSize size, const std::string& text) {
    return size == QZFDLSize::Small    ? setSmallStarFilter(text)
           : size == QZFDLSize::Medium ? setMediumStarFilter(text)
                                       : setLargeStarFilter(text);
}

bool QZFolderDeviceLink::setRatingFilter(QZFDLSize size, const std::string& text) {
    return size == QZFDLSize::Small    ? setSmallRatingFilter(text)
           : size == QZFDLSize::Medium ? setMediumRatingFilter(text)
                                       : setLargeRatingFilter(text);
}

bool QZFolderDeviceLink::setKeywords(QZFDLSize size, const std::string& text) {
    return size == QZFDLSize::Small    ? setSmallKeywords(text)
           : size == QZFDLSize::Medium ? setMediumKeywords(text)
                                       : setLargeKeywords(text);
}

void QZFolderDeviceLink::prepareForSharedAccess() {
    if (parsed_)
        return;
    parsed_ = true;
    const std::string* stars[3] = {&getLargeStarFilter(), &getMediumStarFilter(), &getSmallStarFilter()};
    const std::string* ratings[3] = {&getLargeRatingFilter(), &getMediumRatingFilter(), &getSmallRatingFilter()};
    const std::string* keywords[3] = {&getLargeKeywords(), &getMediumKeywords(), &getSmallKeywords()};
    for (size_t i = 0; i < 3; ++i) {
        typed_.stars[i] = QZStringUtil::splitToIntSet(*stars[i], ',');
        typed_.ratings[i] = QZStringUtil::splitToSet(*ratings[i], ',', false);
        typed_.keywords[i] = QZStringUtil::splitToSet(*keywords[i], ',', false);
    }
}

QZDBError QZFolderDeviceLink::preUpsert(const QZUpsertData&) {
    parsed_ = false;
    return QZDBError::NoError;
}

QZDBError QZFolderDeviceLink::postUpsert(const QZUpsertData& data) const {
    QZCatalog* owner = getCatalog();
    QZInstrumentation::FolderDeviceLink::PostUpsertBegin(
        owner ? owner->getInternedCatalogName() : InternedStringParam(StringParam("")), getUniqueHash(),
        getFolder().getHash(), getDeviceId(), data.replicated ? 1 : 0, data.isNew ? 1 : 0,
        int(getSmallIntention()), int(getMediumIntention()), int(getLargeIntention()));
    QZInstrumentation::FolderDeviceLink::PostUpsertScope traceScope(QZInstrumentation_base::GetEtmThreadId());
    if (const QZDBError error = QZResource::postUpsert(data); error != QZDBError::NoError)
        return error;
    QZCatalog* catalog = getCatalog();
    if (getOverrideChildMDLs())
        catalog->deleteSyncPolicyChildren(getFolder().getHash(), getDeviceId());
    const SourceLocation location = QZ_SOURCE_LOCATION;
    if (data.isNew) {
        catalog->queueCatalogRestampAtEndOfCommit(location, QZNeedsCalculatorType::All());
    } else if (catalog->getDevice(getDeviceId())) {
        static constexpr int32_t kSettingFields[] = {6, 7, 8, 9, 10, 11, 12, 13, 2, 3, 4, 5, 14, 16, 15};
        for (int32_t index : kSettingFields) {
            if (isFieldModified(index)) {
                catalog->queueCatalogRestampAtEndOfCommit(location, QZNeedsCalculatorType::SyncPolicy());
                break;
            }
        }
    }
    return QZDBError::NoError;
}

QZDBError QZFolderDeviceLink::wasJustDeleted(const QZUpsertData&) const {
    if (getCatalog()->getDevice(getDeviceId()))
        getCatalog()->queueCatalogRestampAtEndOfCommit(QZ_SOURCE_LOCATION, QZNeedsCalculatorType::SyncPolicy());
    return QZDBError::NoError;
}

bool QZFolderDeviceLink::isEqualSettings(const QZFolderDeviceLink* other) const {
    return getLargeIntention() == other->getLargeIntention() && getLargeKeywords() == other->getLargeKeywords() &&
           getLargeRatingFilter() == other->getLargeRatingFilter() &&
           getLargeStarFilter() == other->getLargeStarFilter() && getMediumIntention() == other->getMediumIntention() &&
           getMediumKeywords() == other->getMediumKeywords() &&
           getMediumRatingFilter() == other->getMediumRatingFilter() &&
           getMediumStarFilter() == other->getMediumStarFilter() && getSmallIntention() == other->getSmallIntention() &&
           getSmallKeywords() == other->getSmallKeywords() && getSmallRatingFilter() == other->getSmallRatingFilter() &&
           getSmallStarFilter() == other->getSmallStarFilter();
}

void QZFolderDeviceLink::copySettingsFrom(const QZFolderDeviceLink* other) {
    setLargeIntention(other->getLargeIntention());
    setLargeKeywords(other->getLargeKeywords());
    setLargeRatingFilter(other->getLargeRatingFilter());
    setLargeStarFilter(other->getLargeStarFilter());
    setMediumIntention(other->getMediumIntention());
    setMediumKeywords(other->getMediumKeywords());
    setMediumRatingFilter(other->getMediumRatingFilter());
    setMediumStarFilter(other->getMediumStarFilter());
    setSmallIntention(other->getSmallIntention());
    setSmallKeywords(other->getSmallKeywords());
    setSmallRatingFilter(other->getSmallRatingFilter());
    setSmallStarFilter(other->getSmallStarFilter());
}

bool QZFolderDeviceLink::isEmptyPolicy() const {
    return getSmallIntention() == QZFilterIntention::All &&
           getMediumIntention() == static_cast<uint32_t>(QZFilterIntention::None) &&
           getLargeIntention() == static_cast<uint32_t>(QZFilterIntention::None) && getSmallKeywords().empty() &&
           getMediumKeywords().empty() && getLargeKeywords().empty() && getSmallRatingFilter().empty() &&
           getMediumRatingFilter().empty() && getLargeRatingFilter().empty() && getSmallStarFilter().empty() &&
           getMediumStarFilter().empty() && getLargeStarFilter().empty();
}

bool QZFolderDeviceLink::clearPolicy() {
    bool changed = setSmallIntention(QZFilterIntention::All);
    changed = setMediumIntention(static_cast<uint32_t>(QZFilterIntention::None)) || changed;
    changed = setLargeIntention(static_cast<uint32_t>(QZFilterIntention::None)) || changed;
    for (QZFDLSize size : {QZFDLSize::Small, QZFDLSize::Medium, QZFDLSize::Large})
        changed = setKeywords(size, "") || changed;
    for (QZFDLSize size : {QZFDLSize::Small, QZFDLSize::Medium, QZFDLSize::Large})
        changed = setRatingFilter(size, "") || changed;
    for (QZFDLSize size : {QZFDLSize::Small, QZFDLSize::Medium, QZFDLSize::Large})
        changed = setStarFilter(size, "") || changed;
    return changed;
}

const char* QZFolderDeviceLink::intentionName(uint32_t intention) {
    static const char* const names[] = {"None", "All", "Custom", "Mixed"};
    return intention < 4 ? names[intention] : "";
}

std::string QZFolderDeviceLink::sizeToString(QZFilterIntention intention, const std::string& keywords,
                                             const std::string& ratings, const std::string& stars) const {
    return std::string("intent: ") + intentionName(static_cast<uint32_t>(intention)) + flagText("keywords", keywords) +
           flagText("ratings", ratings) + flagText("stars", stars);
}

std::string QZFolderDeviceLink::getSmallToString() const {
    return sizeToString(getSmallIntention(), getSmallKeywords(), getSmallRatingFilter(), getSmallStarFilter());
}

std::string QZFolderDeviceLink::getMediumToString() const {
    return sizeToString(static_cast<QZFilterIntention>(getMediumIntention()), getMediumKeywords(),
                        getMediumRatingFilter(), getMediumStarFilter());
}

std::string QZFolderDeviceLink::getLargeToString() const {
    return sizeToString(static_cast<QZFilterIntention>(getLargeIntention()), getLargeKeywords(), getLargeRatingFilter(),
                        getLargeStarFilter());
}

std::string QZFolderDeviceLink::toString() const {
    return "Folder:" + getFolder().getHash().toString(false) + " Device:" + getDeviceId().toString() + " " +
           QZResource::toString();
}

std::shared_ptr<QZFolderDeviceLink> QZFolderDeviceLink::cloneFolderDeviceLink(bool) const {
    auto copy = std::make_shared<QZFolderDeviceLink>(*this);
    copy->setModifiedFields({});
    return copy;
}

pplx::task<QZDBError> setFDL(QZCatalog* catalog, QZDeviceId deviceId, const QZHash& folderHash,
                             const QZFDLSyncSetting& setting, const SourceLocation& location, bool async) {
    std::shared_ptr<const QZFolderDeviceLink> link = catalog->getFDL(folderHash, deviceId);
    if (!link)
        link = catalog->createFDL(folderHash, deviceId, false, false, false);
    if (!link)
        return pplx::task_from_result(QZDBError::UnknownError);
    std::shared_ptr<QZResource> copy = link->clone();
    if (async) {
        return copy->persistToDBAsyncInternal(
            [setting](QZResource* resource) {
                if (auto* target = dynamic_cast<QZFolderDeviceLink*>(resource))
                    applySetting(*target, setting);
            },
            location);
    }
    applySetting(static_cast<QZFolderDeviceLink&>(*copy), setting);
    return pplx::task_from_result(copy->persistToDB(location, false, nullptr, false, QZDeviceId::Empty, false));
}
