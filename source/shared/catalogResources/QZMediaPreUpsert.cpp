// QZMedia: the pre-upsert hook (folder moves, stale originals, date ranges, needs) and its file helpers. File
// actions are queued on the catalog and run after the commit; nothing here touches a file.
#include "QZMedia.h"

#include "QZCatalog.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentationMedia.h"
#include "QZInstrumentation_base.h"
#include "QZMediaMLHelper.h"
#include "QZMediaNeedsCalculator.h"
#include "QZPlatformBase.h"
#include "QZPreferencesContainer.h"
#include "QZScannerFiles.h"

namespace {

constexpr uint32_t kStealIncrementFolderMove = 10;
constexpr uint32_t kStealIncrementOther = 1;
constexpr int32_t kEventSearchAttributesChanged = 135;
constexpr uint32_t kSearchAttributePreviewRequest = 1;
const char* const kPrivateCategory = "Private";

const QZMedia* asMedia(const QZResource* resource) {
    return resource && resource->getType()->isKindOf(QZMedia::Type) ? static_cast<const QZMedia*>(resource) : nullptr;
}

QZPreferences::Container* preferences() {
    Platform::QZPlatformBase* platform = Platform::get();
    return platform ? platform->prefs() : nullptr;
}

} // namespace

uint32_t QZMedia::getStealIncrement(bool) const {
    return isFieldModified(kFieldContainingFolder) && !getIsSystemInitiatedUpdate() ? kStealIncrementFolderMove
                                                                                    : kStealIncrementOther;
}

// A media whose containing folder was emptied is re-parented to its root folder (or the first other root); the
// repair is the system's, not a move by the user.
void QZMedia::lostContainingFolder(const QZUpsertData& data) {
    const QZMedia* previous = asMedia(data.previous);
    if (!isFieldModified(kFieldContainingFolder) || !getContainingFolder().getHash().empty() || !previous ||
        previous->getContainingFolder().getHash().empty())
        return;
    setIsSystemInitiatedUpdate(true);
    QZInstrumentation::Log::Error("CATALOG:Media lost a containing folder, trying to repair...");
    const QZPersistableObjectTypeEntry* folderKind = getContainingFolder().getType();
    if (getRootFolder().getHash().empty()) {
        QZHash replacement;
        for (const QZHash& root : getCatalog()->getRootFolderHashes())
            if (root != previous->getContainingFolder().getHash()) {
                replacement = root;
                break;
            }
        m_ContainingFolder.setHash(replacement);
        m_RootFolder.setHash(replacement);
        m_ContainingFolder.setType(folderKind);
        m_RootFolder.setType(folderKind);
    } else {
        m_ContainingFolder.setHash(getRootFolder().getHash());
    }
}

void QZMedia::updateDateRange(const QZUpsertData& data) {
    if (data.replicated)
        return;
    if (isFieldModified(kFieldDateCreated)) {
        if (data.isNew) {
            if (getUndated() != 0) {
                setDateRangeStart(QZDateTime());
                setDateRangeEnd(QZDateTime());
            } else {
                if (getDateRangeStart().empty())
                    setDateRangeStart(getDateCreated());
                if (getDateRangeEnd().empty())
                    setDateRangeEnd(getDateCreated());
            }
        } else {
            setDateRangeStart(getDateCreated());
            setDateRangeEnd(getDateCreated());
            setUndated(0);
        }
        setDateRangeScope(std::string());
    }
    if (isFieldModified(kFieldUndated)) {
        if (getUndated() != 0) {
            setDateRangeStart(QZDateTime());
            setDateRangeEnd(QZDateTime());
            setYearNumber(0);
            setSeason(0);
            setDateRangeScope(std::string());
        } else if (getDateRangeStart().empty() || getDateRangeEnd().empty()) {
            setDateRangeStart(getDateCreated());
            setDateRangeEnd(getDateCreated());
            setDateRangeScope(std::string());
        }
    }
    if (getUndated() == 0 && (isFieldModified(kFieldDateRangeStart) || isFieldModified(kFieldDateRangeEnd) ||
                              isFieldModified(kFieldSeason) || isFieldModified(kFieldYearNumber))) {
        if (getYearNumber() == 0 || getSeason() < 1 || getSeason() > 4) {
            setYearNumber(0);
            setSeason(0);
        } else {
            QZDateTime::TimePoint start{}, end{};
            QZDateTime::getDateRangeFromSeason(static_cast<int>(getYearNumber()), static_cast<Season>(getSeason()),
                                               start, end);
            const QZDateTime first = QZDateTime::fromUnixEpochMS(QZDateTime::timepointToEpoch(start), 0);
            const QZDateTime last = QZDateTime::fromUnixEpochMS(QZDateTime::timepointToEpoch(end), 0);
            if (!(getDateRangeStart() == first) || !(getDateRangeEnd() == last)) {
                setDateRangeStart(first);
                setDateRangeEnd(last);
            }
        }
    }
}

