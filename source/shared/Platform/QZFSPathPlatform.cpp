// File-system path value: the operations that forward to the platform service.
#include "QZFSPath.h"

#include "QZDateTime.h"
#include "QZFileInfo.h"
#include "QZPlatformBase.h"
#include "QZString.h"

#include <algorithm>

namespace {

Platform::QZPlatformBase* platform() {
    return Platform::get();
}

} // namespace

bool QZFSPath::exists() const {
    return !empty() && platform() && platform()->doesFileExist(*this);
}

bool QZFSPath::existsWithExactName() const {
    return !empty() && platform() && platform()->doesFileExistWithExactName(*this);
}

bool QZFSPath::ensureExists() const {
    return platform() && platform()->ensureDirectoryExists(*this);
}

bool QZFSPath::getDateTimesAndSizeOfFile(unsigned long long* size, QZDateTime* created, QZDateTime* modified,
                                         QZDateTime* accessed) const {
    return platform() && platform()->getDateTimesAndSizeOfFile(*this, size, created, modified, accessed);
}

bool QZFSPath::setDateTime(const QZDateTime& created, const QZDateTime& modified, const QZDateTime& accessed) const {
    return platform() && platform()->setFileTime(*this, created, modified, accessed);
}

bool QZFSPath::copyFileTo(const QZFSPath& destination, bool* cancelFlag, bool skipLocks) const {
    return platform() && platform()->copyFile(*this, destination, cancelFlag, skipLocks);
}

bool QZFSPath::moveTo(const QZFSPath& destination, bool* cancelFlag, bool skipLocks, std::string* errorText) const {
    return platform() && platform()->moveFile(*this, destination, cancelFlag, skipLocks, errorText);
}

bool QZFSPath::renameTo(const QZFSPath& destination, bool skipLocks) const {
    return platform() && platform()->renameFile(*this, destination, skipLocks);
}

QZFSPath QZFSPath::renameWithDashN(const std::string& newName, bool lockPaths) const {
    return platform() ? platform()->renameWithDashN(*this, newName, lockPaths) : QZFSPath();
}

pplx::task<Platform::FileOperationResult>
QZFSPath::copyFileTask(const QZFSPath& destination, Platform::FileOperation operation, pplx::task_options options,
                       std::weak_ptr<QZProgress> progress, bool lockPaths) const {
    if (!platform())
        return pplx::task_from_result(Platform::FileOperationResult::Failed);
    if (operation == Platform::FileOperation::Copy)
        return platform()->copyFileAsync(*this, destination, std::move(options), std::move(progress), lockPaths);
    return platform()->moveFileAsync(*this, destination, std::move(options), std::move(progress), lockPaths);
}

bool QZFSPath::moveFileToTrash(bool skipLocks) const {
    return platform() && platform()->moveFileToTrash(*this, skipLocks);
}

bool QZFSPath::moveFilesToTrash(const std::vector<QZFSPath>& paths, bool skipLocks) {
    return platform() && platform()->moveFilesToTrash(paths, skipLocks);
}

bool QZFSPath::deleteFile(bool skipLocks) const {
    return platform() && platform()->deleteFile(*this, skipLocks);
}

bool QZFSPath::deleteRecursive(bool skipLocks) const {
    return platform() && platform()->recursiveDeleteDirectory(*this, skipLocks);
}

bool QZFSPath::deleteIfEmpty(bool skipLocks) const {
    return platform() && platform()->deleteDirIfEmpty(*this, skipLocks);
}

bool QZFSPath::markAsHidden(bool hidden) const {
    return platform() && platform()->markPathAsHidden(*this, hidden);
}

QZFSPath QZFSPath::getCanonicalPath() const {
    return platform() ? platform()->getCanonicalPath(*this) : QZFSPath();
}

bool QZFSPath::isWritable() const {
    return platform() && platform()->isWritableFileUrl(*this, false);
}

bool QZFSPath::isWritableFolder() const {
    return platform() && platform()->isWritableFileUrl(*this, true);
}

bool QZFSPath::isLocked() const {
    return platform() && platform()->isFileLocked(*this);
}

bool QZFSPath::isNetworkPath() const {
    return platform() && platform()->isNetworkPath(*this);
}

bool QZFSPath::isRemovableDevicePath(bool excludeReadOnly) const {
    return platform() && platform()->isRemovableDevicePath(*this, excludeReadOnly);
}

QZFSPath QZFSPath::getVolumeRoot() const {
    return platform() ? platform()->getVolumeRootForPath(*this) : QZFSPath();
}

bool QZFSPath::isVolumeRoot() const {
    return getVolumeRoot() == *this;
}

bool QZFSPath::isSystemFolder() const {
    if (empty() || !platform())
        return false;
    return *this == platform()->getUserMyPicturesDirectory() || *this == platform()->getUserMyVideosDirectory() ||
           *this == platform()->getDesktopDirectory();
}

std::string QZFSPath::getName() const {
    if ((isCameraLibraryUrl() || isPhotosLibraryUrl()) && platform())
        return platform()->getNameForAsset(*this);
    return getLastPathComponent();
}

