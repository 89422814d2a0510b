// File facts over statx, utimensat, the file-attribute ioctls, statfs and the block devices in sysfs.
#include "QZFileStatus.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
// Runs `action` on an open descriptor of the path; the result of `action`, or -errno when it cannot be opened.
template <class Action> int withDescriptor(const std::string& path, Action action) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -errno;
    int result = action(fd);
    ::close(fd);
    return result;
}

std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string firstLineOf(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}
} // namespace

bool QZFileStatus::exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool QZFileStatus::isFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<QZFileStatus::Info> QZFileStatus::read(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    return readAt(AT_FDCWD, path.c_str());
}

std::optional<QZFileStatus::Info> QZFileStatus::readAt(int folder, const char* name) {
    struct statx st {};
    if (::statx(folder, name, 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return std::nullopt;
    Info info;
    info.size = st.stx_size;
    info.isFolder = S_ISDIR(st.stx_mode);
    if (st.stx_mask & STATX_BTIME)
        info.born = st.stx_btime.tv_sec;
    info.modified = st.stx_mtime.tv_sec;
    info.accessed = st.stx_atime.tv_sec;
    return info;
}

bool QZFileStatus::setTimes(const std::string& path, int64_t accessed, int64_t modified) {
    const timespec times[2] = {{static_cast<time_t>(accessed), 0}, {static_cast<time_t>(modified), 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool QZFileStatus::isImmutable(const std::string& path) {
    return withDescriptor(path, [](int fd) {
               int flags = 0;
               return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) ? 1 : 0;
           }) == 1;
}

int QZFileStatus::setImmutable(const std::string& path, bool immutable) {
    int result = withDescriptor(path, [immutable](int fd) {
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
            return -errno;
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        return ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0 ? 0 : -errno;
    });
    return -result;
}

bool QZFileStatus::clearImmutable(const std::string& path) {
    return isImmutable(path) && setImmutable(path, false) == 0;
}

int QZFileStatus::setReadOnly(const std::string& path, bool readOnly) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    mode_t mode = st.st_mode & 07777;
    mode = readOnly ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    return ::chmod(path.c_str(), mode) == 0 ? 0 : errno;
}

std::string QZFileStatus::canonical(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

bool QZFileStatus::writable(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), W_OK) == 0;
}

std::string QZFileStatus::volumeRoot(const std::string& path) {
    std::string current = canonical(path);
    struct stat st {};
    if (current.empty() || ::stat(current.c_str(), &st) != 0)
        return {};
    const dev_t device = st.st_dev;
    while (current != "/") {
        std::string parent = parentOf(current);
        struct stat up {};
        if (parent.empty() || ::stat(parent.c_str(), &up) != 0 || up.st_dev != device)
            break;
        current = parent;
    }
    return current;
}

bool QZFileStatus::isNetwork(const std::string& path) {
    struct statfs volume {};
    if (path.empty() || ::statfs(path.c_str(), &volume) != 0)
        return false;
    switch (static_cast<unsigned long>(volume.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x5346414FUL: // AFS
    case 0x73757245UL: // Coda
    case 0x564CUL:     // NCP
    case 0x01021997UL: // 9P
        return true;
    default:
        return false;
    }
}

bool QZFileStatus::isRemovable(const std::string& path, bool excludeReadOnly) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    if (excludeReadOnly) {
        struct statvfs volume {};
        if (::statvfs(path.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY))
            return false;
    }
    std::string device =
        canonical("/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev)));
    if (device.empty())
        return false; // not a block device: a virtual or network file system
    if (exists(device + "/partition"))
        device = parentOf(device);
    return firstLineOf(device + "/removable") == "1" || device.find("/usb") != std::string::npos;
}