void QZMedia::updateNeeds(const QZUpsertData& data) {
    QZNeedsCalculatorType immediate = QZNeedsCalculatorType::None();
    QZNeedsCalculatorType deferred = QZNeedsCalculatorType::None();
    QZNeedsCalculatorType& chosen = data.deferNeeds ? deferred : immediate;
    auto modified = [this](std::initializer_list<int32_t> fields) {
        return std::ranges::any_of(fields, [this](int32_t field) { return isFieldModified(field); });
    };
    if (recalculateAllNeeds) {
        immediate = QZNeedsCalculatorType::All();
        recalculateAllNeeds = false;
    }
    if (modified({kFieldUniqueHash, kFieldSearchPartitions}))
        chosen |= QZNeedsCalculatorType::All();
    if (modified({kFieldEditingMaster, kFieldCropZoomFactor, kFieldFiles}))
        chosen |= QZNeedsCalculatorType::CalculateHasForDevice(QZDeviceId::Empty);
    if (modified({kFieldBundleManifest, kFieldLens, kFieldFiles}))
        immediate |= QZNeedsCalculatorType::MediaClassification();
    if (modified({kFieldLocalFiles})) {
        immediate |= QZNeedsCalculatorType::CalculateHasForDevice(getCatalog()->getLocalDeviceId());
        immediate |= QZNeedsCalculatorType::FaceDetection();
    }
    if (mlHelper && mlHelper->getModifiedFields().any())
        immediate |= QZNeedsCalculatorType::FaceDetection();
    if (modified({kFieldStarRating, kFieldKeywordsStr, kFieldLabel, kFieldIsFlagged, kFieldContainingFolder,
                  kFieldCategories, kFieldEffectiveCategories, kFieldIsEdited, kFieldMDLs, kFieldDateRangeStart,
                  kFieldDateRangeEnd, kFieldMediaClassification})) {
        chosen |= QZNeedsCalculatorType::SyncPolicy();
        chosen |= QZNeedsCalculatorType::Categories();
    }
    if (modified({kFieldContainedInAlbum, kFieldPeopleCount, kFieldFaceRectangleCount}))
        chosen |= QZNeedsCalculatorType::AutoTPO();
    if (modified({kFieldCategories, kFieldDateRangeStart, kFieldDateRangeEnd}))
        chosen |= QZNeedsCalculatorType::Categories();

    QZPreferences::Container* prefs = preferences();
    if (prefs && prefs->useLegacyStamper.get()) {
        if (!data.deferNeeds)
            recalculateNeeds(QZNeedsCalculatorType::All());
        return;
    }
    if (immediate.any()) {
        QZMediaNeedsCalculator calculator(getCatalog(), immediate, false);
        if (data.isNew) {
            if (deserializeReplicationData()) {
                calculator.setInitialReplicationMode();
            } else {
                immediate |= QZNeedsCalculatorType::CalculateHasForDevice(QZDeviceId::Empty);
                calculator.setType(immediate);
            }
        }
        recalculateNeeds(calculator);
    }
    if (deferred.any()) {
        if (getEffectiveCategories() == 0) {
            int64_t categories = getCatalog()->getFallbackCategories();
            if (categories == 0)
                categories = getCatalog()->getCategoryBitMask(kPrivateCategory);
            setEffectiveCategories(categories);
        }
        getCatalog()->queueBucketRestampAtEndOfCommit(QZ_SOURCE_LOCATION, getBucket(), deferred);
    }
}

