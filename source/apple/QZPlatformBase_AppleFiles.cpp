// File-system operations of the Apple platform base: existence, times, flags, volumes, folders, copies, moves and
// deletes. Photo-library paths ("photos://") are never touched as files; there is no photo library here.
#include "QZPlatformBase_Apple.h"

#include "QZDirectoryReader.h"
#include "QZFileCopier.h"
#include "QZFileStatus.h"
#include "QZInstrumentationFileOperationError.h"
#include "QZInstrumentationPlatform.h"
#include "QZThreadScopeTracker.h"
#include "QZUserFolders.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace Platform {

namespace {
bool isAssetLibraryPath(const QZFSPath& path) {
    return path.path.rfind("photos://", 0) == 0;
}

std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool isMountPoint(const std::string& folder) {
    struct stat self {
    }, up{};
    return ::stat(folder.c_str(), &self) == 0 && ::stat(parentOf(folder).c_str(), &up) == 0 && self.st_dev != up.st_dev;
}

// Whether a folder made in `parent` would stand where volumes are mounted: in "/Volumes", "/media", "/mnt" or
// "/run/media", or in a per-user folder of "/media" or "/run/media" that is no volume itself.
bool holdsVolumeMounts(const std::string& parent) {
    if (parent == "/Volumes" || parent == "/media" || parent == "/mnt" || parent == "/run/media")
        return true;
    const std::string above = parentOf(parent);
    return (above == "/media" || above == "/run/media") && !isMountPoint(parent);
}

QZDateTime utcFromSeconds(int64_t seconds) {
    return QZDateTime::fromUnixEpochMS(seconds * 1000, 0);
}

FileOperationResult copyResult(int error) {
    switch (error) {
    case 0:
        return FileOperationResult::Success;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileOperationResult::AccessDenied;
    case EEXIST:
        return FileOperationResult::DestinationExists;
    case ENOSPC:
    case EDQUOT:
        return FileOperationResult::DiskFull;
    case ENOTSUP:
        return FileOperationResult::NotSupported;
    case ECANCELED:
        return FileOperationResult::Cancelled;
    default:
        return FileOperationResult::Failed;
    }
}

FileOperationResult moveResult(int error) {
    switch (error) {
    case ENOENT:
        return FileOperationResult::SourceMissing;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileOperationResult::AccessDenied;
    case EEXIST:
    case ENOTEMPTY:
        return FileOperationResult::DestinationExists;
    case ENOSPC:
    case EDQUOT:
        return FileOperationResult::DiskFull;
    default:
        return FileOperationResult::Failed;
    }
}
} // namespace

unsigned long long QZPlatformBase_Apple::binaryToDecimal(unsigned long long bytes) {
    // The factor of step k is 1.024^k, applied exactly as 1024^k / 1000^k in 128-bit arithmetic.
    __extension__ typedef unsigned __int128 Wide;
    Wide scaled = bytes, divisor = 1;
    for (unsigned long long threshold = 1000; threshold <= 1000000000000ull && bytes >= threshold; threshold *= 1000) {
        scaled *= 1024;
        divisor *= 1000;
    }
    return static_cast<unsigned long long>(scaled / divisor);
}

bool QZPlatformBase_Apple::calculateDiskSpaceAtDirectory(const QZFSPath& folder, unsigned long long& total,
                                                         unsigned long long& available) {
    struct statvfs volume {};
    if (isAssetLibraryPath(folder) || ::statvfs(folder.path.c_str(), &volume) != 0)
        return false;
    const unsigned long long forUse = static_cast<unsigned long long>(volume.f_bavail) * volume.f_frsize;
    const unsigned long long plain = static_cast<unsigned long long>(volume.f_bfree) * volume.f_frsize;
    total = binaryToDecimal(static_cast<unsigned long long>(volume.f_blocks) * volume.f_frsize);
    available = binaryToDecimal(forUse != 0 ? forUse : plain);
    return true;
}

