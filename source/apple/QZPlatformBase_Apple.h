// Platform::QZPlatformBase_Apple: the platform service's operating-system half shared by the desktop and phone
// builds: files, folders, listings, preferences, machine facts, digests, strings and threads. It runs on the
// Linux layer. Abstract: Platform::QZPlatform_OSX completes it.
#pragma once

#include "QZCredentialStore.h"
#include "QZPlatformBase.h"
#include "QZPreferencesAccessor_Base.h"
#include "QZUserDefaults.h"

#include <memory>
#include <mutex>
#include <pthread.h>
#include <set>
#include <string>

namespace Platform {

class QZPlatformBase_Apple : public QZPlatformBase {
public:
    // Where the preferences and their secrets are kept.
    struct Storage {
        QZFSPath preferencesFile;                       // empty: in memory only
        std::unique_ptr<QZCredentialStore> credentials; // never null
        // The user's preference file (QZUserDefaults::standardFile()) and the Secret Service.
        static Storage standard();
        // Both in memory, for one session (tests).
        static Storage inMemory();
    };

    // The preference store: texts in the user defaults, one entry per (profile-decorated) key; entries that hold no
    // text count as absent. The values of the secret keys go to the credential store instead and never reach the
    // user defaults. Safe to call from any thread.
    class PrefsAccessor : public QZPreferences::Accessor_Base {
    public:
        // Neither is owned; both must outlive the accessor.
        PrefsAccessor(QZUserDefaults& defaults, QZCredentialStore& credentials);
        // The keys (without profile prefix) whose values are secrets. Set before other threads use the accessor.
        void setSecretKeys(std::set<std::string> keys) { secretKeys_ = std::move(keys); }

        void setPreferenceValue(std::string key, std::string value) override;
        std::string getPreferenceValue(std::string key, std::string defaultValue) override;
        // Removes every entry except "lastCrash", and every secret.
        void resetAllPreferences() override;
        void resetPreferenceValue(std::string key) override;
        bool hasPreferenceValue(std::string key) override;
        bool isPerProfile() override { return true; }

        // Whether `key` (plain or "pid_<profile id>_" + key) names a secret.
        bool isSecretKey(const std::string& key) const;

    private:
        QZUserDefaults& defaults_;
        QZCredentialStore& credentials_;
        std::set<std::string> secretKeys_;
    };

    explicit QZPlatformBase_Apple(Storage storage);
    ~QZPlatformBase_Apple() override;

    // Runs the base's initialisation and answers its result.
    bool init() override;

    // === Resources ===
    // Resources are the files of the resource folder (see setResourceDirectory).
    unsigned char* loadBinaryFileFromResource(const QZFSPath& name, unsigned long& size, CallBack* callback) override;
    void freeBinaryFileFromResource(unsigned char* bytes) override;
    std::string getAppPackageFilePath(const char* name) override;
    // 0.
    int platformType() override { return 0; }
    // Null at once when `callback` is given: no asynchronous loading here.
    unsigned char* LoadBinaryFile(const QZFSPath& path, unsigned long& size, CallBack* callback) override;
    // An empty path logs "path must not be null"; a failed write logs "Unable to write file at path: " + path.
    bool saveData(const QZFSPath& path, char* bytes, unsigned long count) override;
    std::string loadTextFileFromResource(const char* name, CallBack* callback) override;
    // The resource folder: $QZ_RESOURCE_DIR, else share/quozel beside the program.
    QZFSPath getResourceDirectory();
    void setResourceDirectory(QZFSPath directory);

    // === Threads and facts ===
    void sleep(int milliseconds) override;
    // The program's version texts are not known on this platform: empty.
    std::string versionNumber() override { return std::string(); }
    std::string buildNumber() override { return std::string(); }
    // The distribution's version ("VERSION_ID" of os-release) split at ".", computed once.
    OSVersionInfo osVersionInfo() override;
    std::set<uint32_t> getBroadcastAddrs() override;
    unsigned getNextAsyncHandle() override;
    void setCurrentThreadName(const std::string& name) override;
    void* getCurrentThreadId() override;
    void setCurrentThreadLowPriority() override;
    void onThreadExited() override;
    unsigned getProcessorCount() override;
    double getMachineMemoryMB() override;
    MemoryStatus getMemoryStatus() override;
    Json::Value getDeviceDescription() override;
    // The text of "QuozelSetup.json" in the temporary folder; empty when it cannot be read.
    std::string getSetupOrigin() override;

    // === Digests and identifiers ===
    bool computeSHA256(const void* data, unsigned length, unsigned char* digest) override;
    bool computeSHA512(const void* data, unsigned length, unsigned char* digest) override;
    void* sha1Begin() override;
    bool sha1AddData(void* context, const void* data, unsigned length) override;
    bool sha1Finish(void* context, unsigned char* digest) override;
    void* md5Begin() override;
    bool md5AddData(void* context, const void* data, unsigned length) override;
    bool md5Finish(void* context, unsigned char* digest) override;
    std::string generateGUID() override;

