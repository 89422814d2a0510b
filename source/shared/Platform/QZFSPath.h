// QZFSPath: the one path value of the program. Plain UTF-8 text, normalised at construction; its algebra works on
// the text alone, and its file operations forward to the platform service, which owns the per-thread path locks.
#pragma once

#include "FileOperation.h"
#include "FileOperationResult.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <pplx/pplxtasks.h>

class QZDateTime;
class QZProgress;
class QZString;

namespace Platform {
struct QZFileInfo;
}

// How setExtension treats a path that has an extension already.
enum class QZSetExtensionMode { Replace = 0, AppendIfDifferent = 1 };

class QZFSPath {
public:
    static constexpr const char* kPathSeparator = "/";
    static constexpr const char* kOppositePathSeparator = "\\";

    std::string path; // the path text; read directly where a caller needs it

    QZFSPath() = default;
    // Each constructor drops one trailing "/" unless the text is "/", ends at its first "://" or is an
    // asset-library URL.
    explicit QZFSPath(std::string text);
    explicit QZFSPath(const char* text);
    explicit QZFSPath(const QZString& text);
    // From UTF-16 code units in a wide string, converted to UTF-8.
    explicit QZFSPath(const std::wstring& text);

    // The text as UTF-16 code units in a wide string.
    std::wstring toWString() const;

    bool empty() const { return path.empty(); }
    friend bool operator==(const QZFSPath&, const QZFSPath&) = default;
    friend auto operator<=>(const QZFSPath& a, const QZFSPath& b) { return a.path <=> b.path; }
    bool operator==(const std::string& text) const { return path == text; }

    // --- URL forms (prefixes compared case-sensitively at the start) ---
    bool isPhotosLibraryUrl() const;
    bool isCameraLibraryUrl() const;
    bool isFrameIOLibraryUrl() const;
    bool isBundleUrl() const;
    // Begins "camera://", "frameio://" or "photos://".
    bool isAssetLibraryUrl() const { return isAssetLibraryUrl(path); }
    static bool isAssetLibraryUrl(const std::string& text);
    // Exactly "photos://", "camera://", "frameio://" or "mediastore://".
    bool isAssetLibraryRoot() const;

    // --- Text queries (no disk access) ---
    // Index where the last component starts (its "/" or just after the first "://"); -1 when there is none.
    int64_t getEndOfParentPosition() const;
    std::string getLastPathComponent() const;
    // The platform's asset name for a camera or photo-library URL (the last component without a platform);
    // otherwise the last component.
    std::string getName() const;
    QZFSPath filename() const { return QZFSPath(getName()); }
    // The text after the extension dot; empty when there is none.
    std::string getExtension() const { return getExtension(path); }
    static std::string getExtension(const std::string& text);
    // Index of the extension dot, or -1 (also when the last dot belongs to a folder).
    static int64_t getExtensionPosition(const std::string& text);
    // The name without its extension and dot.
    std::string getFilenameNoExt() const;
    // The folder holding this path; empty for an asset-library URL, a scheme root or a single name.
    QZFSPath getParent() const;
    // True when the first "://" of the text ends it.
    bool endsWithColonSlashSlash() const;
    bool isFullyQualified() const { return path.find('/') != std::string::npos; }
    // True when this path's text begins with `other`'s, byte for byte (an empty path prefixes every path).
    bool isPrefixedWith(const QZFSPath& other) const;
    // Equal to `container`, or inside it ("/" contains only itself).
    bool isOrIsContainedWithin(const QZFSPath& container) const;
    // As isOrIsContainedWithin, also accepting a backslash after the container.
    bool isOrIsContainedWithinAnyPlatform(const QZFSPath& container) const;
    // A partially received file: name beginning ".quozelpartial." or extension "partial".
    bool isPartialFile() const;
    // The text before the first ":" followed by "://"; empty without ":".
    std::string urlScheme() const;
    // "file://" + the text with spaces as "%20".
    std::string toFileURL() const;
    // The home folder written "~", a leading "/Volumes/" dropped; otherwise the text unchanged.
    std::string toCondensedString() const;
    // The name for display: on the main thread the condensed name; elsewhere the platform's display name for the
    // path, or the condensed last component when it has none.
    QZString getDisplayName() const;
    // A storage's name for display: the condensed volume root, or the condensed path when there is no root.
    static QZString friendlyStorageName(const QZFSPath& path);
    QZFSPath getTrueAssetLibraryURL() const;
    std::string getIdentifierFromAssetUrl() const;
    std::string getIdentifierFromPhotoURL() const;
    QZFSPath getBasePhotoLibraryURL() const;
    // For "bundle://<file>/<entry>": the bundle file's path and the entry's name.
    QZFSPath bundleFilePath() const;
    std::string bundleEntryFileName() const { return getLastPathComponent(); }
    // Folder names a listing skips ("$recycle.bin", library and bundle packages).
    bool isInDirectorySkipList() const;
    // Office lock files ("~$" names of Word, Excel and PowerPoint documents).
    bool isInFileSkipList() const;

