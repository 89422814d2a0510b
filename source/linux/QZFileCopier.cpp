// File copies through the clone ioctl or copy_file_range (read and write as a last resort); moves through
// renameat2 without replacing.
#include "QZFileCopier.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr size_t kStep = 8u << 20; // bytes per copy step between progress reports

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; the system error number of a failed close (a late write error), else 0.
    int close() {
        int result = ::close(fd_) == 0 ? 0 : errno;
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Copies the bytes with copy_file_range, or read and write where the kernel cannot; 0 or an error number.
int copyData(int in, int out, const QZFileCopier::Progress& progress) {
    int64_t copied = 0;
    bool useRange = true;
    std::vector<char> buffer;
    for (;;) {
        ssize_t n = -1;
        if (useRange) {
            n = ::copy_file_range(in, nullptr, out, nullptr, kStep, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                useRange = false;
                continue;
            }
        } else {
            buffer.resize(1u << 20);
            n = ::read(in, buffer.data(), buffer.size());
            for (ssize_t done = 0; n > 0 && done < n;) {
                ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    return w < 0 ? errno : EIO;
                done += w;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        copied += n;
        if (progress && !progress(copied))
            return ECANCELED;
    }
}

// Extended attributes that can be read are copied; those the destination refuses are left behind.
void copyAttributes(int in, int out) {
    ssize_t length = ::flistxattr(in, nullptr, 0);
    if (length <= 0)
        return;
    std::vector<char> names(static_cast<size_t>(length));
    length = ::flistxattr(in, names.data(), names.size());
    for (ssize_t i = 0; i < length;) {
        const char* name = names.data() + i;
        i += static_cast<ssize_t>(std::char_traits<char>::length(name)) + 1;
        ssize_t size = ::fgetxattr(in, name, nullptr, 0);
        if (size < 0)
            continue;
        std::vector<char> value(static_cast<size_t>(size));
        size = ::fgetxattr(in, name, value.data(), value.size());
        if (size >= 0)
            ::fsetxattr(out, name, value.data(), static_cast<size_t>(size), 0);
    }
}
} // namespace

int QZFileCopier::copy(const std::string& source, const std::string& destination, const Progress& progress) {
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return errno;
    struct stat st {};
    if (::fstat(in.get(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return ENOTSUP;
    Descriptor out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777));
    if (out.get() < 0)
        return errno;
    int error = 0;
    if (::ioctl(out.get(), FICLONE, in.get()) == 0) {
        if (progress && !progress(static_cast<int64_t>(st.st_size)))
            error = ECANCELED;
    } else {
        error = copyData(in.get(), out.get(), progress);
    }
    if (error == 0) {
        copyAttributes(in.get(), out.get());
        ::fchmod(out.get(), st.st_mode & 07777);
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out.get(), times);
        error = out.close();
    }
    if (error != 0)
        ::unlink(destination.c_str());
    return error;
}

int QZFileCopier::moveNoReplace(const std::string& source, const std::string& destination) {
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // A file system without the no-replace rename: a hard link claims the name atomically (EEXIST when taken),
    // then the old name goes. Where links cannot be made (folders, some file systems), check first, then rename.
    if (::link(source.c_str(), destination.c_str()) == 0) {
        ::unlink(source.c_str());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    struct stat st {};
    if (::lstat(destination.c_str(), &st) == 0)
        return EEXIST;
    return ::rename(source.c_str(), destination.c_str()) == 0 ? 0 : errno;
}
