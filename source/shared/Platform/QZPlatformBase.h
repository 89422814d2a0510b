// The platform service: one object per process through which all operating-system work goes.
// The base does the platform-neutral half of each job; a platform layer supplies the rest. It is the service of
// class 1 ("QZPlatform") of the service control manager, reached through Platform::get().
#pragma once

#include "BackupState.h"
#include "FileOperationResult.h"
#include "QZDuInfo.h"
#include "QZFSPath.h"
#include "QZFileInfo.h"
#include "QZFileStreamBase.h"
#include "QZMutex.h"
#include "QZServiceControl.h"
#include "QZThreadType.h"
#include "SourceLocation.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QZAsyncWorkItem;
class QZAsyncWorkItemQueue;
class QZCredentialStore;
class QZDateTime;
class QZHash;
class QZProgress;
class QZString;
class QZThread;
class QZTickDispatchProvider;
class SourceLocation;
namespace pplx {
class cancellation_token_source;
class task_options;
} // namespace pplx

namespace QZPreferences {
class Container;
}
namespace Json {
class Value;
}

namespace Platform {

class CallBack;
struct _QZAsyncHandle;

enum class StringTransformType { Uppercase = 0, Lowercase = 1 };

// The version of the running operating system; parts the system does not give are 0.
struct OSVersionInfo {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
};

// Memory figures in MiB: free memory, memory in use or reclaimable by the system, and this process's resident size.
struct MemoryStatus {
    uint32_t freeMB = 0;
    uint32_t totalMB = 0;
    uint32_t residentMB = 0;
};

class QZPlatformBase : public QZServiceControl {
public:
    // Sets the defaults: seeds the C library's random generator with the time, fills the built-in names of the
    // deletion whitelist.
    QZPlatformBase();
    // Shuts the UI worker thread down (a platform layer calls shutdownUIWorkerThread in its own destructor, before
    // its half is gone) and frees the calling thread's record.
    ~QZPlatformBase() override;
    QZPlatformBase(const QZPlatformBase&) = delete;
    QZPlatformBase& operator=(const QZPlatformBase&) = delete;

    // === Lifecycle ===
    // Makes this object the one Platform::get() answers when it starts as service class 1. Answers 0.
    QZServiceStartResult aboutToBeStarted(const Params& params) override;
    // Stops the UI worker thread. Answers 0.
    QZServiceStartResult stop(const Params& params) override;
    // Called once by the entry point after the command line was read: adds the pieces of the preference
    // "fileDeletionWhitelist" (split at ",", kept as they are; a piece beginning with "." is a name ending) to the
    // deletion whitelist and starts the UI worker thread. True.
    virtual bool init();

    // === Displays and resources ===
    // Sets the desktop picture of a display; false when the platform cannot.
    virtual bool setDesktopPhoto(unsigned display, const char* path);
    virtual unsigned getDisplayCount();
    // Identifier and label of every display; empty when the platform has none to tell.
    virtual std::vector<std::pair<uint32_t, std::string>> getDisplays();
    // The bytes of the application resource `name` (released with freeBinaryFileFromResource) and their count.
    // Null with `size` 0 when there is no such resource. `callback` may be null.
    virtual unsigned char* loadBinaryFileFromResource(const QZFSPath& name, unsigned long& size,
                                                      CallBack* callback) = 0;
    // Releases what loadBinaryFileFromResource or LoadBinaryFile returned; null is ignored.
    virtual void freeBinaryFileFromResource(unsigned char* bytes) = 0;
    // The full path of the file `name` of the application's resources; the resource folder itself for a null or
    // empty name; empty when there is no such file.
    virtual std::string getAppPackageFilePath(const char* name) = 0;
    // The platform's kind number.
    virtual int platformType() = 0;
    virtual void openAppPage();
    virtual void setProcessAcceleratorKey(bool enabled);
    // The whole file as a new array (release with freeBinaryFileFromResource) and its size; an unreadable file
    // gives an empty array and size 0. A platform without asynchronous loading answers null when `callback` is set.
    virtual unsigned char* LoadBinaryFile(const QZFSPath& path, unsigned long& size, CallBack* callback) = 0;

    // === Main-thread work items (any thread) ===
    // Queues `item` on the primary main-thread queue, which owns it from then on, and answers its handle (null when
    // the queue refuses it). Without a queue the item is destroyed unrun and the answer is null. An item still
    // attached to a thread is detached from it first.
    virtual _QZAsyncHandle* addMainThreadWorkItem(QZAsyncWorkItem* item);
    // The same on the secondary queue; `nextTick` holds the item back for the queue's next pass.
    virtual _QZAsyncHandle* addMainThreadSecondaryWorkItem(QZAsyncWorkItem* item, bool nextTick);
    // Cancels the queued item with `handle` on the primary queue, or, only with `alsoSecondary`, on the secondary
    // queue. True when one of them held it.
    virtual bool cancelMainThreadWorkItem(_QZAsyncHandle* handle, bool alsoSecondary);

