// The desktop platform service: registration, machine identity, the user's folders, trash and sleep prevention.
#include "QZPlatform_OSX.h"

#include "QZFileStatus.h"
#include "QZHash.h"
#include "QZInstrumentationPlatform.h"
#include "QZLock.h"
#include "QZPowerAssertion.h"
#include "QZSCM.h"
#include "QZString.h"
#include "QZSystemInfo.h"
#include "QZTrash.h"
#include "QZUserFolders.h"

#include <cstdlib>
#include <filesystem>

namespace Platform {

namespace {
QZFSPath fromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value ? QZFSPath(value) : QZFSPath();
}

QZFSPath defaultLogDirectory() {
    if (QZFSPath dir = fromEnvironment("QZ_LOG_DIR"); !dir.empty())
        return dir;
    std::string state = QZUserFolders::stateHome();
    return state.empty() ? QZFSPath() : QZFSPath(state + "/quozel/log");
}
} // namespace

void QZPlatform_OSX::RegisterWithSCM(Factory make) {
    if (!make)
        make = [] { return std::make_unique<QZPlatform_OSX>(); };
    QZServiceRegistration registration;
    registration.serviceClass = QZServiceClassOf<QZPlatformBase>::value;
    registration.singleton = true;
    registration.name = "QZPlatform";
    registration.autoStart = true;
    registration.required = true;
    registration.factory = [make] { return std::unique_ptr<QZServiceControl>(make()); };
    QZSCM::Register(registration);
}

QZPlatform_OSX::QZPlatform_OSX() : QZPlatform_OSX(Storage::standard()) {}

QZPlatform_OSX::QZPlatform_OSX(Storage storage)
    : QZPlatformBase_Apple(std::move(storage)), logDirectory_(defaultLogDirectory()),
      localeDirectory_(fromEnvironment("QZ_MESSAGES_DIR")) {}

QZPlatform_OSX::~QZPlatform_OSX() {
    shutdownUIWorkerThread();
    QZLock lock(preventSleepMutex_, true, QZ_SOURCE_LOCATION);
    for (auto& [reason, entry] : preventSleepTable_)
        releaseSleepAssertion(entry.assertion);
    preventSleepTable_.clear();
}

QZString QZPlatform_OSX::getMachineName() {
    return QZString(QZSystemInfo::hostName());
}

QZHash QZPlatform_OSX::getMachineUniqueIdentifier() {
    std::string id = QZSystemInfo::machineId();
    return id.empty() ? QZHash() : QZHash::computedFrom(id.data(), id.size());
}

// === Folders ===

QZFSPath QZPlatform_OSX::getBestDefaultImportDirectory() {
    return getUserMyPicturesDirectory();
}

QZFSPath QZPlatform_OSX::getDesktopDirectory() {
    QZFSPath folder(QZUserFolders::userDirectory("DESKTOP", "Desktop"));
    if (!folder.empty())
        ensureDirectoryExists(folder);
    return folder;
}

QZFSPath QZPlatform_OSX::getUserHomeDirectory() {
    return QZFSPath(QZUserFolders::home());
}

QZFSPath QZPlatform_OSX::getUserMyPicturesDirectory() {
    return QZFSPath(QZUserFolders::userDirectory("PICTURES", "Pictures"));
}

QZFSPath QZPlatform_OSX::getUserMyVideosDirectory() {
    return QZFSPath(QZUserFolders::userDirectory("VIDEOS", "Videos"));
}

QZFSPath QZPlatform_OSX::getLocaleDirectory() {
    {
        std::lock_guard lock(foldersMutex_);
        if (!localeDirectory_.empty())
            return localeDirectory_;
    }
    QZFSPath resources = getResourceDirectory();
    return resources.empty() ? QZFSPath() : resources.append("messages");
}

void QZPlatform_OSX::setLocaleDirectory(QZFSPath directory) {
    std::lock_guard lock(foldersMutex_);
    localeDirectory_ = std::move(directory);
}

QZFSPath QZPlatform_OSX::getUserDownloadsDirectory() {
    return QZFSPath(QZUserFolders::userDirectory("DOWNLOAD", "Downloads"));
}

QZFSPath QZPlatform_OSX::getUserDocumentDirectory() {
    return QZFSPath(QZUserFolders::userDirectory("DOCUMENTS", "Documents"));
}

QZFSPath QZPlatform_OSX::getTestDataDirectory() {
    QZFSPath documents = getUserDocumentDirectory();
    return documents.empty() ? QZFSPath() : documents.append("TestData");
}

QZFSPath QZPlatform_OSX::getDefaultQuozPicturesDirectoryInternal(const std::string& profileId) {
    QZFSPath home = getUserHomeDirectory();
    return home.empty() ? QZFSPath() : QZFSPath(home.append(getQuozelFolderName()).path + profileId);
}

QZFSPath QZPlatform_OSX::getQuozLogDirectory() {
    QZFSPath directory;
    {
        std::lock_guard lock(foldersMutex_);
        directory = logDirectory_;
    }
    std::error_code ignored; // a folder that cannot be made shows when its files are written
    std::filesystem::create_directories(directory.path, ignored);
    return directory;
}

void QZPlatform_OSX::setLogDirectory(QZFSPath directory) {
    std::lock_guard lock(foldersMutex_);
    logDirectory_ = std::move(directory);
}

// === Files ===

bool QZPlatform_OSX::isFileLocked(const QZFSPath& path) {
    return QZFileStatus::isImmutable(path.path);
}

bool QZPlatform_OSX::moveFileToTrashInternal(const QZFSPath& path) {
    return !path.empty() && QZTrash::moveToTrash(path.path);
}

// === Sleep prevention ===

tl::expected<int, int> QZPlatform_OSX::createSleepAssertion(const std::string& reason) {
    return QZPowerAssertion::create(reason);
}

void QZPlatform_OSX::releaseSleepAssertion(int id) {
    QZPowerAssertion::release(id);
}

void QZPlatform_OSX::_preventSleep(const char* reason) {
    const std::string key = reason ? reason : "";
    QZLock lock(preventSleepMutex_, true, QZ_SOURCE_LOCATION);
    auto it = preventSleepTable_.find(key);
    if (it != preventSleepTable_.end()) {
        ++it->second.count;
        return;
    }
    tl::expected<int, int> assertion = createSleepAssertion(key);
    if (!assertion) {
        QZInstrumentation::Platform::error("Failed to prevent sleep " + std::to_string(assertion.error()));
        return;
    }
    preventSleepTable_[key] = PreventSleepEntry{*assertion, 1};
    QZInstrumentation::Platform::preventSystemSleep(1);
}

void QZPlatform_OSX::_restoreSleep(const char* reason) {
    const std::string key = reason ? reason : "";
    QZLock lock(preventSleepMutex_, true, QZ_SOURCE_LOCATION);
    auto it = preventSleepTable_.find(key);
    if (it == preventSleepTable_.end())
        return;
    if (--it->second.count > 0)
        return;
    releaseSleepAssertion(it->second.assertion);
    preventSleepTable_.erase(it);
    QZInstrumentation::Platform::preventSystemSleep(0);
}

} // namespace Platform
