// The platform service's file operations: each takes the path locks it needs, then asks the platform layer.
#include "QZPlatformBase.h"

#include "QZFileLock.h"
#include "QZInstrumentationPlatform.h"
#include "QZStringUtilClean.h"

namespace Platform {

// Runs `operation` with the source locked shared and the destination exclusive, unless `skipLocks`.
template <class Operation>
static bool withTwoPathLocks(QZPlatformBase& platform, const QZFSPath& source, const QZFSPath& destination,
                             bool skipLocks, std::string* errorText, Operation operation) {
    if (source == destination)
        return true;
    if (source.empty() || destination.empty())
        return false;
    if (skipLocks)
        return operation();
    if (!platform.lockFile(source, false, true)) {
        if (errorText)
            *errorText = "Could not lock source";
        return false;
    }
    if (!platform.lockFile(destination, true, true)) {
        platform.unlockFile(source, false);
        if (errorText)
            *errorText = "Could not lock destination";
        return false;
    }
    bool done = operation();
    platform.unlockFile(source, false);
    platform.unlockFile(destination, true);
    return done;
}

bool QZPlatformBase::copyFile(const QZFSPath& source, const QZFSPath& destination, bool* cancelFlag, bool skipLocks) {
    QZInstrumentation::Platform::copyFile(source.path, destination.path, skipLocks);
    return withTwoPathLocks(*this, source, destination, skipLocks, nullptr,
                            [&] { return copyFileInternal(source, destination, cancelFlag); });
}

bool QZPlatformBase::moveFile(const QZFSPath& source, const QZFSPath& destination, bool* cancelFlag, bool skipLocks,
                              std::string* errorText) {
    QZInstrumentation::Platform::moveFile(source.path, destination.path, skipLocks);
    return withTwoPathLocks(*this, source, destination, skipLocks, errorText,
                            [&] { return moveFileInternal(source, destination, cancelFlag, errorText); });
}

bool QZPlatformBase::renameFile(const QZFSPath& source, const QZFSPath& destination, bool skipLocks) {
    QZInstrumentation::Platform::renameFile(source.path, destination.path, skipLocks);
    return withTwoPathLocks(*this, source, destination, skipLocks, nullptr,
                            [&] { return renameFileInternal(source, destination); });
}

QZFSPath QZPlatformBase::renameWithDashN(const QZFSPath& path, const std::string& newName, bool lockPaths) {
    if (path.getName() == newName)
        return path;
    if (path.empty() || newName.empty())
        return QZFSPath();
    QZFileLock sourceLock(path);
    if (lockPaths && !sourceLock.lockShared())
        return QZFSPath();
    const QZFSPath named(newName);
    const std::string base = named.getFilenameNoExt();
    const std::string extension = named.getExtension();
    const QZFSPath folder = path.getParent();
    for (int i = 0; i < 1000; ++i) {
        std::string name = i == 0 ? base : base + "-" + std::to_string(i);
        if (!extension.empty())
            name += "." + extension;
        const QZFSPath candidate = folder.append(name);
        QZInstrumentation::Platform::renameFile(path.path, candidate.path, !lockPaths);
        QZFileLock candidateLock(candidate);
        if (lockPaths && !candidateLock.lockExclusive())
            continue;
        if (doesFileExist(candidate))
            continue;
        // The no-replace rename fails when a file appeared after the check; the next name is tried then.
        if (renameFileNoReplaceInternal(path, candidate))
            return candidate;
    }
    return QZFSPath();
}

bool QZPlatformBase::moveFileToTrash(const QZFSPath& path, bool skipLocks) {
    return moveFilesToTrash({path}, skipLocks);
}

bool QZPlatformBase::moveFilesToTrash(const std::vector<QZFSPath>& paths, bool skipLocks) {
    QZInstrumentation::Platform::moveMultipleFilesToTrash(static_cast<long long>(paths.size()), skipLocks);
    for (const QZFSPath& path : paths)
        QZInstrumentation::Platform::moveFileToTrash(path.path, skipLocks);
    if (paths.empty())
        return false;
    std::vector<QZFSPath> locked;
    auto releaseAll = [&] {
        for (const QZFSPath& path : locked)
            unlockFile(path, true);
    };
    if (!skipLocks) {
        for (const QZFSPath& path : paths) {
            if (!lockFile(path, true, true)) {
                QZInstrumentation::Platform::moveFileToTrashFail(path.path, "lock fails");
                releaseAll();
                return false;
            }
            locked.push_back(path);
        }
    }
    bool moved = moveFilesToTrashInternal(paths);
    if (!moved)
        QZInstrumentation::Platform::moveFileToTrashFail("", "moveMultipleFilesToTrashInternal fails");
    releaseAll();
    return moved;
}

bool QZPlatformBase::moveFilesToTrashInternal(const std::vector<QZFSPath>& paths) {
    bool all = true;
    for (const QZFSPath& path : paths) {
        if (!moveFileToTrashInternal(path)) {
            QZInstrumentation::Platform::moveFileToTrashFail(path.path, "moveFileToTrashInternal fails");
            all = false;
        }
    }
    return all;
}

bool QZPlatformBase::deleteFile(const QZFSPath& path, bool skipLocks) {
    if (path.empty())
        return false;
    if (!skipLocks && !lockFile(path, true, true)) {
        QZInstrumentation::Platform::deleteFile(path.path, 0,
                                                InternedStringParam(StringParam("Could not delete - file locked")));
        return false;
    }
    int result = deleteFileInternal(path);
    if (result == 1)
        QZInstrumentation::Platform::deleteFile(path.path, skipLocks, InternedStringParam(StringParam("File deleted")));
    if (!skipLocks)
        unlockFile(path, true);
    return result == 1 || result == 2;
}

bool QZPlatformBase::deleteDirIfEmpty(const QZFSPath& path, bool skipLocks) {
    if (path.empty())
        return false;
    if (!skipLocks && !path.lockDir(true, false)) {
        QZInstrumentation::Platform::deleteDirIfEmpty(
            path.path, 0, InternedStringParam(StringParam("Could not delete - path locked")));
        return false;
    }
    auto attempt = [&]() -> bool {
        if (deleteDirIfEmptyInternal(path)) {
            QZInstrumentation::Platform::deleteDirIfEmpty(path.path, skipLocks,
                                                          InternedStringParam(StringParam("Deleted success")));
            return true;
        }
        QZInstrumentation::Platform::deleteDirIfEmpty(
            path.path, skipLocks, InternedStringParam(StringParam("Could not delete - checking whitelist")));
        std::list<QZFileInfo> entries = path.getAllFilesNotInSkipList();
        if (!entries.empty()) {
            for (const QZFileInfo& entry : entries) {
                if (entry.isFolder || !isOnDeletionWhitelist(entry.name))
                    return false;
            }
            QZInstrumentation::Platform::deleteDirIfEmpty(
                path.path, skipLocks,
                InternedStringParam(StringParam("Could not delete - only whitelist files remain")));
            for (const QZFileInfo& entry : entries) {
                if (!deleteFile(path.append(entry.name), true))
                    return false;
            }
        }
        if (deleteDirIfEmptyInternal(path)) {
            QZInstrumentation::Platform::deleteDirIfEmpty(
                path.path, skipLocks, InternedStringParam(StringParam("Deleted success after whitelist clear")));
            return true;
        }
        QZInstrumentation::Platform::deleteDirIfEmpty(
            path.path, skipLocks, InternedStringParam(StringParam("Still could not delete after whitelist")));
        return false;
    };
    bool deleted = attempt();
    if (!skipLocks)
        path.unlockDir(true, false);
    return deleted;
}

bool QZPlatformBase::isOnDeletionWhitelist(const std::string& name) {
    if (QZFSPath(name).isPartialFile() || name.rfind(".QZLock_", 0) == 0)
        return true;
    const std::string lower = QZStringUtil::transformToLowerCase(name);
    if (deletionWhitelistNames.count(lower) > 0)
        return true;
    for (const std::string& ending : deletionWhitelistEndings) {
        if (lower.size() >= ending.size() && lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    }
    return false;
}

bool QZPlatformBase::recursiveDeleteDirectory(const QZFSPath& path, bool skipLocks) {
    QZInstrumentation::Platform::recursiveDeleteDirectory(path.path, skipLocks);
    if (path.empty())
        return false;
    if (skipLocks)
        return recursiveDeleteDirectoryInternal(path);
    if (!path.lockDir(true, false))
        return false;
    bool deleted = recursiveDeleteDirectoryInternal(path);
    path.unlockDir(true, false);
    return deleted;
}

bool QZPlatformBase::setBackupStateRecursive(const QZFSPath& path, BackupState state,
                                             const std::set<std::string>& skipNames) {
    if (state == BackupState(0))
        return false;
    bool result = true;
    std::list<QZFileInfo> entries;
    getFilesInDir(path, entries, 0, false, false, nullptr);
    for (const QZFileInfo& entry : entries) {
        if (entry.isFolder && skipNames.count(entry.name) == 0)
            result = setBackupStateRecursive(path.append(entry.name), state, skipNames) && result;
    }
    if (path.isDirectory() && skipNames.count(path.getName()) == 0 && !QZFSPath(path.getName()).isInDirectorySkipList())
        result = setBackupState(path, state) && result;
    return result;
}

} // namespace Platform