    // === Files, threads and facts ===
    // Writes the bytes as a new file at `path`, replacing one that is there; false when it cannot.
    virtual bool saveData(const QZFSPath& path, char* bytes, unsigned long count) = 0;
    // Suspends the calling thread.
    virtual void sleep(int milliseconds) = 0;
    // The program's version and build texts; empty when unknown.
    virtual std::string versionNumber() = 0;
    virtual std::string buildNumber() = 0;
    virtual OSVersionInfo osVersionInfo() = 0;
    // Ends the process at once with a trap, so that a crash reporter records it.
    [[noreturn]] virtual void crash();
    // The IPv4 broadcast addresses of the machine's interfaces (network byte order); {255.255.255.255} when none.
    virtual std::set<uint32_t> getBroadcastAddrs() = 0;

    // Incremental SHA-1 through sha1Begin, sha1AddData and sha1Finish.
    void* hashBegin();
    bool hashAddData(void* context, const void* data, unsigned length);
    bool hashFinish(void* context, unsigned char* digest);
    // One-pass SHA-256 into 32 bytes; the base has none and answers false.
    virtual bool computeSHA256(const void* data, unsigned length, unsigned char* digest);
    // One-pass SHA-512 into 64 bytes.
    virtual bool computeSHA512(const void* data, unsigned length, unsigned char* digest) = 0;
    // Total size and free space in bytes of the volume that holds `folder`; false when it cannot be read (the
    // outputs are then untouched).
    virtual bool calculateDiskSpaceAtDirectory(const QZFSPath& folder, unsigned long long& total,
                                               unsigned long long& available) = 0;
    // A new GUID in its canonical 36-character upper-case text. Throws Platform::QZException when none can be made.
    virtual std::string generateGUID() = 0;
    // A file name from another device made storable here, cut so that the extension still fits.
    virtual std::string escapeForeignFileName(const std::string& name, const std::string& extension) = 0;
    virtual std::string escapeForeignFileName(const std::string& name) = 0;

    // === Main-thread queues ===
    // Registers the calling thread as the main thread, then installs the primary queue (not owned; it must outlive
    // its installation). Null removes it.
    virtual void setMainThreadQueue(QZAsyncWorkItemQueue* queue);
    // Installs the secondary main-thread queue (not owned). Null removes it.
    virtual void setMainThreadSecondaryQueue(QZAsyncWorkItemQueue* queue);
    // A process-wide counter for work-item handles; never 0. Any thread.
    virtual unsigned getNextAsyncHandle() = 0;

    // === File streams and whole files ===
    // Opens `path` for reading at `offset`; null when the path is empty or the file cannot be opened. An empty file
    // gives null and sets `*emptyOut` (may be null). A file of at most 64 KiB, or any file with `readWhole`, is
    // read whole and served from memory (the file is then closed again); otherwise the disk stream, holding the
    // path's shared lock when `lockFlag` is set: for its life, or, when `lockWaitMs` is not 0, dropped after that
    // many milliseconds without reads and taken again by the next read. A bundle path ("bundle://<archive>/<entry>")
    // gives the first archive entry of exactly that name whose stream opens, moved to `offset`; null when none
    // does. The caller owns the stream.
    virtual QZFileStreamBase* openFileReaderStream(const QZFSPath& path, unsigned long long offset, bool shareFlag,
                                                   bool* emptyOut, bool readWhole, bool lockFlag, int lockWaitMs);
    std::unique_ptr<QZFileStreamBase> openFileReaderStreamPtr(const QZFSPath& path, uint64_t offset, bool shareFlag,
                                                              bool* emptyOut, bool readWhole, bool lockFlag);
    // A disk stream creating or truncating `path` for writing at `offset`; null (with FailedToOpenWriteStream)
    // when it cannot be opened.
    QZFileStreamBase* openFileWriterStream(const QZFSPath& path, unsigned long long offset, bool lockFlag);
    std::unique_ptr<QZFileStreamBase> openFileWriterStreamPtr(const QZFSPath& path, unsigned long long offset,
                                                              bool lockFlag);
    // A disk stream reading and writing the existing file; null when it cannot be opened.
    virtual QZFileStreamBase* openFileReadWriteStream(const QZFSPath& path, unsigned long long offset, bool lockFlag);
    // Closes and destroys a stream of the factories above; null is ignored.
    void closeFileStream(QZFileStreamBase* stream);
    // The whole file (zero bytes included); empty for a missing, unreadable or short file.
    std::string openFileAndReadToEnd(const QZFSPath& path);
    std::string getFileContents(const QZFSPath& path);
    // Writes the text as the file's whole content, replacing the old file at once (never deleting it first); false
    // when it cannot be written.
    bool createFileAndWriteToEnd(const QZFSPath& path, const std::string& text);
    void setFileContents(const QZFSPath& path, const std::string& text);
    // True when the folder holds a subfolder named "DCIM" in any letter case.
    bool isSDCard(const QZFSPath& path);
    // One-pass digests: SHA-1 (20 bytes), MD5 (16), and SHA-1 through hashBegin/hashAddData/hashFinish.
    bool computeSHA1(const void* data, unsigned length, unsigned char* digest);
    bool computeMD5(const void* data, unsigned length, unsigned char* digest);
    bool computeHashOfBuffer(const void* data, unsigned length, unsigned char* digest);
    // === end of file streams and whole files ===