QZString QZFSPath::getDisplayName() const {
    if (platform() && platform()->isMainThread())
        return QZString::Path(QZFSPath(getName()), true);
    QZString name = platform() ? platform()->getDisplayNameForPath(*this) : QZString();
    return name.empty() ? QZString::Path(QZFSPath(getLastPathComponent()), true) : name;
}

QZString QZFSPath::friendlyStorageName(const QZFSPath& path) {
    // No volume labels are read here, so the name starts from the volume root.
    QZString name = QZString::Path(path.getVolumeRoot(), true);
    return name.empty() ? QZString::Path(path, true) : name;
}

std::string QZFSPath::toCondensedString() const {
    if (platform()) {
        const std::string home = platform()->getUserHomeDirectory().path;
        if (!home.empty() && path.size() > home.size() && path.compare(0, home.size(), home) == 0 &&
            path[home.size()] == '/') {
            std::string condensed(1, '~');
            condensed.append(path, home.size(), std::string::npos);
            return condensed;
        }
    }
    if (path.rfind("/Volumes/", 0) == 0)
        return path.substr(9);
    return path;
}

QZFSPath QZFSPath::uniqueFile(const std::string& prefix, const std::string& extension) const {
    const std::string guid = platform() ? platform()->generateGUID() : std::string();
    QZFSPath unique = append(prefix.empty() ? guid : prefix + "." + guid);
    if (!extension.empty())
        unique.setExtension(extension, QZSetExtensionMode::AppendIfDifferent);
    return unique;
}

bool QZFSPath::lock(bool exclusive, bool reentrant) const {
    return platform() && platform()->lockFile(*this, exclusive, reentrant);
}

void QZFSPath::unlock(bool exclusive) const {
    if (platform())
        platform()->unlockFile(*this, exclusive);
}

bool QZFSPath::lockDir(bool exclusive, bool cancellable, std::function<void()> cancelAction) const {
    return platform() && platform()->lockDirectory(
                             *this, exclusive, cancellable, cancelAction ? std::move(cancelAction) : [] {});
}

void QZFSPath::unlockDir(bool exclusive, bool cancellable) const {
    if (platform())
        platform()->unlockDirectory(*this, exclusive, cancellable);
}

void* QZFSPath::changeLockingThread(void* thread) const {
    return platform() ? platform()->changeLockingThread(*this, thread) : reinterpret_cast<void*>(~uintptr_t(0));
}

namespace {

bool inSkipList(const Platform::QZFileInfo& entry) {
    QZFSPath name(entry.name);
    return entry.isFolder ? name.isInDirectorySkipList() : name.isInFileSkipList();
}

} // namespace

std::list<Platform::QZFileInfo> QZFSPath::getFiles(unsigned maxCount, const volatile bool* cancel) const {
    std::list<Platform::QZFileInfo> files;
    if (!platform())
        return files;
    platform()->getFilesInDir(*this, files, maxCount, true, cancel);
    if (cancel && *cancel)
        return files;
    files.remove_if(inSkipList);
    return files;
}

std::list<Platform::QZFileInfo> QZFSPath::getFiles(const volatile bool* cancel) const {
    return getFiles(0xFFFFFFFFu, cancel);
}

std::list<Platform::QZFileInfo> QZFSPath::getAllFilesNotInSkipList() const {
    std::list<Platform::QZFileInfo> files;
    if (!platform())
        return files;
    platform()->getFilesInDir(*this, files, 0, false, nullptr);
    files.remove_if(inSkipList);
    return files;
}

namespace {

void listRecursive(const QZFSPath& root, const QZFSPath& relative, const volatile bool* cancel, unsigned maxCount,
                   std::list<Platform::QZFileInfo>& result) {
    if (result.size() >= maxCount)
        return;
    std::list<Platform::QZFileInfo> listed;
    Platform::get()->getFilesInDir(root.append(relative.path), listed, maxCount - unsigned(result.size()), true,
                                   cancel);
    for (Platform::QZFileInfo& entry : listed) {
        if (cancel && *cancel)
            break;
        const QZFSPath name = relative.append(entry.name);
        if (entry.isFolder)
            listRecursive(root, name, cancel, maxCount, result);
        entry.name = name.path;
        result.push_back(std::move(entry));
    }
}

} // namespace

std::list<Platform::QZFileInfo> QZFSPath::getFilesRecursive(const volatile bool* cancel, unsigned maxCount) const {
    std::list<Platform::QZFileInfo> result;
    if (platform())
        listRecursive(*this, QZFSPath(), cancel, maxCount, result);
    return result;
}

bool QZFSPath::recursiveCopyContentsTo(const QZFSPath& destination) const {
    destination.ensureExists();
    if (!destination.exists())
        return false;
    bool all = true;
    for (const Platform::QZFileInfo& entry : getFiles(nullptr)) {
        bool done = entry.isFolder ? append(entry.name).recursiveCopyContentsTo(destination.append(entry.name))
                                   : append(entry.name).copyFileTo(destination.append(entry.name), nullptr, false);
        all = done && all;
    }
    return all;
}