    static bool compareNoCaseStrings(const std::string& a, const std::string& b);
    static bool compareNoCaseFullPath(const QZFSPath& a, const QZFSPath& b);
    static bool compareNoCaseNameOnly(const QZFSPath& a, const QZFSPath& b);

    // --- Path algebra ---
    // This path with `component` joined on by one "/"; an asset-library URL replaces the path.
    QZFSPath append(const std::string& component) const;
    QZFSPath append(const QZString& component) const;
    QZFSPath append(const char* component) const { return append(std::string(component ? component : "")); }
    void setName(const std::string& name);
    void setFilenameNoExt(const std::string& text);
    // Sets the extension, lower-cased; see QZSetExtensionMode.
    void setExtension(const std::string& extension, QZSetExtensionMode mode);
    void clearExtension() { setExtension("", QZSetExtensionMode::Replace); }
    // A new name in this folder: prefix + "." + a new GUID (or the GUID alone), with `extension` appended.
    QZFSPath uniqueFile(const std::string& prefix, const std::string& extension) const;
    // Backslashes turned into "/" when the text begins with a backslash; otherwise the text unchanged.
    static std::string normalizePathSeparators(const std::string& text);

    // --- Disk queries without the platform ---
    // An asset-library root, or a folder on disk.
    bool isDirectory() const;
    // Size of the file in bytes; 0 when it cannot be read.
    uint64_t getFileSize() const;
    // Deletes the file without the platform's locks; true when it is gone. `mustExist` makes a missing file a
    // failure. For code that runs without the platform service (the logs).
    bool deleteFileDirect(bool mustExist) const;
    // Renames the file without the platform's locks; `replace` allows an existing destination to be replaced.
    bool renameDirect(const QZFSPath& destination, bool replace) const;

    // --- Platform-backed operations (forwards to Platform::get(); false, empty or 0 without a platform) ---
    bool exists() const;
    bool existsWithExactName() const;
    bool ensureExists() const;
    bool getDateTimesAndSizeOfFile(unsigned long long* size, QZDateTime* created, QZDateTime* modified,
                                   QZDateTime* accessed) const;
    bool setDateTime(const QZDateTime& created, const QZDateTime& modified, const QZDateTime& accessed) const;
    bool copyFileTo(const QZFSPath& destination, bool* cancelFlag, bool skipLocks) const;
    bool moveTo(const QZFSPath& destination, bool* cancelFlag, bool skipLocks, std::string* errorText) const;
    // Renames with the platform's locks (unless skipped).
    bool renameTo(const QZFSPath& destination, bool skipLocks) const;
    // Renames to `newName`, or its first free "-N" form, in the same folder; the new path, empty on failure.
    QZFSPath renameWithDashN(const std::string& newName, bool lockPaths) const;
    // Copy (operation Copy) or move (any other) as a task of the platform.
    pplx::task<Platform::FileOperationResult> copyFileTask(const QZFSPath& destination,
                                                           Platform::FileOperation operation,
                                                           pplx::task_options options,
                                                           std::weak_ptr<QZProgress> progress, bool lockPaths) const;
    bool moveFileToTrash(bool skipLocks) const;
    static bool moveFilesToTrash(const std::vector<QZFSPath>& paths, bool skipLocks);
    bool deleteFile(bool skipLocks) const;
    bool deleteRecursive(bool skipLocks) const;
    bool deleteIfEmpty(bool skipLocks) const;
    bool markAsHidden(bool hidden) const;
    QZFSPath getCanonicalPath() const;
    bool isWritable() const;
    bool isWritableFolder() const;
    bool isLocked() const;
    bool isNetworkPath() const;
    bool isRemovableDevicePath(bool excludeReadOnly) const;
    QZFSPath getVolumeRoot() const;
    bool isVolumeRoot() const;
    // Non-empty and equal to the user's pictures, videos or desktop folder.
    bool isSystemFolder() const;

    // --- Per-thread path locks of the platform ---
    bool lock(bool exclusive, bool reentrant) const;
    void unlock(bool exclusive) const;
    bool lockDir(
        bool exclusive, bool cancellable, std::function<void()> cancelAction = [] {}) const;
    void unlockDir(bool exclusive, bool cancellable) const;
    // Hands the path's lock to `thread`; the previous owner, or the all-ones pointer when nothing changed.
    void* changeLockingThread(void* thread) const;

    // --- Listings ---
    // The folder's entries without "." names and skip-list entries; at most `maxCount` (0 = no limit). A listing
    // stopped by `cancel` is returned unfiltered.
    std::list<Platform::QZFileInfo> getFiles(unsigned maxCount, const volatile bool* cancel) const;
    std::list<Platform::QZFileInfo> getFiles(const volatile bool* cancel) const;
    // Every entry, "." names included, without skip-list entries.
    std::list<Platform::QZFileInfo> getAllFilesNotInSkipList() const;
    // Entries of the whole tree, named relative to this folder; a folder follows its contents.
    std::list<Platform::QZFileInfo> getFilesRecursive(const volatile bool* cancel, unsigned maxCount) const;
    // Copies the folder's listed contents into `destination`; true only when every step succeeded.
    bool recursiveCopyContentsTo(const QZFSPath& destination) const;
};