    // === Program folders and temporary names ===
    // Creates the folder and its parents the first time it is asked for in this process.
    void checkExistingDir(const QZFSPath& folder);
    // The profile's internal data folder (created once).
    QZFSPath getQuozInternalDirectory();
    // The internal folder + "updates" / "tempImages" (created once).
    QZFSPath getQuozUpdatesDirectory();
    QZFSPath getQuozTempImageDirectory();
    // The profile's default pictures folder, its name followed by "_" + configName when one is set (created once).
    QZFSPath getDefaultQuozPicturesDirectory();
    // The internal folder + (`name`, or "Quoz" when empty) + ".quozdb".
    virtual QZFSPath getDefaultCatalogPath(const std::string& name);
    // A new name "tmp<n>.<extension>" in the temporary images folder, reserved by creating it empty (exclusive
    // create, so two processes never get the same name either).
    QZFSPath getTempFileName(const std::string& extension);
    // A new folder prefix + <n> in the temporary images folder, created before it is answered.
    QZFSPath getTempDirectoryName(const std::string& prefix);
    // === end of program folders ===

    // === Folder listing and names ===
    // Appends the entries of `folder` to `files`, at most `maxCount` of them (0: no limit), leaving out names that
    // begin with "." when `skipDotNames` is set, and stopping once `*cancel` (when given) is set. Folders that are
    // bundles are left out.
    virtual void getFilesInDir(const QZFSPath& folder, std::list<QZFileInfo>& files, unsigned maxCount,
                               bool skipDotNames, const volatile bool* cancel) = 0;
    // The same; `skipBundles` chooses whether bundle folders are left out.
    virtual void getFilesInDir(const QZFSPath& folder, std::list<QZFileInfo>& files, unsigned maxCount,
                               bool skipDotNames, bool skipBundles, const volatile bool* cancel) = 0;
    // The platform photo library's entries; nothing where there is none.
    virtual void getFileNamesInCameraRoll(std::list<QZFileInfo>& files) = 0;
    virtual bool getIsHidden(const QZFSPath& path);
    // The name of a library asset; the base answers the last component of a camera-library path, otherwise "".
    virtual std::string getNameForAsset(const QZFSPath& path);
    virtual QZString getDisplayNameForPath(const QZFSPath& path);
    virtual bool excludeDirectoryFromSearch(const QZFSPath& folder);
    // Marks the item as included in or excluded from system backups; false where the platform has no such mark.
    virtual bool setBackupState(const QZFSPath& path, BackupState state);
    virtual BackupState getBackupState(const QZFSPath& path);
    virtual bool isIPad();
    virtual bool isIPhone();
    virtual bool addFileToSavedImages(const QZFSPath& path, const std::string& album);
    virtual bool addFilesToCameraRoll(const QZFSPath& path, const QZFSPath& other, const std::string& album);
    virtual void onFactoryReset();

    // === Threads ===
    // Names the calling thread: keeps the full name in its record and writes setThreadName. A platform also
    // gives the name to the operating system, shortened where the system limits it.
    virtual void setCurrentThreadName(const std::string& name);
    // The operating system's identity of the calling thread; the identity of every path lock.
    virtual void* getCurrentThreadId() = 0;
    // The number as text in the platform's number form (with digit grouping).
    virtual std::string stringFromNumber(unsigned long long number) = 0;

    // === Command line ===
    // Takes the words over (the list is left empty).
    virtual void setCommandLineArgs(std::list<std::string>& args);
    virtual const std::list<std::string>& getCommandLineArgs();

    // A JSON object describing the device: system, processors, memory, model and disk.
    virtual Json::Value getDeviceDescription() = 0;
    // Serves the calling thread's events for that long; the base only sleeps.
    virtual void pumpForMS(unsigned milliseconds);