QZDBError QZMedia::preUpsert(const QZUpsertData& data) {
    QZInstrumentation::Media::PreUpsertBegin(data.isNew, getFileNameNoExt().serialize(),
                                             getContainingFolder().getHash(), data.deferNeeds);
    QZInstrumentation::Media::PreUpsertScope scope(QZInstrumentation_base::GetEtmThreadId());
    if (QZDBError error = QZImportableResource::preUpsert(data); error != QZDBError::NoError)
        return error;
    QZCatalog* catalog = getCatalog();

    // Containing folder: repair, user move, duplicates, the temporary folder of a moved file.
    lostContainingFolder(data);
    const bool repaired = getIsSystemInitiatedUpdate() && isFieldModified(kFieldContainingFolder);
    const QZMedia* previous = asMedia(data.previous);

    if (QZMediaFileType::isSpecialDecoderRAW(RAWFile().getFormat())) {
        if (holdsType(QZMediaFileType::NonRAW))
            removeSpecialDecoderNonRaw(previous);
        if (const QZFile* nonRaw = nonRAWFile(false);
            nonRaw && !nonRaw->getOriginalDataHash().empty() && nonRaw->getIsGenerated())
            m_Files.removeMediaFileForType(QZMediaFileType::NonRAW);
    }

    if (!changedOnDisk && !repaired && !isFieldModified(kFieldFSPathChanged) && !data.isNew &&
        (isFieldModified(kFieldFileNameNoExt) || isFieldModified(kFieldContainingFolder)))
        setFSPathChanged(true);

    if (data.replicated && getInvolvedInDuplication()) {
        for (QZMediaFileType::Enum type :
             {QZMediaFileType::RAW, QZMediaFileType::NonRAW, QZMediaFileType::DisplayImage}) {
            const QZFile* file = getFiles().getMediaFileOrNull(type);
            const QZLocalFile* local = getConstLocalMediaFileForType(type);
            if (!file || !local)
                continue;
            if ((file->getModifiedBits() & QZFile::kOriginalDataHashModified) ||
                (local->getModifiedBits() & QZLocalFile::kBasisDataHashModified)) {
                setFSPathChanged(true);
                break;
            }
        }
    }

    if (!changedOnDisk && !data.isNew && isFieldModified(kFieldContainingFolder) &&
        getLocalTempContainingFolderURL().empty() && !getLocalFileNameNoExt().empty()) {
        QZHash formerFolder;
        if (previous)
            formerFolder = previous->getContainingFolder().getHash();
        else if (!data.previous && hasLoadedContainingFolder)
            formerFolder = loadedContainingFolderHash;
        if (const QZFSPath path = catalog->getPathForFolder(formerFolder); !formerFolder.empty() && !path.empty())
            setLocalTempContainingFolderURL(path);
    }

    // Changed and removed files.
    handleChangedOriginalDataHashonMediaFile(RAWFile(false), QZMediaFileType::RAW, previous, false);
    handleChangedOriginalDataHashonMediaFile(bundleFile(false), QZMediaFileType::Bundle, previous, false);
    handleChangedOriginalDataHashonMediaFile(nonRAWFile(false), QZMediaFileType::NonRAW, previous, false);
    handleChangedOriginalDataHashonMediaFile(displayImageFile(false), QZMediaFileType::DisplayImage, previous, false);
    handleChangedOriginalDataHashonMediaFile(XMPFile(false), QZMediaFileType::XMP, previous, true);
    cleanUpLocalGeneratedFiles(previous);

    const QZFile* xmp = XMPFile(false);
    const bool xmpRemoved =
        !xmp || ((xmp->getModifiedBits() & QZFile::kOriginalDataHashModified) && xmp->getOriginalDataHash().empty());
    if (xmpRemoved && !getFiles().getVisualEditHash().empty()) {
        m_Files.setVisualEditHash(QZHash());
        setIsEdited(false);
    }

    if (getFiles().isModified())
        markFieldModified(kFieldFiles);
    if (getLocalFiles().isModified())
        markFieldModified(kFieldLocalFiles);
    if (isFieldModified(kFieldFiles) && !bundleFile(false) && !data.replicated)
        setBundleManifest(QZRecordBJsonWriter());

    if (isFieldModified(kFieldLocalFiles)) {
        const std::vector<QZLocalFile*> originals = getOriginalLocalMediaFilesNotInternal();
        if (!isFieldModified(kFieldLocalFileNameNoExt) && std::ranges::none_of(originals, [](const QZLocalFile* l) {
                return !l->getDataHash().empty() || l->hasALURL();
            }))
            setLocalFileNameNoExt(QZString());
        QZPreferences::Container* prefs = preferences();
        if (prefs && !prefs->everHadAssetLibraryMedia.get() &&
            std::ranges::any_of(originals, [](const QZLocalFile* l) { return l->hasALURL(); })) {
            prefs->everHadAssetLibraryMedia.set(true);
            catalog->updateNetworkNodeData();
        }
    }

    if (isFieldModified(kFieldFileNameNoExt) || isFieldModified(kFieldLocalFileNameNoExt)) {
        const QZString name = getLocalFileNameNoExt() == getFileNameNoExt() ? QZString() : getLocalFileNameNoExt();
        for (QZMediaFileType::Enum type : QZMediaFileType::originalTypeList)
            if (getFiles().getMediaFileOrNull(type))
                if (QZLocalFile* local = getLocalMediaFileForType(type))
                    local->setByocId(name.serialize());
    }

    updateDateRange(data);
    updateNeeds(data);

    if ((data.isNew || isFieldModified(kFieldSearchAttributes)) &&
        (getSearchAttributes() & kSearchAttributePreviewRequest))
        catalog->fireEventOnTransactionComplete(kEventSearchAttributesChanged);

    if (getLocalFiles().isModified())
        markFieldModified(kFieldLocalFiles);
    if (!data.replicated && !data.isNew) {
        if (isFieldModified(kFieldLocalFiles))
            m_LocalFiles.compact();
        if (isFieldModified(kFieldFiles))
            m_Files.compact();
    }
    if (isFieldModified(kFieldFiles) || isFieldModified(kFieldLocalFiles)) {
        const QZScannerFiles scanner(getFiles(), getLocalFiles(), getLocalTempContainingFolderURL());
        QZRecordBJsonWriter writer;
        if (!scanner.empty())
            scanner.serializeToBJson(writer);
        setScannerFiles(std::move(writer));
    }
    if (!data.replicated && data.isNew)
        getMLHelper();
    QZInstrumentation::Media::EffectiveCategories(getEffectiveCategories());
    return QZDBError::NoError;
}

