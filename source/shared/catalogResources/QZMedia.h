// QZMedia: the catalog record of one photo, video or document. Its stored fields are generated (QZMedia_Base);
// this class adds the transient state the media logic keeps between reads and writes (the machine-learning
// companion, the keyword set, the needs cache, flags that steer the next write), the device links and needs, the
// locations of its files on this device and the pre-upsert hook that applies the library's consistency rules.
// A media object is changed by one thread at a time; prepareForSharedAccess fills the needs cache before other
// threads read it.
#pragma once

#include "QZDeviceNeeds.h"
#include "QZMediaFileType.h"
#include "QZMedia_Base.h"
#include "QZNeeds.h"
#include "QZNeedsCalculatorType.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QZMediaMLHelper;
class QZMediaNeedsCalculator;

class QZMedia : public QZMedia_Base {
public:
    enum EditingMasterType : uint32_t {
        EditingMasterType_Default = 0,
        EditingMasterType_RAW = 1,
        EditingMasterType_NonRAW = 2,
    };
    // The kinds of companion record derived from a media hash.
    enum QZMediaHelperType : uint8_t { QZMediaHelperType_ML = 1 };
    // Answers the member files of a bundle behind an asset-library URL, or nothing when it does not know the URL.
    using BundleUrlResolver = std::function<std::optional<std::vector<QZFSPath>>(const std::string& url)>;

    // A new media of `catalog`: every field at its default, every transient member at its initial value,
    // localDeviceId the catalog's local device.
    explicit QZMedia(QZCatalog* catalog);
    // Copies fields and transient members; the companion record is shared until clone, cloneMedia or copyFrom.
    QZMedia(const QZMedia& other) = default;
    QZMedia& operator=(const QZMedia& other) = default;

    // ---- Record core ----

    // The media's file name with its extensions, " ContainingFolder:", the folder hash and the resource text.
    std::string toString() const override;
    // Writes the keyword set back to KeywordsStr, marks the file lists that changed internally, and fills the
    // replication data when `flags` carries SerializeReplicationData.
    void preSerialize(SerializationFlags flags) override;
    // The capture date loses its zone offset, the keyword set is rebuilt and, for replicated data, the containing
    // folder just read is remembered.
    void postDeSerialize(SerializationFlags flags) override;
    // Computes the needs cache.
    void prepareForSharedAccess() override { needs(); }
    // A copy with every field, modified bit and member; the copy forgets the remembered containing folder and
    // holds its own copy of the companion.
    std::shared_ptr<QZResource> clone() const override;
    // The same copy as a media, with an empty modified-field set; the remembered containing folder stays.
    std::shared_ptr<QZMedia> cloneMedia() const;
    // Copies every field and member of `other` (a media) and gives this record its own copy of its companion.
    void copyFrom(const QZResource* other) override;
    // Forgets the needs cache.
    void initialize() override;

    // The companion record, looked up by its derived hash or created (unsaved) when missing; gives the media a
    // hash first when it has none. Never null.
    std::shared_ptr<QZMediaMLHelper> getMLHelper();
    // The loaded companion, else the stored one (null when none, or when the media has no hash). Never creates.
    std::shared_ptr<QZMediaMLHelper> getMLHelperOrNull() const;
    // The companion hash of `type` for a media hash: the media hash minus `type`.
    static QZHash getHelperTypeHash(const QZHash& mediaHash, QZMediaHelperType type);

    // The stored EditingMaster unless it is Default; then RAW or NonRAW from the account-wide choice of the
    // catalog; Default when there is no catalog.
    EditingMasterType getEditingMaster() const;
    bool setEditingMaster(EditingMasterType master) { return QZMedia_Base::setEditingMaster(master); }

    // The keywords of KeywordsStr, split at "," and trimmed.
    const std::set<std::string>& getKeywordSet() const { return keywordSet; }
    std::set<std::string>& getKeywordSet() { return keywordSet; }
    void updateKeywordCache();

    // LocalFileNameNoExt, or FileNameNoExt when the local name is empty.
    QZString getMediaFileNameNoExt() const;
    // The name with its extensions ("name.jpg", "name.(cr2, jpg)").
    QZString getMediaFilenameWithExtensions() const;
    // The lower-cased formats of the present original files, in type order.
    std::vector<std::string> getFileExtensions() const;
    // "." + the one extension, ".(" + several joined by ", " + ")", or empty.
    std::string getMediaFilenameExtensions() const;

    // Flags that steer the next write, set by callers before persistToDB.
    void setChangedOnDisk(bool changed) { changedOnDisk = changed; }
    bool getChangedOnDisk() const { return changedOnDisk; }
    void allowSteal(bool allowed) { stealAllowed = allowed; }
    void setPersonMetadataChanged(bool changed) { personMetadataChanged = changed; }
    void setNoLocalChanges(bool value) { noLocalChanges = value; }