    // === Well-known folders ===
    virtual QZFSPath getBestDefaultImportDirectory() = 0;
    virtual QZFSPath getDesktopDirectory() = 0;
    virtual QZFSPath getUserHomeDirectory() = 0;
    virtual QZFSPath getUserMyPicturesDirectory() = 0;
    virtual QZFSPath getUserMyVideosDirectory() = 0;
    // The folder holding the message catalogues.
    virtual QZFSPath getLocaleDirectory() = 0;
    virtual QZFSPath getUserDownloadsDirectory() = 0;
    virtual QZFSPath getUserDocumentDirectory() = 0;
    virtual QZFSPath getTestDataDirectory() = 0;
    virtual QZFSPath getExternalStorageDirectory();
    virtual QZFSPath getDevicePicturesDirectory();
    virtual bool isExternalStorageAvailable();
    virtual std::list<QZFSPath> getExternalFilesDirs(const std::string& type);
    virtual bool treatAsReadOnlyFolder(const QZFSPath& folder);
    // Creates the folder and its missing parents; true when it exists at the end.
    virtual bool ensureDirectoryExists(const QZFSPath& folder) = 0;
    virtual bool markPathAsHidden(const QZFSPath& path, bool hidden);
    // Text left by the installer about where the program came from; empty when there is none.
    virtual std::string getSetupOrigin();
    virtual bool hasPlatformSpecificUpdates(QZString& title, QZString& text, std::string& url);
    virtual pplx::task<bool> runPlatformSpecificUpdates();

    // === Preferences and secrets ===
    // The process's preference table.
    virtual QZPreferences::Container* prefs() = 0;
    // The protected store of the secrets among the preferences.
    virtual QZCredentialStore* credentialStore() = 0;

    // === Machine facts ===
    // Whether the machine runs on battery (`onBattery`); false when the platform cannot tell.
    virtual bool getPowerStatus(bool& onBattery);
    // The device type of this kind of machine (as exchanged with other devices).
    virtual int getMachineType() = 0;
    // The machine's name as a plain display string.
    virtual QZString getMachineName() = 0;
    // A stable identifier of this machine; the same machine always gives the same hash.
    virtual QZHash getMachineUniqueIdentifier() = 0;
    // Logical processors online, at least 1.
    virtual unsigned getProcessorCount() = 0;
    // Installed memory in MiB.
    virtual double getMachineMemoryMB() = 0;
    virtual MemoryStatus getMemoryStatus();
    virtual bool isSmallScreenOnWindows();

    // === Strings ===
    // Compatibility decomposition (NFKD), then lower case. An empty text comes back unchanged.
    virtual std::string normalizeAndLowerCase(const std::string& text) = 0;
    // The canonical decomposition (NFD) of the text; the base answers it unchanged.
    virtual std::string decomposeString(const std::string& text);
    // Full Unicode case mapping, independent of any locale; other kinds return the text unchanged.
    virtual std::string transformString(const std::string& text, StringTransformType kind) = 0;
    virtual std::string getGPSMetadata(const std::string& path);
    virtual void launchAppHiddenOnLogin(bool hidden);
    virtual bool getLaunchAppHiddenOnLogin();

    // === Threads ===
    // The last act of a message-loop thread: clearThreadLocals; a platform may release more.
    virtual void onThreadExited();
    // Mark a named interval for the system's performance tools.
    virtual void startPerfEvent(const char* name) = 0;
    virtual void endPerfEvent(const char* name) = 0;
    // 7904, whatever the platform.
    virtual int getBuildNumber();
    // "Quozel".
    virtual std::string getQuozelFolderName();

    // === Sleep prevention (counted per reason text by the platform) ===
    virtual void _preventSleep(const char* reason) = 0;
    virtual void _restoreSleep(const char* reason) = 0;
    virtual void _onEnabledSleepPrevention(bool enabled);

