// The platform service's program folders and unique temporary names.
#include "QZPlatformBase.h"

#include "QZInstance.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

std::string profileId() {
    QZInstance* instance = QZInstance::get();
    return instance ? instance->getProfileId() : std::string();
}

long long clockNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

void QZPlatformBase::checkExistingDir(const QZFSPath& folder) {
    {
        std::lock_guard guard(ensuredFoldersMutex_);
        if (!ensuredFolders.insert(folder.path).second)
            return;
    }
    folder.ensureExists();
}

QZFSPath QZPlatformBase::getQuozInternalDirectory() {
    QZFSPath folder = getQuozInternalDirectoryInternal(profileId());
    checkExistingDir(folder);
    return folder;
}

QZFSPath QZPlatformBase::getQuozLogDirectory() {
    QZFSPath folder = getQuozInternalDirectory().append("log");
    checkExistingDir(folder);
    return folder;
}

QZFSPath QZPlatformBase::getQuozUpdatesDirectory() {
    QZFSPath folder = getQuozInternalDirectory().append("updates");
    checkExistingDir(folder);
    return folder;
}

QZFSPath QZPlatformBase::getQuozTempImageDirectory() {
    QZFSPath folder = getQuozInternalDirectory().append("tempImages");
    checkExistingDir(folder);
    return folder;
}

QZFSPath QZPlatformBase::getDefaultQuozPicturesDirectory() {
    QZFSPath folder = getDefaultQuozPicturesDirectoryInternal(profileId());
    if (!configName.empty())
        folder.setName(folder.getName() + "_" + configName);
    checkExistingDir(folder);
    return folder;
}

QZFSPath QZPlatformBase::getDefaultCatalogPath(const std::string& name) {
    return getQuozInternalDirectory().append((name.empty() ? std::string("Quoz") : name) + ".quozdb");
}

QZFSPath QZPlatformBase::getTempFileName(const std::string& extension) {
    std::lock_guard guard(tempNamesMutex);
    const std::string suffix = (!extension.empty() && extension.front() == '.') ? extension : "." + extension;
    const QZFSPath folder = getQuozTempImageDirectory();
    long long n = clockNow();
    for (int attempt = 0; attempt < 1000; ++attempt, n += 1 + std::rand()) {
        const QZFSPath candidate = folder.append("tmp" + std::to_string(n) + suffix);
        int fd = ::open(candidate.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST)
            return candidate; // the folder cannot be written: the caller's own open reports it
    }
    return QZFSPath();
}

QZFSPath QZPlatformBase::getTempDirectoryName(const std::string& prefix) {
    std::lock_guard guard(tempNamesMutex);
    const QZFSPath folder = getQuozTempImageDirectory();
    long long n = clockNow();
    for (int attempt = 0; attempt < 1000; ++attempt, n += 1 + std::rand()) {
        const QZFSPath candidate = folder.append(prefix + std::to_string(n));
        if (::mkdir(candidate.path.c_str(), 0755) == 0 || errno != EEXIST) {
            ensureDirectoryExists(candidate);
            return candidate;
        }
    }
    return QZFSPath();
}

QZDuInfo getDuInfo_DO_NOT_USE_IN_PRODUCT(const QZFSPath& folder) {
    QZDuInfo info;
    for (const QZFileInfo& entry : folder.getFiles(nullptr)) {
        if (entry.isFolder) {
            const QZDuInfo inner = getDuInfo_DO_NOT_USE_IN_PRODUCT(entry.path);
            info.totalBytes += inner.totalBytes;
            info.fileCount += inner.fileCount;
            info.folderCount += inner.folderCount + 1;
        } else {
            ++info.fileCount;
        }
        unsigned long long size = 0;
        if (entry.path.getDateTimesAndSizeOfFile(&size, nullptr, nullptr, nullptr))
            info.totalBytes += size;
    }
    return info;
}

} // namespace Platform