bool QZPlatformBase_Apple::ensureDirectoryExists(const QZFSPath& folder) {
    if (isAssetLibraryPath(folder) || folder.empty())
        return false;
    if (QZFileStatus::exists(folder.path))
        return QZFileStatus::isFolder(folder.path);
    std::vector<std::string> stack{folder.path};
    while (!stack.empty()) {
        const std::string current = stack.back();
        stack.pop_back();
        const std::string parent = parentOf(current);
        if (parent.empty() || holdsVolumeMounts(parent))
            return false;
        const mode_t mode = isRemovableDevicePath(QZFSPath(parent), true) ? 0755 : 0711;
        if (::mkdir(current.c_str(), mode) == 0 || (errno == EEXIST && QZFileStatus::isFolder(current)))
            continue;
        if (errno != ENOENT)
            return false; // refused, a name too long, a file in the way, a read-only volume, ...
        stack.push_back(current);
        stack.push_back(parent);
    }
    return true;
}

bool QZPlatformBase_Apple::isDirRecursivelyEmpty(const QZFSPath& folder) {
    bool empty = true;
    bool opened = QZDirectoryReader::read(folder.path, false, [&](const QZDirectoryReader::Entry& entry) {
        if (entry.name.front() == '.')
            return true;
        empty = entry.isFolder && !entry.isLink && isDirRecursivelyEmpty(folder.append(entry.name));
        return empty;
    });
    return opened && empty;
}

bool QZPlatformBase_Apple::isWritableFileUrl(const QZFSPath& path, bool isFolder) {
    if (isAssetLibraryPath(path))
        return false;
    std::string text = path.path;
    if (isFolder && (text.empty() || text.back() != '/'))
        text += '/';
    return QZFileStatus::writable(text);
}

bool QZPlatformBase_Apple::getDateTimesAndSizeOfFile(const QZFSPath& path, unsigned long long* size,
                                                     QZDateTime* created, QZDateTime* modified, QZDateTime* accessed) {
    for (QZDateTime* time : {created, modified, accessed})
        if (time)
            *time = QZDateTime();
    if (size)
        *size = 0;
    if (path.empty() || isAssetLibraryPath(path))
        return false;
    std::optional<QZFileStatus::Info> info;
    {
        static const SourceLocation stat("#stat", 5, InternedString(), 0);
        QZThreadScopeTracker tracker(&stat);
        info = QZFileStatus::read(path.path);
    }
    if (!info)
        return false;
    constexpr int64_t kFirstValidBirth = 86401; // earlier birth times mean none was kept
    const int64_t born = info->born && *info->born >= kFirstValidBirth ? *info->born : info->modified;
    if (created)
        *created = utcFromSeconds(born);
    if (modified)
        *modified = utcFromSeconds(info->modified);
    if (accessed)
        *accessed = utcFromSeconds(info->accessed);
    if (size)
        *size = info->size;
    return true;
}

bool QZPlatformBase_Apple::setFileTime(const QZFSPath& path, const QZDateTime& created, const QZDateTime& modified,
                                       const QZDateTime& accessed) {
    // The creation time cannot be set here; the first call keeps the order in which other systems move it back.
    if (!QZFileStatus::setTimes(path.path, accessed.getEpochValue(), created.getEpochValue()))
        return false;
    return QZFileStatus::setTimes(path.path, accessed.getEpochValue(), modified.getEpochValue());
}

bool QZPlatformBase_Apple::doesFileExist(const QZFSPath& path) {
    return !isAssetLibraryPath(path) && QZFileStatus::exists(path.path);
}

bool QZPlatformBase_Apple::setFileIsReadOnlyFlag(const QZFSPath& path, bool readOnly) {
    return !isAssetLibraryPath(path) && QZFileStatus::setReadOnly(path.path, readOnly) == 0;
}

bool QZPlatformBase_Apple::clearLockedFlag(const QZFSPath& path) {
    return QZFileStatus::clearImmutable(path.path);
}