    // === File operations of the platform layer (called with the path locks taken) ===
    // True when the folder and its subfolders hold no file (names beginning with "." do not count).
    virtual bool isDirRecursivelyEmpty(const QZFSPath& folder) = 0;
    // Whether the path can be written; `isFolder` asks about a folder.
    virtual bool isWritableFileUrl(const QZFSPath& path, bool isFolder) = 0;
    // The file's size and times (whole seconds, UTC); null outputs are skipped. False when the file's status cannot
    // be read; the outputs are then empty and 0.
    virtual bool getDateTimesAndSizeOfFile(const QZFSPath& path, unsigned long long* size, QZDateTime* created,
                                           QZDateTime* modified, QZDateTime* accessed) = 0;
    // Sets the file's times in whole seconds; false when the system refuses.
    virtual bool setFileTime(const QZFSPath& path, const QZDateTime& created, const QZDateTime& modified,
                             const QZDateTime& accessed) = 0;
    // A file or folder exists at the path.
    virtual bool doesFileExist(const QZFSPath& path) = 0;
    // Sets or clears the file's locked flag; true on success.
    virtual bool setFileIsReadOnlyFlag(const QZFSPath& path, bool readOnly) = 0;
    // Whether the file carries the locked flag; the base has none.
    virtual bool isFileLocked(const QZFSPath& path);
    // The root of the volume holding the path; empty when the path cannot be read.
    virtual QZFSPath getVolumeRootForPath(const QZFSPath& path) = 0;
    virtual bool isNetworkPath(const QZFSPath& path) = 0;
    virtual bool isRemovableDevicePath(const QZFSPath& path, bool excludeReadOnly) = 0;
    // Exists with exactly this spelling.
    virtual bool doesFileExistWithExactName(const QZFSPath& path) = 0;
    // The path in the file system's own spelling; empty when it does not exist.
    virtual QZFSPath getCanonicalPath(const QZFSPath& path) = 0;
    // Copies data and metadata to a destination that must not exist yet, cloning where the file system can; stops
    // with false once `*cancelFlag` (may be null) is true.
    virtual bool copyFileInternal(const QZFSPath& source, const QZFSPath& destination, bool* cancelFlag) = 0;
    // Moves the file, across volumes by copying; an existing destination file goes to the trash first, an
    // existing destination folder fails. On failure a reason goes to `*errorText` (may be null).
    virtual bool moveFileInternal(const QZFSPath& source, const QZFSPath& destination, bool* cancelFlag,
                                  std::string* errorText) = 0;
    virtual bool renameFileInternal(const QZFSPath& source, const QZFSPath& destination) = 0;
    // Moves the item to the user's trash.
    virtual bool moveFileToTrashInternal(const QZFSPath& path) = 0;
    // 1 deleted, 2 did not exist, 0 failed.
    virtual int deleteFileInternal(const QZFSPath& path) = 0;
    virtual bool deleteDirIfEmptyInternal(const QZFSPath& folder) = 0;
    virtual bool recursiveDeleteDirectoryInternal(const QZFSPath& folder) = 0;
    // Copies to a new destination, reporting the bytes copied so far through `progress` (may be empty) and
    // stopping when the token is cancelled.
    virtual FileOperationResult copyFileAsyncInternal(const QZFSPath& source, const QZFSPath& destination,
                                                      std::function<void(long long)> progress,
                                                      pplx::cancellation_token token) = 0;
    // Moves: on one volume by the system, between volumes by copying and deleting the source.
    virtual FileOperationResult moveFileAsyncInternal(const QZFSPath& source, const QZFSPath& destination,
                                                      std::function<void(long long)> progress,
                                                      pplx::cancellation_token token) = 0;
    // The profile's internal data folder and default pictures folder; `profileId` is appended to the folder name.
    virtual QZFSPath getQuozInternalDirectoryInternal(const std::string& profileId) = 0;
    virtual QZFSPath getDefaultQuozPicturesDirectoryInternal(const std::string& profileId) = 0;

    // === Digests ===
    // Incremental SHA-1: begin returns a context or null; add and finish return false on failure. finish writes 20
    // bytes and releases the context whatever it returns. MD5 the same with 16 bytes.
    virtual void* sha1Begin() = 0;
    virtual bool sha1AddData(void* context, const void* data, unsigned length) = 0;
    virtual bool sha1Finish(void* context, unsigned char* digest) = 0;
    virtual void* md5Begin() = 0;
    virtual bool md5AddData(void* context, const void* data, unsigned length) = 0;
    virtual bool md5Finish(void* context, unsigned char* digest) = 0;

    virtual void callPhoneNumber(const std::string& number);
    virtual bool canCallPhoneNumber();
    virtual bool createTextMessage(const QZString& recipient, const QZString& text, const std::vector<QZFSPath>& files,
                                   const char* type);

    // === Used by the system hooks ===
    // The folder of the log and trace files: the internal folder + "log" (created once); platforms may place it
    // elsewhere.
    virtual QZFSPath getQuozLogDirectory();
    // The text of the application resource `name` up to its first NUL byte; empty when there is none.
    // `callback` may be null and is not used.
    virtual std::string loadTextFileFromResource(const char* name, CallBack* callback) = 0;
    // Lowers the calling thread's scheduling priority as far as the system lets it; the base does nothing.
    virtual void setCurrentThreadLowPriority();

    // === Hashing ===
    // SHA-1 of `length` bytes into `digest` (20 bytes); false when the digest cannot be computed.
    bool computeHash(const void* data, size_t length, unsigned char* digest);
    // SHA-1 of the stream's remaining content into `digest` (20 bytes), read in chunks of 256 KiB until a read
    // delivers no bytes. False when the digest cannot start, the buffer cannot be allocated, a read or an add
    // fails, or `cancelFlag` (may be null) is set before a read. The stream is left where the reads ended.
    bool computeHashOfStream(QZFileStreamBase& stream, unsigned char* digest, const std::atomic<bool>* cancelFlag);

