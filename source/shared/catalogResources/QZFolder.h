// QZFolder: one node of the library's folder tree, replicated to every device. A root stands for a directory that
// some device holds; every other folder is a named child of its parent. Each device places the folders on its own
// disks: the local and nominal paths, the placement of a new folder, and the device-neutral, display and virtual
// forms by which a folder is named across devices. Walks up the tree stop at a root, at a parent the catalog does
// not hold and at a folder already visited, so parent cycles received from peers never loop.
#pragma once

#include "QZFolderType.h"
#include "QZFolder_Base.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QZFolder : public QZFolder_Base {
public:
    // Directory names are cut to this many bytes (on a UTF-8 character boundary).
    static constexpr size_t kMaxDirectoryNameBytes = 255;
    // The field index of ParentFolder.
    static constexpr int32_t kParentFolderIndex = 31;

    using QZFolder_Base::QZFolder_Base;

    // ---- Type predicates; `device` is the folder's ImportDevice when a folder asks about itself ----

    // True for types of 19 or more and for the devices BootStrap, Cloud and Empty; else for types 1, 2, 8, 10 to 15.
    static bool isMediaLibraryFolder(QZDeviceId device, QZFolderType type);
    // False for types of 19 or more and for the devices BootStrap, Cloud and Empty; else true for 0, 8, 9, 10, 18.
    static bool canBeDeviceFolder(QZDeviceId device, QZFolderType type);
    // True when `folderDevice` is Empty or Cloud; false only when it is `local` (not BootStrap) and the type is
    // 5, 6 or 7 (the user's Pictures, Videos and Desktop folders). The bool is not used.
    static bool folderSupportsMovingInLocalFileSystem(QZDeviceId local, QZDeviceId folderDevice, QZFolderType type,
                                                      bool unused);
    // The test above for this device, the folder's ImportDevice and FolderType.
    bool supportsDeleteOnLocalDevice() const;
    bool supportsMovingInLocalFileSystem() const;
    // False exactly for types 5, 6 and 7.
    bool supportsMovingInQuozelTree() const;
    QZFolderType getFolderTypeValue() const { return static_cast<QZFolderType>(getFolderType()); }

    // ---- Record behaviour ----

    bool eventsRequireLatest() const override { return true; }
    bool upsertShouldPopulatePreviousResource() const override { return true; }
    bool wantMergeConflictCallback(bool) const override { return true; }
    // Keeps an incoming move from putting the folder below itself: when the new parent is this folder or lies
    // below it, ParentFolder goes back to the stored one, `result` becomes 1 when it was 0 and `changed` true.
    // Always no error.
    QZDBError mergeConflict(bool replicated, const QZPersistableObject* stored, MergeResult& result,
                            bool& changed) override;
    // 10 for a move (ParentFolder modified) that the system did not make; otherwise 1.
    uint32_t getStealIncrement(bool replicated) const override;
    // The best-effort path, " Parent:", the parent's hash in hex (empty for a root), a blank, the resource text.
    std::string toString() const override;

    // A copy of every field and both flags with the modified-field set cleared. The bool is not used.
    std::shared_ptr<QZFolder> cloneFolder(bool unused = false) const;

    // Set on the losing folder of a duplicate merge: populatePath then changes nothing.
    bool getPopulateSuppressed() const { return populateSuppressed_; }
    void setPopulateSuppressed(bool suppressed) { populateSuppressed_ = suppressed; }
    // While set, a rename or move does not pin the folder's temporary path.
    void bypassFSPathChanged() { bypassFSPathChanged_ = true; }
    bool getBypassFSPathChanged() const { return bypassFSPathChanged_; }

    // ---- Container summaries, read live from the catalog's folder caches; their setters store nothing ----

    uint32_t getDirectChildMedia() const;
    uint32_t getDirectExcludingRejectedChildMedia() const;
    // `limit` 0: no limit.
    uint32_t getRecursiveChildMedia(uint32_t limit = 0) const;
    uint32_t getRecursiveExcludingRejectedChildMedia(uint32_t limit = 0) const;
    uint32_t getDirectChildContainers() const;
    // (start, end) of the direct media, and of the media below the folder.
    std::pair<QZDateTime, QZDateTime> getDateRangeForChildMedia() const;
    std::pair<QZDateTime, QZDateTime> getRecursiveDateRangeForChildMedia() const;
    QZDateTime getDirectMediaStartDate() const { return getDateRangeForChildMedia().first; }
    QZDateTime getDirectMediaEndDate() const { return getDateRangeForChildMedia().second; }
    QZDateTime getRecursiveChildMediaStartDateTime() const { return getRecursiveDateRangeForChildMedia().first; }
    QZDateTime getRecursiveChildMediaEndDateTime() const { return getRecursiveDateRangeForChildMedia().second; }
    bool setDirectChildMedia(uint32_t) { return false; }
    bool setDirectExcludingRejectedChildMedia(uint32_t) { return false; }
    bool setRecursiveChildMedia(uint32_t) { return false; }
    bool setRecursiveExcludingRejectedChildMedia(uint32_t) { return false; }
    bool setDirectChildContainers(uint32_t) { return false; }
    bool setDirectMediaStartDate(const QZDateTime&) { return false; }
    bool setDirectMediaEndDate(const QZDateTime&) { return false; }
    bool setRecursiveChildMediaStartDateTime(const QZDateTime&) { return false; }
    bool setRecursiveChildMediaEndDateTime(const QZDateTime&) { return false; }

    // The direct child folders.
    std::vector<std::shared_ptr<const QZFolder>> getDirectSubfolders() const;
    // The direct child folders, without those with no media anywhere below them when `nonEmptyOnly`, ordered by
    // the start of their recursive date range when `sortByDate` (empty dates first).
    std::vector<std::shared_ptr<const QZFolder>> getChildContainers(bool nonEmptyOnly, bool sortByDate) const;
    // The same as modifiable copies, and as row ids.
    std::vector<std::shared_ptr<QZFolder>> getChildContainersSlowly(bool nonEmptyOnly, bool sortByDate) const;
    std::vector<uint32_t> getChildContainerIds(bool nonEmptyOnly, bool sortByDate) const;

    // ---- Tree ----

    // The catalog's folder with `hash`; null for the empty hash or a folder the catalog does not hold.
    static std::shared_ptr<const QZFolder> loadFolder(QZCatalog* catalog, const QZHash& hash);
    using QZFolder_Base::getParentFolder;
    const QZHash& getParentFolderHash() const { return QZFolder_Base::getParentFolder().getHash(); }
    // The parent folder record; null for a root or a parent the catalog does not hold. (getParentFolder is the
    // generated getter of the reference.)
    std::shared_ptr<const QZFolder> getParentFolderRecord() const;
    // The first folder from `folder` up whose ParentFolder is empty; null when `folder` is null, a parent cannot
    // be loaded or the chain returns to a folder already visited.
    static std::shared_ptr<const QZFolder> getRootFolder(const std::shared_ptr<const QZFolder>& folder);
    // The hash of that root (the folder's own for a root); empty for null or a broken or circular chain.
    static QZHash getRootFolderHash(const QZFolder* folder);
    // The child folder named `name` (exactly, or ignoring ASCII letter case); null when there is none.
    std::shared_ptr<QZFolder> getSubFolder(const std::string& name, bool ignoreCase) const;
    // That child, or a new one stored now with `hash` (when not empty), Name `name`, LocalName `name` when
    // `setLocalName`, this parent and `type`; null when the store fails.
    std::shared_ptr<QZFolder> getOrCreateSubFolder(const std::string& name, bool setLocalName, const QZHash& hash,
                                                   bool ignoreCase, QZFolderType type) const;
    // Whether this folder or an ancestor has UniqueHash `hash`.
    bool isOrIsChildOf(const QZHash& hash) const;
    // Whether this folder or an ancestor has FolderType `type`.
    bool isOrContainedInFolderType(QZFolderType type) const;
    // Whether an ancestor (not this folder) is private.
    bool areAnyParentsPrivate() const;

    // ---- Paths on this device ----

    // `name` escaped by the platform into a file name and cut to kMaxDirectoryNameBytes; empty when nothing
    // usable remains (the name then gives no directory).
    static std::string directoryName(const std::string& name);
    // The folder's directory on this device: empty without a LocalName; the LocalRootOrTemporaryPath when set;
    // else the parent's path with LocalName appended (empty for a root, an unplaced parent or a LocalName that is
    // not a single path component).
    QZFSPath getLocalPath() const;
    // Where the folder's directory should be: the parent's path with the escaped Name; for a root its current
    // place (renamed, made unique when another directory has the name) or its nominal root path made unique.
    QZFSPath nominalPath() const;
    // Pictures directory, then the escaped display name of `device` for the types that are not library folders
    // (when that name is usable and its directory exists or can be made), then the escaped `name`. Empty when the
    // name gives no directory.
    static QZFSPath nominalRootFolderPath(QZCatalog* catalog, QZDeviceId device, QZFolderType type,
                                          const QZString& name);
    QZFSPath nominalRootFolderPath() const;
    // Places the folder on this device (creating its directory, taking over a free one, or a unique sibling);
    // true when LocalName, LocalRootOrTemporaryPath or FSPathChanged changed. False and nothing changed when
    // suppressed, without a nominal path or when the directory cannot be made.
    bool populatePath(bool requireParentDirectory);
    // Makes sure `path` exists; false below a missing folder, when the chain to the root breaks, or (with
    // `requireParentDirectory`) when the parent directory of `path` is gone.
    bool ensureLocalPath(const QZFSPath& path, bool requireParentDirectory) const;
    // The local path with ".QuozelData" appended; empty when the local path is.
    QZFSPath getDataPath() const;

    // ---- Device-independent names ----

    // The root's hash in hex, "~\", then the Names below the root joined by "\"; without the root part when the
    // chain breaks or returns to a folder already visited.
    std::string getDeviceNeutralPath() const;
    // The Names from the root down to the folder joined by "/"; empty for a circular chain, and the part read so
    // far when a folder cannot be loaded.
    std::string getVirtualRelativePath() const;
    static std::string getVirtualRelativePath(QZCatalog* catalog, const QZHash& folderHash);
    // LocalName, else Name, else "<name-error>".
    std::string getBestEffortName() const;
    // The path as far as it can be known, for traces: from the nearest ancestor with a LocalRootOrTemporaryPath
    // (given back in `basePath` and `baseHash`) or "<unknown>", through the ancestors' escaped names, to this
    // folder's name; for a root "<unknown-root>/<name>" unless it has a LocalRootOrTemporaryPath.
    QZFSPath getBestEffortPath(QZFSPath& basePath, QZHash& baseHash) const;
    // When best-effort paths are traced, writes this folder's with `label`, whether it exists and its base.
    void traceBestEffortPath(const char* label) const;

private:
    bool populateSuppressed_ = false;
    bool bypassFSPathChanged_ = false;
};

// The device-neutral path of a local path: the hash of the root holding it, "~", then the rest of the path below
// the root with "/" turned into "\". Empty when no root holds the path.
std::string getDeviceNeutralPathFromLocalPath(QZCatalog* catalog, QZFSPath path);
// "[" + the root's Name (or the hash text when the catalog does not hold it) + "] " + the part after the "~".
// Empty unless the text holds exactly one "~".
std::string getDisplayPathFromDeviceNeutralPath(QZCatalog* catalog, std::string neutralPath);
