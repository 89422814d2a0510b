// The platform service on Linux: hashing through OpenSSL, GUIDs through libuuid, Unicode through ICU.
#pragma once

#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZUserDefaults.h"

#include <memory>
#include <mutex>

namespace Platform {

class QZPlatform_Linux : public QZPlatformBase {
public:
    // The preference store of the platform: texts in the user defaults, one entry per (profile-decorated) key.
    // Entries that hold no text count as absent. Safe to call from any thread.
    class PrefsAccessor : public QZPreferences::Accessor_Base {
    public:
        // `defaults` is not owned and must outlive the accessor.
        explicit PrefsAccessor(QZUserDefaults* defaults) : defaults_(defaults) {}
        void setPreferenceValue(std::string key, std::string value) override;
        std::string getPreferenceValue(std::string key, std::string defaultValue) override;
        // Removes every entry except "lastCrash".
        void resetAllPreferences() override;
        void resetPreferenceValue(std::string key) override;
        bool hasPreferenceValue(std::string key) override;
        bool isPerProfile() override { return true; }

    private:
        QZUserDefaults* defaults_;
    };

    // Preferences in the standard file of the user defaults (QZUserDefaults::standardFile()).
    QZPlatform_Linux();
    // Preferences in `preferencesFile`; an empty path keeps them in memory only.
    explicit QZPlatform_Linux(QZFSPath preferencesFile);
    ~QZPlatform_Linux() override;

    void* sha1Begin() override;
    bool sha1AddData(void* context, const void* data, unsigned length) override;
    bool sha1Finish(void* context, unsigned char* digest) override;
    std::string generateGUID() override;
    std::string transformString(const std::string& text, StringTransformType kind) override;
    std::string normalizeAndLowerCase(const std::string& text) override;
    std::string stringFromNumber(unsigned long long number) override;
    QZFSPath getLocaleDirectory() override;
    QZPreferences::Container* prefs() override { return preferences_.get(); }

    // The message-catalogue folder: $QZ_MESSAGES_DIR, else share/quozel/messages beside the program.
    void setLocaleDirectory(QZFSPath directory);

    // --- Machine facts, log folder, resources and folder listings ---
    QZFSPath getQuozLogDirectory() override;
    bool calculateDiskSpaceAtDirectory(const QZFSPath& folder, unsigned long long& total,
                                       unsigned long long& available) override;
    Json::Value getDeviceDescription() override;
    QZString getMachineName() override;
    std::string loadTextFileFromResource(const char* name, CallBack* callback) override;
    void getFilesInDir(const QZFSPath& folder, std::list<QZFileInfo>& files, unsigned maxCount, bool skipDotNames,
                       const volatile bool* cancel) override;
    void* getCurrentThreadId() override;

    // === Threads ===
    // Gives the system the name cut to its 15-byte limit (at a character boundary); the full name is kept.
    void setCurrentThreadName(const std::string& name) override;
    // Real-time policies drop to their lowest priority; the others to the highest nice value.
    void setCurrentThreadLowPriority() override;
    // The longest thread name the system keeps, in bytes.
    static constexpr size_t kThreadNameLimit = 15;
    // `name` cut to at most kThreadNameLimit bytes without splitting a UTF-8 character.
    static std::string systemThreadName(const std::string& name);
    // === end of threads ===
    // The log folder: $QZ_LOG_DIR, else $XDG_STATE_HOME/quozel/log, else ~/.local/state/quozel/log.
    void setLogDirectory(QZFSPath directory);
    // The resource folder: $QZ_RESOURCE_DIR, else share/quozel beside the program.
    void setResourceDirectory(QZFSPath directory);

private:
    QZUserDefaults userDefaults_;
    PrefsAccessor accessor_{&userDefaults_};
    std::unique_ptr<QZPreferences::Container> preferences_;
    std::mutex localeDirectoryMutex_;
    QZFSPath localeDirectory_;
    std::mutex foldersMutex_; // guards the two folders below
    QZFSPath logDirectory_;
    QZFSPath resourceDirectory_;
};

} // namespace Platform