    // === Path locks and file operations ===
    // One in-process table of path locks; a lock belongs to the thread that took it. An exclusive lock has an
    // owner and only it may add to it; shared locks are counted without owners. Requests retry a few times 100 ms
    // apart, never on the main thread, and never wait without bound.
    struct FileLockEntry {
        void* owner = nullptr; // the thread holding the exclusive lock; null with only shared locks
        int32_t exclusiveCount = 0;
        int32_t sharedCount = 0;
        void* cancellableOwner = nullptr; // the thread whose cancellable folder lock made the entry
        std::function<void()> cancelAction;
        SourceLocation location;
        SourceLocation lockedAt;
    };
    struct CancelledLockEntry {
        void* thread = nullptr;
        std::function<void()> cancelAction;
    };
    // Locks a file, and its folder shared. A thread holding the file exclusively may add to it only with
    // `reentrant`. False for an empty path or when the lock cannot be had within the attempts.
    bool lockFile(const QZFSPath& path, bool exclusive, bool reentrant);
    // Gives one take of the file's lock (and its folder's shared lock) back; a path not locked is ignored.
    void unlockFile(const QZFSPath& path, bool exclusive);
    // Locks a folder. An exclusive request runs the cancel actions of cancellable holders and tries again.
    // True for an empty path.
    bool lockDirectory(const QZFSPath& path, bool exclusive, bool cancellable, std::function<void()> cancelAction);
    void unlockDirectory(const QZFSPath& path, bool exclusive, bool cancellable);
    // Whether the calling thread could lock the folder now (nothing below it locked by others for an exclusive
    // request, no folder above it held exclusively by another thread).
    bool canLockDirectory(const QZFSPath& path, bool exclusive);
    // Makes `thread` (the caller when null) the owner of the path's lock; the previous owner, or the all-ones
    // pointer when there is no entry or `thread` is the all-ones pointer.
    void* changeLockingThread(const QZFSPath& path, void* thread);
    // For `thread` (null: nobody) folder locks succeed without being recorded.
    virtual void disableDirLocksForThread(void* thread);
    // A copy of the lock table, keyed by path text.
    std::map<std::string, FileLockEntry> debugGetLocks();

    // Copy, move and rename: true at once for equal paths, false for an empty one. Unless `skipLocks` the source
    // is locked shared and the destination exclusive around the platform's operation.
    bool copyFile(const QZFSPath& source, const QZFSPath& destination, bool* cancelFlag, bool skipLocks);
    bool moveFile(const QZFSPath& source, const QZFSPath& destination, bool* cancelFlag, bool skipLocks,
                  std::string* errorText);
    bool renameFile(const QZFSPath& source, const QZFSPath& destination, bool skipLocks);
    // Renames `path` within its folder to `newName` or the first of "base-1.ext" … "base-999.ext" that does not
    // exist; never replaces a file, also one that appears meanwhile. The new path; empty on failure.
    QZFSPath renameWithDashN(const QZFSPath& path, const std::string& newName, bool lockPaths);
    bool moveFileToTrash(const QZFSPath& path, bool skipLocks);
    // Moves every path to the trash, locking each exclusively unless `skipLocks`. False for an empty list, a lock
    // refused or any item not moved.
    bool moveFilesToTrash(const std::vector<QZFSPath>& paths, bool skipLocks);
    virtual bool moveFilesToTrashInternal(const std::vector<QZFSPath>& paths);
    // Deletes the file (exclusively locked unless `skipLocks`); a missing file counts as deleted.
    bool deleteFile(const QZFSPath& path, bool skipLocks);
    // Deletes the folder when it is empty or holds only files of the deletion whitelist (deleted first).
    bool deleteDirIfEmpty(const QZFSPath& path, bool skipLocks);
    // A partial file, a ".QZLock_" name, a whitelisted name or name ending (compared in lower case).
    bool isOnDeletionWhitelist(const std::string& name);
    bool recursiveDeleteDirectory(const QZFSPath& path, bool skipLocks);
    // Marks every folder of the tree (not files, not `skipNames`, not skip-list folders); false for state 0.
    virtual bool setBackupStateRecursive(const QZFSPath& path, BackupState state,
                                         const std::set<std::string>& skipNames);
    // Copies or moves on the scheduler of `options`. Completed at once with NotSupported for equal or empty
    // paths (and for a move of or onto a folder). A live `progress` gets the source's size as its total (when not
    // 0) and the bytes copied so far as its completed count.
    pplx::task<FileOperationResult> copyFileAsync(const QZFSPath& source, const QZFSPath& destination,
                                                  pplx::task_options options, std::weak_ptr<QZProgress> progress,
                                                  bool lockPaths);
    pplx::task<FileOperationResult> moveFileAsync(const QZFSPath& source, const QZFSPath& destination,
                                                  pplx::task_options options, std::weak_ptr<QZProgress> progress,
                                                  bool lockPaths);
    // Platform layer: renames unless the destination exists (then false, the destination untouched).
    virtual bool renameFileNoReplaceInternal(const QZFSPath& source, const QZFSPath& destination) = 0;
    // === end of path locks and file operations ===

