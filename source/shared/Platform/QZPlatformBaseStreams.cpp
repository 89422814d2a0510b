// The platform service's stream factories, whole-file helpers and one-pass digests.
#include "QZPlatformBase.h"

#include "QZFileInfo.h"
#include "QZFileStream.h"
#include "QZInstrumentationFileStream.h"
#include "QZMemoryFileStream.h"
#include "QZStringUtilClean.h"
#include "QZTimedLockFileStream.h"
#include "QZZipArchiveReader.h"

#include <chrono>
#include <optional>

#include <vector>

namespace Platform {

namespace {

constexpr uint64_t kInMemoryLimit = 65536;

// The first entry of the bundle's archive named exactly as the path's entry whose stream opens, at `offset`.
QZFileStreamBase* openBundleEntryStream(const QZFSPath& path, uint64_t offset) {
    const QZFSPath archive = path.bundleFilePath();
    const std::string entryName = path.bundleEntryFileName();
    if (archive.empty() || entryName.empty())
        return nullptr;
    auto reader = std::make_shared<QZZipArchiveReader>(archive);
    while (std::optional<QZZipArchiveReader::File> file = reader->nextFile()) {
        if (file->name != entryName)
            continue;
        std::unique_ptr<QZFileStreamBase> stream = reader->getFileStream(*file, QZZipArchiveReader::Automatic);
        if (!stream)
            continue;
        if (offset != 0 && stream->seek(static_cast<int64_t>(offset), QZFileStreamBase::Begin) != 0)
            return nullptr;
        return stream.release();
    }
    return nullptr;
}

} // namespace

QZFileStreamBase* QZPlatformBase::openFileReaderStream(const QZFSPath& path, unsigned long long offset, bool shareFlag,
                                                       bool* emptyOut, bool readWhole, bool lockFlag, int lockWaitMs) {
    if (path.isBundleUrl())
        return openBundleEntryStream(path, offset);
    if (path.empty())
        return nullptr;
    std::unique_ptr<QZFileStream> stream;
    if (lockWaitMs != 0)
        stream = std::make_unique<QZTimedLockFileStream>(std::chrono::milliseconds(lockWaitMs));
    else
        stream = std::make_unique<QZFileStream>();
    if (!stream->openFile(path, "r", offset, shareFlag, lockFlag))
        return nullptr;
    const uint64_t size = stream->getSize();
    if (size == 0) {
        if (emptyOut)
            *emptyOut = true;
        return nullptr;
    }
    if (readWhole || size <= kInMemoryLimit) {
        // Served from memory: the part from `offset` on, so the position means the same as on disk.
        const uint64_t remaining = size > offset ? size - offset : 0;
        std::vector<unsigned char> bytes(remaining);
        uint64_t got = 0;
        if (stream->read(bytes.data(), remaining, &got) && got == remaining) {
            std::vector<unsigned char> whole(offset, 0);
            whole.insert(whole.end(), bytes.begin(), bytes.end());
            auto memory = std::make_unique<QZMemoryFileStream>(path, std::move(whole));
            memory->seek(static_cast<int64_t>(offset), QZFileStreamBase::Begin);
            return memory.release();
        }
        stream->seek(static_cast<int64_t>(offset), QZFileStreamBase::Begin);
    }
    return stream.release();
}

std::unique_ptr<QZFileStreamBase> QZPlatformBase::openFileReaderStreamPtr(const QZFSPath& path, uint64_t offset,
                                                                          bool shareFlag, bool* emptyOut,
                                                                          bool readWhole, bool lockFlag) {
    return std::unique_ptr<QZFileStreamBase>(
        openFileReaderStream(path, offset, shareFlag, emptyOut, readWhole, lockFlag, 0));
}

QZFileStreamBase* QZPlatformBase::openFileWriterStream(const QZFSPath& path, unsigned long long offset, bool lockFlag) {
    auto stream = std::make_unique<QZFileStream>();
    if (!stream->openFile(path, "w", offset, false, lockFlag)) {
        QZInstrumentation::FileStream::FailedToOpenWriteStream(path.path, static_cast<long long>(offset));
        return nullptr;
    }
    return stream.release();
}

std::unique_ptr<QZFileStreamBase> QZPlatformBase::openFileWriterStreamPtr(const QZFSPath& path,
                                                                          unsigned long long offset, bool lockFlag) {
    return std::unique_ptr<QZFileStreamBase>(openFileWriterStream(path, offset, lockFlag));
}

QZFileStreamBase* QZPlatformBase::openFileReadWriteStream(const QZFSPath& path, unsigned long long offset,
                                                          bool lockFlag) {
    auto stream = std::make_unique<QZFileStream>();
    if (!stream->openReadWrite(path, offset, lockFlag))
        return nullptr;
    return stream.release();
}

void QZPlatformBase::closeFileStream(QZFileStreamBase* stream) {
    if (!stream)
        return;
    stream->close();
    delete stream;
}

namespace {

std::string readWhole(QZPlatformBase& platform, const QZFSPath& path, bool shareFlag) {
    const uint64_t size = path.getFileSize();
    std::unique_ptr<QZFileStreamBase> stream(
        platform.openFileReaderStream(path, 0, shareFlag, nullptr, false, true, 0));
    if (!stream)
        return std::string();
    std::string text(size, '\0');
    uint64_t got = 0;
    bool ok = stream->read(text.data(), size, &got) && got == size;
    platform.closeFileStream(stream.release());
    return ok ? text : std::string();
}

} // namespace

std::string QZPlatformBase::openFileAndReadToEnd(const QZFSPath& path) {
    if (!doesFileExist(path))
        return std::string();
    return readWhole(*this, path, true);
}

std::string QZPlatformBase::getFileContents(const QZFSPath& path) {
    return readWhole(*this, path, false);
}

bool QZPlatformBase::createFileAndWriteToEnd(const QZFSPath& path, const std::string& text) {
    // Replaced through a temporary file: the old content stays until the new one is complete.
    if (!lockFile(path, true, true))
        return false;
    std::string bytes = text;
    bool saved = saveData(path, bytes.data(), static_cast<unsigned long>(bytes.size()));
    unlockFile(path, true);
    return saved;
}

void QZPlatformBase::setFileContents(const QZFSPath& path, const std::string& text) {
    createFileAndWriteToEnd(path, text);
}

bool QZPlatformBase::isSDCard(const QZFSPath& path) {
    for (const QZFileInfo& entry : path.getFiles(nullptr)) {
        if (entry.isFolder && QZStringUtil::transformToLowerCase(entry.name) == "dcim")
            return true;
    }
    return false;
}

bool QZPlatformBase::computeSHA1(const void* data, unsigned length, unsigned char* digest) {
    void* context = sha1Begin();
    if (!context)
        return false;
    bool added = sha1AddData(context, data, length);
    bool finished = sha1Finish(context, digest);
    return added && finished;
}

bool QZPlatformBase::computeMD5(const void* data, unsigned length, unsigned char* digest) {
    void* context = md5Begin();
    if (!context)
        return false;
    bool added = md5AddData(context, data, length);
    bool finished = md5Finish(context, digest);
    return added && finished;
}

bool QZPlatformBase::computeHashOfBuffer(const void* data, unsigned length, unsigned char* digest) {
    void* context = hashBegin();
    if (!context)
        return false;
    bool added = hashAddData(context, data, length);
    bool finished = hashFinish(context, digest);
    return added && finished;
}

} // namespace Platform