void QZMedia::handleChangedOriginalDataHashonMediaFile(QZFile* file, QZMediaFileType::Enum type,
                                                       const QZMedia* previous, bool deleteInsteadOfTrash) {
    QZLocalFile* local = getLocalMediaFileForType(type);
    if (!local || local->getDataHash().empty())
        return;
    QZCatalog* catalog = getCatalog();
    const QZDeleteUrlAction removal = deleteInsteadOfTrash ? QZDeleteUrlAction::Delete : QZDeleteUrlAction::Trash;
    const int deleteMode = deleteInsteadOfTrash ? 0 : 1;
    if (previous) {
        const QZLocalFile* former = previous->getConstLocalMediaFileForType(type);
        if (former && !former->hasALURL() && local->hasALURL()) {
            if (const QZFSPath url = previous->getURLForMediaFile(previous->getConstMediaFileForType(type));
                !url.empty()) {
                QZInstrumentation::Media::HandleChangedALURLOnMediaFile(
                    getUniqueHash(), type, url.path, local->getDataHash(), local->getBasisDataHash(), deleteMode);
                catalog->queueDeleteUrl(QZ_SOURCE_LOCATION, url, removal, QZFSPath());
            }
            return;
        }
    }
    if (local->hasALURL())
        return;
    bool changed = file && local->getDataHash() != file->getOriginalDataHash();
    if (type == QZMediaFileType::Bundle && !getFiles().getBundleBasisDataHash().empty())
        changed = local->getBasisDataHash() != getFiles().getBundleBasisDataHash();
    if (file && !changed)
        return;
    const QZFSPath url =
        previous ? previous->getURLForMediaFile(previous->getConstMediaFileForType(type)) : getURLForLocalFile(local);
    if (url.isAssetLibraryUrl())
        return;
    if (!url.empty()) {
        QZInstrumentation::Media::HandleChangedOriginalDataHashOnMediaFile(
            getUniqueHash(), type, url.path, local->getDataHash(), local->getBasisDataHash(), deleteMode);
        if (deleteInsteadOfTrash) {
            catalog->queueDeleteUrl(QZ_SOURCE_LOCATION, url, QZDeleteUrlAction::Delete, QZFSPath());
        } else if (file && type == QZMediaFileType::RAW && isOfficeDocument() && getLastFileChangeWasLocal() != 0) {
            const QZFSPath versions = getVersionsPath();
            if (!versions.empty()) {
                QZInstrumentation::Log::Warning("CATALOG:Changed Original Media File Moving To Versions " + url.path +
                                                " Path: " + versions.path);
                setLastFileChangeWasLocal(0);
                catalog->queueDeleteUrl(QZ_SOURCE_LOCATION, url, QZDeleteUrlAction::MoveToVersions, versions);
            } else {
                QZInstrumentation::Log::Warning(
                    "CATALOG:Changed Original Media File Moving To Trash since backup is unavailable: " + url.path);
                catalog->queueDeleteUrl(QZ_SOURCE_LOCATION, url, QZDeleteUrlAction::Trash, QZFSPath());
            }
        } else {
            QZInstrumentation::Log::Warning("CATALOG:Changed Original Media File Moving To Trash: " + url.path);
            catalog->queueDeleteUrl(QZ_SOURCE_LOCATION, url, QZDeleteUrlAction::Trash, QZFSPath());
        }
    }
    local->setDataHash(QZHash());
    local->clearALURLs();
    m_LocalFiles.removeMediaFileForType(type);
}