    // --- Main-thread queue, UI worker thread and the main thread's identity ---
    // Starts the "UI WorkerThread" unless it runs. Any thread.
    void startUIWorkerThread();
    // Quits the UI worker thread, waits for it to end and destroys it; nothing when none runs. Items still
    // queued are cancelled.
    void shutdownUIWorkerThread();
    // The UI worker thread, or null when none runs. Valid until shutdownUIWorkerThread.
    QZThread* getUIWorkerThread();
    // Cancels the queued item with `handle` on the UI worker thread, else on the primary main-thread queue. True
    // when one of them held it.
    bool cancelUIWorkerItem(_QZAsyncHandle* handle);

    // Records `thread` (a getCurrentThreadId value) as the program's main thread. When it is the calling thread,
    // that thread's type becomes Main and it is named "Main Thread".
    void registerMainThreadId(void* thread);
    // The thread registered as the main thread; null before one is.
    void* getMainThreadId() const { return mainThreadId_.load(std::memory_order_acquire); }

    // === Threads: names, priority, thread-local records, handles (used by the thread classes) ===
    // The per-thread record; each thread touches only its own.
    struct ThreadLocalData {
        uint8_t index = 0;      // the records counted so far, this one included; 255 once saturated
        std::string threadName; // the full name given with setCurrentThreadName
    };

    // Whether the calling thread is the registered main thread.
    bool isMainThread() { return getCurrentThreadId() == getMainThreadId(); }
    // The calling thread's record, made on first use.
    ThreadLocalData* getTLS();
    // Destroys the calling thread's record, if it has one.
    void freeTLS();
    // Forgets the calling thread's pseudo id and thread type, then frees its record.
    void clearThreadLocals();
    // === end of threads ===

    // === Sleep requests ===
    // Writes preventSleep and asks the platform to keep the machine awake for `reason` (counted per reason).
    void preventSleep(const char* reason);
    // Writes restoreSleep and gives one request of `reason` back.
    void restoreSleep(const char* reason);

    // === Fatal and near-fatal errors (never throw) ===
    // Records an internal inconsistency at `file`:`line`. Outside safe mode the event trace stops and the next
    // crash report is asked to carry the catalog and `message`. The program goes on.
    void bugcheck(const char* file, int line, const std::string& message);
    // A failure of a task whose context was made at `otherFile`:`otherLine`: outside safe mode traces it, stops
    // the event trace, keeps `message` for the crash report and crashes. In safe mode it returns at once.
    void bugcheck(const char* file, int line, const char* otherFile, int otherLine, const std::string& message);

    // === Command-line facts ===
    void setSkipDialogs(bool skip) { skipDialogs_.store(skip); }
    bool getSkipDialogs() const { return skipDialogs_.load(); }
    void setShouldStartHidden(bool hidden) { shouldStartHidden_.store(hidden); }
    bool getShouldStartHidden() const { return shouldStartHidden_.load(); }
    // True when some kept word equals `word` byte for byte.
    bool hasCommandLineArg(const std::string& word) const;
    // "OSX", whatever the platform: the name stored and sent to other devices.
    static const char* getOS() { return "OSX"; }
    // System-clock time since the program's static data was set up.
    static std::chrono::nanoseconds getUptime();
    // The steady clock in milliseconds, at microsecond resolution.
    static double currentTime();

    // The deletion whitelist: whole file names, and name endings (each beginning with ".").
    const std::set<std::string>& getDeletionWhitelistNames() const { return deletionWhitelistNames; }
    const std::set<std::string>& getDeletionWhitelistEndings() const { return deletionWhitelistEndings; }

    // The configuration name given with "-config"; written by the entry point before other threads run.
    std::string configName;
    // The last sign-in link handed to the application object.
    std::string pendingSignInLink;