    // ---- Device links, needs and replication data ----

    // Sets the device's media-device link bits; true when MDLs changed.
    bool setMDL(QZDeviceId device, NeedsBits bits);
    bool setMDL(QZDeviceId device, bool thumbnail, bool preview, bool originals);
    // Removes the device's link; true when MDLs changed.
    bool resetMDL(QZDeviceId device);

    // The needs of every device, read from the catalog under NeedsId when the cache is stale.
    const QZNeeds& needs() const;
    // This device's needs, and those of `device` (all empty without an entry).
    QZDeviceNeeds myNeeds() const;
    QZDeviceNeeds deviceNeeds(QZDeviceId device) const;
    // Whether this device holds a file of `type` (its bit in Latest or Stale of myNeeds).
    bool holdsType(QZMediaFileType::Enum type) const;
    // Runs `calculator` over the media and stores its needs id and values; true when anything stored changed.
    bool recalculateNeeds(QZMediaNeedsCalculator& calculator);
    bool recalculateNeeds(const QZNeedsCalculatorType& type);
    // The next write recalculates every need aspect.
    void recalculateNeedsOnPersist();
    // Computes what this device holds without storing it, so that the file locations see a file not yet
    // recorded; the next recalculateNeeds restores the saved needs first. True.
    bool recalculateTemporaryHas();
    // This device holds a thumbnail (preview) that it could parse.
    bool hasViewableThumbnail() const;
    bool hasViewablePreview() const;
    // Fills SerializedNeeds with the stored needs, SearchPartitions and AutoRanking; nothing when the needs are
    // empty.
    void serializeReplicationData();
    // Takes the needs id (when the catalog knows the needs), SearchPartitions and AutoRanking from
    // SerializedNeeds; true when a needs id was taken.
    bool deserializeReplicationData();

    // ---- Files and their locations ----

    // The file record of a type from Files, or an empty record (const forms); created with `create`, else null
    // when missing.
    const QZFile& RAWFile() const { return getFiles().getMediaFileOrEmpty(QZMediaFileType::RAW); }
    const QZFile& bundleFile() const { return getFiles().getMediaFileOrEmpty(QZMediaFileType::Bundle); }
    QZFile* RAWFile(bool create) { return mediaFile(QZMediaFileType::RAW, create); }
    QZFile* nonRAWFile(bool create) { return mediaFile(QZMediaFileType::NonRAW, create); }
    QZFile* displayImageFile(bool create) { return mediaFile(QZMediaFileType::DisplayImage, create); }
    QZFile* bundleFile(bool create) { return mediaFile(QZMediaFileType::Bundle, create); }
    QZFile* XMPFile(bool create) { return mediaFile(QZMediaFileType::XMP, create); }
    // The file record of an original type (1 to 5); null for other types or when missing.
    const QZFile* getConstMediaFileForType(QZMediaFileType::Enum type) const;
    // This device's record of a type (1 to 7); null for other types or when missing.
    QZLocalFile* getLocalMediaFileForType(QZMediaFileType::Enum type);
    const QZLocalFile* getConstLocalMediaFileForType(QZMediaFileType::Enum type) const;
    QZLocalFile* getLocalMediaFileFor(const QZFile* file);
    const QZLocalFile& previewLocalFile() const;
    void removeLocalMediaFileForType(QZMediaFileType::Enum type);
    // The file records that have a type, in list order; the local records that exist, in type order.
    std::vector<const QZFile*> getSupportedMediaFiles() const;
    std::vector<const QZLocalFile*> getSupportedLocalMediaFiles() const;
    bool hasNonRaw() const;
    bool hasDisplayImage() const;
    bool hasXMP() const;
    // The RAW original is a Word, Excel or PowerPoint document.
    bool isOfficeDocument() const;
    // StarRating when it lies in -1 to 5, else 0.
    int32_t getStarRating() const;
    // Whether a local record of a type among `bits` keeps its data in the catalog's internal data.
    bool inInternalData(NeedsBits bits) const;

