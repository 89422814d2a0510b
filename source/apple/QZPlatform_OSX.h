// Platform::QZPlatform_OSX: the platform service of the desktop program: the Apple platform base plus the user's
// folders, the machine's identity, the trash and sleep prevention. The one object registered as service class 1.
#pragma once

#include "QZMutex.h"
#include "QZPlatformBase_Apple.h"

#include <tl/expected.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Platform {

class QZPlatform_OSX : public QZPlatformBase_Apple {
public:
    using Factory = std::function<std::unique_ptr<QZPlatform_OSX>()>;

    // Registers the platform service with the service control manager: class 1, singleton, "QZPlatform", started
    // with the automatic services, critical (a failed start ends the start-up), no dependencies. `make` makes the
    // object (default: the user's preference file and Secret Service). Call before any other registration.
    static void RegisterWithSCM(Factory make = nullptr);

    // Preferences in the user's preference file, secrets in the Secret Service.
    QZPlatform_OSX();
    explicit QZPlatform_OSX(Storage storage);
    // Stops the UI worker thread and gives every sleep prevention back.
    ~QZPlatform_OSX() override;

    // 33: the device type of this kind of machine, as exchanged with other devices.
    int getMachineType() override { return 33; }
    // The host name, as plain text.
    QZString getMachineName() override;
    // The hash of the system's machine identifier; an empty hash when it cannot be read.
    QZHash getMachineUniqueIdentifier() override;
    void startPerfEvent(const char*) override {}
    void endPerfEvent(const char*) override {}

    // === Folders ===
    QZFSPath getBestDefaultImportDirectory() override;
    // Created when missing.
    QZFSPath getDesktopDirectory() override;
    QZFSPath getUserHomeDirectory() override;
    QZFSPath getUserMyPicturesDirectory() override;
    QZFSPath getUserMyVideosDirectory() override;
    // The resource folder + "messages" (empty without one), unless set with setLocaleDirectory or $QZ_MESSAGES_DIR.
    QZFSPath getLocaleDirectory() override;
    QZFSPath getUserDownloadsDirectory() override;
    QZFSPath getUserDocumentDirectory() override;
    // The documents folder + "TestData".
    QZFSPath getTestDataDirectory() override;
    // The home folder + "Quozel" + `profileId`.
    QZFSPath getDefaultQuozPicturesDirectoryInternal(const std::string& profileId) override;
    // $QZ_LOG_DIR, else $XDG_STATE_HOME/quozel/log, else ~/.local/state/quozel/log; created when missing.
    QZFSPath getQuozLogDirectory() override;
    void setLogDirectory(QZFSPath directory);
    void setLocaleDirectory(QZFSPath directory);

    // === Files ===
    // The immutable attribute.
    bool isFileLocked(const QZFSPath& path) override;
    // Into the user's trash (the freedesktop.org layout).
    bool moveFileToTrashInternal(const QZFSPath& path) override;

    // === Sleep prevention ===
    // Counts requests per reason; the first of a reason takes the system's idle-sleep inhibitor and writes
    // preventSystemSleep(1). When the system refuses, writes error("Failed to prevent sleep " + code) and counts
    // nothing.
    void _preventSleep(const char* reason) override;
    // Gives one request of the reason back; the last releases the inhibitor and writes preventSystemSleep(0). A reason
    // without requests is ignored.
    void _restoreSleep(const char* reason) override;

protected:
    // The system's side of sleep prevention: an assertion id, or the system's error code.
    virtual tl::expected<int, int> createSleepAssertion(const std::string& reason);
    virtual void releaseSleepAssertion(int id);

private:
    struct PreventSleepEntry {
        int assertion = -1;
        int32_t count = 0;
    };

    QZMutex<5> preventSleepMutex_; // guards preventSleepTable_
    std::map<std::string, PreventSleepEntry> preventSleepTable_;
    std::mutex foldersMutex_; // guards the two folders below
    QZFSPath logDirectory_;
    QZFSPath localeDirectory_; // empty: the resource folder + "messages"
};

} // namespace Platform