    // === The lazy worker ===
    // Starts the "Lazy WorkerThread": a tick-dispatch thread of type LazyWorker ticking every `period` that
    // runs one queued task per tick until more than `threshold` wait. A running lazy worker is stopped first.
    void initLazyWorkerContext(std::chrono::nanoseconds period, int threshold);
    // Cancels the lazy worker's token and stops its thread (tasks still queued complete as cancelled); a later
    // start gets a fresh token. Not from the lazy worker itself.
    void uninitLazyWorkerContext();
    // Task options that queue tasks on the lazy worker, bound to its token; `name` names the context and
    // `location` says where it was made. Without a running lazy worker the tasks complete as cancelled.
    pplx::task_options getLazyWorkerContext(const SourceLocation& location, std::string name);

private:
    std::atomic<uint8_t> tlsIndexCounter{0};
    std::atomic<QZAsyncWorkItemQueue*> mainQueue_{nullptr};
    std::atomic<QZAsyncWorkItemQueue*> secondaryMainQueue_{nullptr};
    std::atomic<void*> mainThreadId_{nullptr};
    std::mutex uiWorkerMutex_; // guards uiWorkerThread_: any thread may start it
    std::unique_ptr<QZThread> uiWorkerThread_;
    std::list<std::string> commandLineArgs;
    std::atomic<bool> skipDialogs_{false};
    std::atomic<bool> shouldStartHidden_{false};
    std::set<std::string> deletionWhitelistNames;
    std::set<std::string> deletionWhitelistEndings;

    // === The lazy worker ===
    std::mutex lazyWorkerMutex_; // guards the two fields below
    std::unique_ptr<pplx::cancellation_token_source> lazyWorkerCancellation_;
    std::shared_ptr<QZTickDispatchProvider> lazyWorker_;
    // === Path locks ===
    bool lockFileInternal(const QZFSPath& path, bool exclusive, bool reentrant,
                          std::list<CancelledLockEntry>& cancelled);
    bool lockDirectoryInternal(const QZFSPath& path, bool exclusive, bool cancellable, bool cancelOthers,
                               const std::function<void()>& cancelAction, std::list<CancelledLockEntry>& cancelled);
    bool processCancelledLocks(const std::list<CancelledLockEntry>& cancelled, SourceLocation location);
    pplx::task<FileOperationResult> fileTaskAsync(const QZFSPath& source, const QZFSPath& destination,
                                                  pplx::task_options options, std::weak_ptr<QZProgress> progress,
                                                  bool lockPaths, bool move);
    QZMutex<13> lockTableMutex;
    std::unordered_map<std::string, FileLockEntry> lockTable; // guarded by lockTableMutex
    void* dirLocksDisabledThread = nullptr;                   // guarded by lockTableMutex
    std::atomic<void*> cancelLockThread{nullptr};             // the holder whose cancel action runs now
    // === end of path locks ===

    // === Program folders ===
    std::mutex ensuredFoldersMutex_;      // guards ensuredFolders
    std::set<std::string> ensuredFolders; // folders created once by checkExistingDir
    std::mutex tempNamesMutex;            // one temporary name at a time
    // === end of program folders ===
};

// === Threads: identity of the calling thread ===
// The calling thread's small pseudo id, fixed at its first call on that thread (until clearThreadLocals):
// type × 10 + a number per type. The first nine threads of a type get t×10 … t×10+8 (the main type 1 … 8,
// since 0 means none; type 100 counts on to 1998); others, and threads without a type, get 2000, 2001, ...
int getPseudoThreadId();
// The calling thread's pseudo id without assigning one; 0 when it has none yet.
int getCurrentThreadId();
// Declares the calling thread's kind; every thread the program starts does so when its body starts.
void setThreadType(QZThreadType type);
// The calling thread's kind; Unassigned until declared.
QZThreadType getThreadType();
// The operating system's handle of the calling thread (the same value as the platform's getCurrentThreadId).
void* currentThreadId();
// === end of threads ===

// The platform service started as service class 1, or null before it starts and after it is destroyed.
QZPlatformBase* get();

// Diagnostic walk of `folder`: every entry adds its size to the byte total (folders included), a file adds 1 to
// the file count, a subfolder adds 1 to the folder count and its own totals. Entries whose size cannot be read add
// no bytes; a missing folder gives all zeros.
QZDuInfo getDuInfo_DO_NOT_USE_IN_PRODUCT(const QZFSPath& folder);

} // namespace Platform

// A size in units of 1024 for display: "512 B", "12 KB", "1.5 MB", "2.25 GB", "1.000 TB".
std::string bytesToReadableFormat(unsigned long long bytes);
// A bandwidth for display: bytes per second as bytesToReadableFormat + "/s", or with `inBits` bits per second in
// units of 1024 ("800 Bps", "1 Kbps", "1.5 Mbps", "2.25 Gbps", "1.000 Tbps").
std::string bandwidthToReadableFormat(unsigned long long bytesPerSecond, bool inBits);
// The same with `inBits` from the preference "bandwidthInBitsPerSecond" (true without a platform).
std::string bandwidthToReadableFormat(unsigned long long bytesPerSecond);