    // Where a file of the media lies on this device; empty when it is not held here or cannot be named.
    QZFSPath getURLForLocalFile(const QZLocalFile* local) const;
    QZFSPath getURLForMediaFile(const QZFile* file, const std::optional<QZFSPath>& folder = std::nullopt) const;
    QZFSPath getURLForMediaFile(QZMediaFileType::Enum type) const;
    // The generated-file name of a type in a hash's internal-data folder ("jpg" for an empty format).
    static QZFSPath getURLForMediaFileType(QZCatalog* catalog, const QZHash& hash, QZMediaFileType::Enum type,
                                           const std::string& format);
    // The internal-data path of a local record (RAW, NonRAW, Preview, Thumbnail); empty for other types and
    // for an empty or unsafe extension.
    QZFSPath getInternalDataPathForLF(const QZLocalFile* local) const;
    // The internal-data path of an original file record; empty for Preview, Thumbnail and unsafe formats.
    QZFSPath getInternalDataPathForMF(const QZFile* file) const;
    // The internal-data folder of a hash: the catalog's internal-data directory / the first two hex digits.
    static QZFSPath getBaseDirectoryForInternalData(QZCatalog* catalog, const QZHash& hash);
    // The versions folder: the root folder's data path / "Versions" / the hash; empty when unknown.
    QZFSPath getVersionsPath() const;
    // The member files of this device's bundle, and of a bundle URL.
    std::vector<QZFSPath> getURLsForBundleFile() const;
    static std::vector<QZFSPath> getURLsForBundleFile(const std::string& url);
    // Installs a resolver of bundle URLs that no media library claims; only tests install one, before other threads
    // ask. An empty function removes it.
    static void setBundleUrlResolver(BundleUrlResolver resolver);

    // A file name: the name escaped for this system, then "." and the format ("_display" before the dot for a
    // display image). Empty when the format is not 1 to 16 ASCII letters and digits, or the escaped name is
    // empty, "." or "..", or holds "/" or NUL.
    static std::string filename(const QZString& nameNoExt, const std::string& format, bool isDisplayImage);
    static std::string filename(const QZString& nameNoExt, const QZFile* file);
    static std::string filename(const QZString& nameNoExt, const QZLocalFile* local);

    // Queues the file actions for a local file that changed or whose media is deleted: generated files are
    // deleted; originals go to the trash, are moved to `target` or copied there (asset-library files).
    void handleChangedURLonLocalMediaFile(const QZLocalFile* local, bool trash, bool forget,
                                          const QZFSPath& target) const;

    // Best guess of the media's size on this device, and of one type's file.
    uint64_t getBestGuessFileSize() const;
    uint64_t getBestGuessFileSizeOf(QZMediaFileType::Enum type) const;

    // ---- Pre-upsert hook ----

    QZDBError preUpsert(const QZUpsertData& data) override;
    bool upsertShouldPopulatePreviousResource() const override { return true; }
    bool upsertWithoutLocalChanges() const override { return noLocalChanges; }
    // 10 for a user's folder move (ContainingFolder modified, not a system update), else 1.
    uint32_t getStealIncrement(bool replicated) const override;

    // Acts on an original whose data changed: trashes (or deletes, or versions) the stale local copy and forgets
    // it, so that the new version is fetched.
    void handleChangedOriginalDataHashonMediaFile(QZFile* file, QZMediaFileType::Enum type, const QZMedia* previous,
                                                  bool deleteInsteadOfTrash);
    // Deletes the generated files the previous version had and this one no longer has.
    void cleanUpLocalGeneratedFiles(const QZMedia* previous);
    // Drops an internal NonRAW rendition of a special-decoder RAW that has no NonRAW record; true when dropped.
    bool removeSpecialDecoderNonRaw(const QZMedia* previous);
    // This device's original records (RAW, NonRAW, Bundle, DisplayImage, XMP) not kept in internal data.
    std::vector<QZLocalFile*> getOriginalLocalMediaFilesNotInternal();

private:
    QZFile* mediaFile(QZMediaFileType::Enum type, bool create);
    // The folder a plain file of the media lies in: LocalTempContainingFolderURL, else the containing folder's
    // path here; `folder` first when given.
    QZFSPath containingFolderPath(const std::optional<QZFSPath>& folder) const;
    // `folder` / `name` when the name is not empty and the result stays inside `folder`; else empty.
    static QZFSPath childPath(const QZFSPath& folder, const std::string& name);
    void applyNeeds(QZNeeds&& needs) const;
    void lostContainingFolder(const QZUpsertData& data);
    void updateDateRange(const QZUpsertData& data);
    void updateNeeds(const QZUpsertData& data);

    mutable std::shared_ptr<QZMediaMLHelper> mlHelper;
    std::set<std::string> keywordSet;
    bool changedOnDisk = false;
    bool stealAllowed = false;
    mutable bool needsCacheValid = false;
    mutable QZNeeds needsCache;
    mutable QZDeviceNeeds localDeviceNeeds;
    bool temporaryHasActive = false;
    QZNeeds savedNeeds;
    bool personMetadataChanged = false;
    QZDeviceId localDeviceId;
    bool hasLoadedContainingFolder = false;
    QZHash loadedContainingFolderHash;
    bool recalculateAllNeeds = false;
    bool noLocalChanges = false;
};