    // === Strings ===
    // The name cut to 205 bytes less the extension's length (the extension is not appended), then escaped.
    std::string escapeForeignFileName(const std::string& name, const std::string& extension) override;
    // "." and ".." become "%2E" and "%2E%2E"; otherwise every "/" becomes ":" and the text is decomposed.
    std::string escapeForeignFileName(const std::string& name) override;
    std::string decomposeString(const std::string& text) override;
    std::string normalizeAndLowerCase(const std::string& text) override;
    std::string transformString(const std::string& text, StringTransformType kind) override;
    std::string stringFromNumber(unsigned long long number) override;

    // === Preferences ===
    QZPreferences::Container* prefs() override { return preferences_.get(); }
    QZCredentialStore* credentialStore() override { return credentials_.get(); }

    // === Listing (photo-library paths do not exist on this platform) ===
    void getFilesInDir(const QZFSPath& folder, std::list<QZFileInfo>& files, unsigned maxCount, bool skipDotNames,
                       const volatile bool* cancel) override;
    void getFilesInDir(const QZFSPath& folder, std::list<QZFileInfo>& files, unsigned maxCount, bool skipDotNames,
                       bool skipBundles, const volatile bool* cancel) override;
    void getFileNamesInCameraRoll(std::list<QZFileInfo>&) override {}

    // === Files, folders and volumes ===
    bool calculateDiskSpaceAtDirectory(const QZFSPath& folder, unsigned long long& total,
                                       unsigned long long& available) override;
    bool ensureDirectoryExists(const QZFSPath& folder) override;
    bool isDirRecursivelyEmpty(const QZFSPath& folder) override;
    bool isWritableFileUrl(const QZFSPath& path, bool isFolder) override;
    bool getDateTimesAndSizeOfFile(const QZFSPath& path, unsigned long long* size, QZDateTime* created,
                                   QZDateTime* modified, QZDateTime* accessed) override;
    bool setFileTime(const QZFSPath& path, const QZDateTime& created, const QZDateTime& modified,
                     const QZDateTime& accessed) override;
    bool doesFileExist(const QZFSPath& path) override;
    // Read-only means without write permissions.
    bool setFileIsReadOnlyFlag(const QZFSPath& path, bool readOnly) override;
    QZFSPath getVolumeRootForPath(const QZFSPath& path) override;
    // There is no photo library here: an asset's name is the last component of its URL.
    std::string getNameForAsset(const QZFSPath& path) override;
    bool isNetworkPath(const QZFSPath& path) override;
    bool isRemovableDevicePath(const QZFSPath& path, bool excludeReadOnly) override;
    bool doesFileExistWithExactName(const QZFSPath& path) override;
    QZFSPath getCanonicalPath(const QZFSPath& path) override;
    bool copyFileInternal(const QZFSPath& source, const QZFSPath& destination, bool* cancelFlag) override;
    bool moveFileInternal(const QZFSPath& source, const QZFSPath& destination, bool* cancelFlag,
                          std::string* errorText) override;
    bool renameFileInternal(const QZFSPath& source, const QZFSPath& destination) override;
    bool renameFileNoReplaceInternal(const QZFSPath& source, const QZFSPath& destination) override;
    int deleteFileInternal(const QZFSPath& path) override;
    bool deleteDirIfEmptyInternal(const QZFSPath& folder) override;
    bool recursiveDeleteDirectoryInternal(const QZFSPath& folder) override;
    FileOperationResult copyFileAsyncInternal(const QZFSPath& source, const QZFSPath& destination,
                                              std::function<void(long long)> progress,
                                              pplx::cancellation_token token) override;
    FileOperationResult moveFileAsyncInternal(const QZFSPath& source, const QZFSPath& destination,
                                              std::function<void(long long)> progress,
                                              pplx::cancellation_token token) override;
    // "Quozel" + `profileId` in the user's data folder ($XDG_DATA_HOME, else ~/.local/share); computed once, later
    // calls answer the first folder whatever their argument.
    QZFSPath getQuozInternalDirectoryInternal(const std::string& profileId) override;

    // Clears the locked (immutable) flag; true only when it was set and is now cleared.
    bool clearLockedFlag(const QZFSPath& path);
    // `bytes` scaled as the platform shows sizes: by the factor of the largest of 0, 10^3, 10^6, 10^9 and 10^12
    // not above it (1, 1.024, 1.048576, 1.073741824, 1.099511627776), truncated. Exact; never overflows inside.
    static unsigned long long binaryToDecimal(unsigned long long bytes);

private:
    QZUserDefaults userDefaults_;
    std::unique_ptr<QZCredentialStore> credentials_;
    std::unique_ptr<PrefsAccessor> accessor_;
    std::unique_ptr<QZPreferences::Container> preferences_;
    std::mutex foldersMutex_; // guards the two folders below
    QZFSPath resourceDirectory_;
    QZFSPath internalDirectory_; // empty until first computed
};

// The system name of a thread; empty when it cannot be read.
std::string threadName(pthread_t thread);
std::string currentThreadName();

} // namespace Platform