std::string QZPlatformBase_Apple::getNameForAsset(const QZFSPath& path) {
    return path.getLastPathComponent();
}

QZFSPath QZPlatformBase_Apple::getVolumeRootForPath(const QZFSPath& path) {
    if (isAssetLibraryPath(path))
        return QZFSPath("photos://");
    return QZFSPath(QZFileStatus::volumeRoot(path.path));
}

bool QZPlatformBase_Apple::isNetworkPath(const QZFSPath& path) {
    if (path.path == "/net" || path.path.rfind("/net/", 0) == 0)
        return true;
    if (isAssetLibraryPath(path))
        return false;
    const std::string root = getVolumeRootForPath(path).path;
    return !root.empty() && root != "/" && QZFileStatus::isNetwork(root);
}

bool QZPlatformBase_Apple::isRemovableDevicePath(const QZFSPath& path, bool excludeReadOnly) {
    if (isAssetLibraryPath(path))
        return false;
    const std::string root = getVolumeRootForPath(path).path;
    return !root.empty() && root != "/" && !QZFileStatus::isNetwork(root) &&
           QZFileStatus::isRemovable(root, excludeReadOnly);
}

bool QZPlatformBase_Apple::doesFileExistWithExactName(const QZFSPath& path) {
    return doesFileExist(path) && getCanonicalPath(path) == path;
}

QZFSPath QZPlatformBase_Apple::getCanonicalPath(const QZFSPath& path) {
    return isAssetLibraryPath(path) ? QZFSPath() : QZFSPath(QZFileStatus::canonical(path.path));
}

// === Copy, move, rename and delete ===

bool QZPlatformBase_Apple::copyFileInternal(const QZFSPath& source, const QZFSPath& destination, bool* cancelFlag) {
    if (isAssetLibraryPath(destination) || isAssetLibraryPath(source))
        return false;
    QZFileCopier::Progress progress;
    if (cancelFlag)
        progress = [cancelFlag](int64_t) { return !*cancelFlag; };
    if (QZFileCopier::copy(source.path, destination.path, progress) != 0)
        return false;
    clearLockedFlag(destination);
    return true;
}

FileOperationResult QZPlatformBase_Apple::copyFileAsyncInternal(const QZFSPath& source, const QZFSPath& destination,
                                                                std::function<void(long long)> progress,
                                                                pplx::cancellation_token token) {
    if (isAssetLibraryPath(source) || isAssetLibraryPath(destination))
        return FileOperationResult::NotSupported;
    const int error = QZFileCopier::copy(source.path, destination.path, [&](int64_t copied) {
        if (token.is_canceled())
            return false;
        if (progress)
            progress(copied);
        return true;
    });
    if (error == 0) {
        clearLockedFlag(destination);
        return FileOperationResult::Success;
    }
    QZInstrumentation::FileOperationError::CopyFileAsync(error);
    return copyResult(error);
}

FileOperationResult QZPlatformBase_Apple::moveFileAsyncInternal(const QZFSPath& source, const QZFSPath& destination,
                                                                std::function<void(long long)> progress,
                                                                pplx::cancellation_token token) {
    if (isAssetLibraryPath(source) || isAssetLibraryPath(destination))
        return FileOperationResult::NotSupported;
    auto acrossVolumes = [&] {
        FileOperationResult copied = copyFileAsyncInternal(source, destination, progress, token);
        if (copied != FileOperationResult::Success)
            return copied;
        if (deleteFileInternal(source) != 0)
            return FileOperationResult::Success;
        QZInstrumentation::FileOperationError::CopyFileAsync(errno);
        return FileOperationResult::SourceNotDeleted;
    };
    const QZFSPath sourceRoot = getVolumeRootForPath(source);
    if (!sourceRoot.empty() && sourceRoot != getVolumeRootForPath(QZFSPath(parentOf(destination.path))))
        return acrossVolumes();
    int error = QZFileCopier::moveNoReplace(source.path, destination.path);
    if (error == EPERM && clearLockedFlag(source))
        error = QZFileCopier::moveNoReplace(source.path, destination.path);
    if (error == EXDEV)
        return acrossVolumes(); // one mount point over another
    if (error == 0)
        return FileOperationResult::Success;
    QZInstrumentation::FileOperationError::MoveFileAsync(error);
    return moveResult(error);
}