void QZMedia::cleanUpLocalGeneratedFiles(const QZMedia* previous) {
    if (QZLocalFile* thumbnail = getLocalMediaFileForType(QZMediaFileType::Thumbnail))
        thumbnail->setFormat("jpg");
    if (!previous)
        return;
    for (QZMediaFileType::Enum type : {QZMediaFileType::Preview, QZMediaFileType::Thumbnail}) {
        const QZLocalFile* former = previous->getConstLocalMediaFileForType(type);
        if (getConstLocalMediaFileForType(type) || !former)
            continue;
        if (const QZFSPath url = getURLForMediaFileType(getCatalog(), getUniqueHash(), type, former->getFormat());
            !url.empty()) {
            QZInstrumentation::Media::HandleChangedOriginalDataHashOnMediaFile(getUniqueHash(), type, url.path,
                                                                               former->getDataHash(), QZHash(), 0);
            getCatalog()->queueDeleteUrl(QZ_SOURCE_LOCATION, url, QZDeleteUrlAction::Delete, QZFSPath());
        }
    }
}

bool QZMedia::removeSpecialDecoderNonRaw(const QZMedia* previous) {
    const QZFile* raw = getFiles().getMediaFileOrNull(QZMediaFileType::RAW);
    if (!raw || !QZMediaFileType::isSpecialDecoderRAW(raw->getFormat()) || nonRAWFile(false))
        return false;
    const QZLocalFile* nonRaw = getConstLocalMediaFileForType(QZMediaFileType::NonRAW);
    if (!nonRaw || !nonRaw->getInInternalData())
        return false;
    const QZFSPath url =
        previous ? previous->getURLForLocalFile(previous->getConstLocalMediaFileForType(QZMediaFileType::NonRAW))
                 : QZFSPath();
    const QZHash basis = raw->getOriginalDataHash();
    m_LocalFiles.removeMediaFileForType(QZMediaFileType::NonRAW);
    for (QZMediaFileType::Enum type : {QZMediaFileType::Preview, QZMediaFileType::Thumbnail})
        if (QZLocalFile* generated = getLocalMediaFileForType(type))
            generated->setBasisDataHash(basis);
    if (!url.empty())
        getCatalog()->queueDeleteUrl(QZ_SOURCE_LOCATION, url, QZDeleteUrlAction::Delete, QZFSPath());
    return true;
}

std::vector<QZLocalFile*> QZMedia::getOriginalLocalMediaFilesNotInternal() {
    std::vector<QZLocalFile*> files;
    for (QZMediaFileType::Enum type : QZMediaFileType::originalTypeList)
        if (QZLocalFile* local = getLocalMediaFileForType(type); local && !inInternalData(NeedsBits::ofType(type)))
            files.push_back(local);
    return files;
}
