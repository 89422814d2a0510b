// The disk stream: POSIX open/read/write/lseek on one descriptor.
#include "QZFileStream.h"

#include "QZInstrumentationFileStream.h"
#include "QZInstrumentation_base.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

QZFileStream::~QZFileStream() {
    close();
    unlock();
}

bool QZFileStream::fail() {
    status_ = -errno;
    return false;
}

bool QZFileStream::openFile(const QZFSPath& path, const char* mode, uint64_t offset, bool shareFlag, bool lockFlag) {
    close();
    QZFileStream::unlock();
    const std::string modeText = mode ? mode : "";
    int flags;
    if (modeText == "r")
        flags = O_RDONLY;
    else if (modeText == "r+")
        flags = O_RDWR;
    else if (modeText == "w")
        flags = O_WRONLY | O_CREAT;
    else {
        status_ = -EINVAL;
        return false;
    }
    const bool exclusive = flags != O_RDONLY;
    const auto initialOffset = static_cast<long long>(offset);
    QZInstrumentation::FileStream::OpenFileBegin(path.path, modeText, initialOffset, shareFlag, exclusive);
    QZInstrumentation::FileStream::OpenFileScope scope(QZInstrumentation_base::GetEtmThreadId());
    path_ = path;
    if (lockFlag) {
        if (!path.lock(exclusive, true)) {
            QZInstrumentation::FileStream::OpenFileErrorFileLock(path.path, modeText, initialOffset, shareFlag,
                                                                 exclusive);
            status_ = -EWOULDBLOCK;
            return false;
        }
        locked_ = true;
        exclusive_ = exclusive;
    }
    auto failWith = [&](void (*event)(StringParam, StringParam, long long, int, int, int)) {
        const int error = errno;
        event(path.path, modeText, initialOffset, shareFlag, exclusive, error);
        status_ = -error;
        close();
        QZFileStream::unlock();
        return false;
    };
    fd_ = ::open(path.path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return failWith(QZInstrumentation::FileStream::OpenFileError);
    if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
        return failWith(QZInstrumentation::FileStream::OpenFileErrorFLOCK);
    if (modeText == "w" && ::ftruncate(fd_, 0) != 0)
        return failWith(QZInstrumentation::FileStream::OpenFileErrorFTRUNCATE);
    if (offset > 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
        return failWith(QZInstrumentation::FileStream::OpenFileError);
    writeable_ = exclusive;
    status_ = 0;
    return true;
}

void QZFileStream::unlock() {
    if (!locked_)
        return;
    locked_ = false;
    path_.unlock(exclusive_);
}

bool QZFileStream::detachLock() {
    locked_ = false;
    return exclusive_;
}

uint64_t QZFileStream::getSize() {
    struct stat info;
    if (fd_ < 0 || ::fstat(fd_, &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool QZFileStream::read(void* buffer, uint64_t count, uint64_t* gotCount) {
    uint64_t got = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (got < count) {
        ssize_t n = ::read(fd_, bytes + got, count - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (gotCount)
                *gotCount = got;
            return fail();
        }
        if (n == 0)
            break;
        got += static_cast<uint64_t>(n);
    }
    if (gotCount)
        *gotCount = got;
    return true;
}

bool QZFileStream::write(const void* buffer, uint64_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t n = ::write(fd_, bytes, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        bytes += n;
        count -= static_cast<uint64_t>(n);
    }
    return true;
}

void QZFileStream::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    writeable_ = false;
}

int QZFileStream::seek(int64_t offset, SeekType type) {
    int whence = type == Begin ? SEEK_SET : type == Current ? SEEK_CUR : SEEK_END;
    if (::lseek(fd_, static_cast<off_t>(offset), whence) < 0) {
        fail();
        return status_;
    }
    return 0;
}

uint64_t QZFileStream::getCurrentPosition() {
    off_t position = fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR);
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

} // namespace Platform