bool QZPlatformBase_Apple::moveFileInternal(const QZFSPath& source, const QZFSPath& destination, bool*,
                                            std::string* errorText) {
    if (isAssetLibraryPath(source) || isAssetLibraryPath(destination) || !QZFileStatus::exists(source.path))
        return false;
    if (QZFileStatus::exists(destination.path)) {
        if (QZFileStatus::isFolder(destination.path)) {
            if (errorText)
                *errorText = "Destination directory already exists: " + destination.path;
            return false;
        }
        moveFileToTrashInternal(destination);
    }
    int error = QZFileCopier::moveNoReplace(source.path, destination.path);
    if (error == EPERM && clearLockedFlag(source))
        error = QZFileCopier::moveNoReplace(source.path, destination.path);
    if (error == EXDEV) {
        error = QZFileCopier::copy(source.path, destination.path, {});
        if (error == 0 && ::unlink(source.path.c_str()) != 0) {
            error = errno;
            ::unlink(destination.path.c_str()); // keep the one whole original
        }
    }
    if (error != 0 && errorText)
        *errorText = std::strerror(error);
    return error == 0;
}

bool QZPlatformBase_Apple::renameFileInternal(const QZFSPath& source, const QZFSPath& destination) {
    if (::rename(source.path.c_str(), destination.path.c_str()) == 0)
        return true;
    return errno == EPERM && clearLockedFlag(source) && ::rename(source.path.c_str(), destination.path.c_str()) == 0;
}

bool QZPlatformBase_Apple::renameFileNoReplaceInternal(const QZFSPath& source, const QZFSPath& destination) {
    return QZFileCopier::moveNoReplace(source.path, destination.path) == 0;
}

int QZPlatformBase_Apple::deleteFileInternal(const QZFSPath& path) {
    auto attempt = [&] {
        if (::unlink(path.path.c_str()) == 0)
            return 1;
        return errno == ENOENT ? 2 : 0;
    };
    int result = attempt();
    if (result == 0 && errno == EPERM && clearLockedFlag(path))
        result = attempt();
    return result;
}

bool QZPlatformBase_Apple::deleteDirIfEmptyInternal(const QZFSPath& folder) {
    return isDirRecursivelyEmpty(folder) && recursiveDeleteDirectoryInternal(folder);
}

bool QZPlatformBase_Apple::recursiveDeleteDirectoryInternal(const QZFSPath& folder) {
    bool allDeleted = true;
    // Links are deleted as links, never followed.
    bool opened = QZDirectoryReader::read(folder.path, false, [&](const QZDirectoryReader::Entry& entry) {
        const QZFSPath item = folder.append(entry.name);
        const bool deleted =
            entry.isFolder && !entry.isLink ? recursiveDeleteDirectoryInternal(item) : deleteFileInternal(item) != 0;
        allDeleted = deleted && allDeleted;
        return true;
    });
    if (!opened)
        return false;
    if (::rmdir(folder.path.c_str()) == 0)
        return allDeleted;
    return errno == EPERM && clearLockedFlag(folder) && ::rmdir(folder.path.c_str()) == 0 && allDeleted;
}

QZFSPath QZPlatformBase_Apple::getQuozInternalDirectoryInternal(const std::string& profileId) {
    std::lock_guard lock(foldersMutex_);
    if (internalDirectory_.empty()) {
        const std::string data = QZUserFolders::dataHome();
        if (!data.empty())
            internalDirectory_ = QZFSPath(data + "/" + getQuozelFolderName() + profileId);
    }
    return internalDirectory_;
}

} // namespace Platform
