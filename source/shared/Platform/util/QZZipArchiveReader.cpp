// Walking a zip archive's directory, opening its entries and loading them into memory.
#include "QZZipArchiveReader.h"

#include "QZInstrumentationZipFile.h"
#include "QZMemoryFileStream.h"
#include "QZZipArchive.h"
#include "QZZipFileReaderStream.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// The first allocation of an in-memory copy; it doubles as bytes arrive, up to the entry's size.
constexpr uint64_t kFirstAllocation = 1 << 20;

} // namespace

QZZipArchiveReader::QZZipArchiveReader(const QZFSPath& path) : path_(path), unzip_(QZZipArchive::openUnzip(path)) {
    if (!unzip_) {
        QZInstrumentation::ZipFile::UnableToOpen(path_.path);
        return;
    }
    unz_global_info64 info{};
    status_ = unzGetGlobalInfo64(unzip_, &info);
    if (error())
        QZInstrumentation::ZipFile::ErrorUNZ(status_, QZ_SOURCE_LOCATION);
    numberOfFiles_ = info.number_entry;
}

QZZipArchiveReader::~QZZipArchiveReader() {
    closeOpenFile();
    if (error())
        QZInstrumentation::ZipFile::ErrorUNZ(status_, QZ_SOURCE_LOCATION);
    if (!unzip_)
        return;
    status_ = unzClose(unzip_);
    if (status_ != UNZ_OK)
        QZInstrumentation::ZipFile::ErrorUNZ(status_, QZ_SOURCE_LOCATION);
}

std::optional<QZZipArchiveReader::File> QZZipArchiveReader::nextFile() {
    if (error())
        return std::nullopt;
    status_ = atFirst_ ? unzGoToFirstFile(unzip_) : unzGoToNextFile(unzip_);
    atFirst_ = false;
    std::optional<File> file;
    if (status_ == UNZ_OK)
        file = getCurrentFile();
    if (!file && status_ != UNZ_END_OF_LIST_OF_FILE)
        QZInstrumentation::ZipFile::ErrorUNZ(status_, QZ_SOURCE_LOCATION);
    return file;
}

std::optional<QZZipArchiveReader::File> QZZipArchiveReader::getCurrentFile() {
    unz_file_info64 info{};
    status_ = unzGetCurrentFileInfo64(unzip_, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    File file;
    if (status_ == UNZ_OK) {
        file.name.resize(info.size_filename);
        status_ =
            unzGetCurrentFileInfo64(unzip_, &info, file.name.data(), uLong(file.name.size()), nullptr, 0, nullptr, 0);
    }
    if (status_ == UNZ_OK)
        status_ = unzGetFilePos64(unzip_, &file.position);
    if (status_ != UNZ_OK) {
        QZInstrumentation::ZipFile::ErrorUNZ(status_, QZ_SOURCE_LOCATION);
        return std::nullopt;
    }
    file.uncompressedSize = info.uncompressed_size;
    file.crc = info.crc;
    file.compressed = info.compression_method != 0;
    return file;
}

int QZZipArchiveReader::openFile(uint64_t entryNumber, uint64_t directoryPosition) {
    unz64_file_pos position{directoryPosition, entryNumber};
    if (isOpen(position))
        return status_;
    closeOpenFile();
    status_ = unzGoToFilePos64(unzip_, &position);
    if (status_ == UNZ_OK)
        status_ = unzOpenCurrentFile(unzip_);
    if (status_ != UNZ_OK) {
        QZInstrumentation::ZipFile::ErrorUNZ(status_, QZ_SOURCE_LOCATION);
        return status_;
    }
    openEntry_ = position;
    return status_;
}

int QZZipArchiveReader::closeOpenFile() {
    if (openEntry_.num_of_file == kNone) {
        openEntry_ = {kNone, kNone};
        return status_ == UNZ_END_OF_LIST_OF_FILE ? UNZ_OK : status_;
    }
    int result = unzCloseCurrentFile(unzip_);
    status_ = result == UNZ_CRCERROR ? UNZ_OK : result;
    if (status_ != UNZ_OK) {
        QZInstrumentation::ZipFile::ErrorUNZ(status_, QZ_SOURCE_LOCATION);
        return status_;
    }
    openEntry_ = {kNone, kNone};
    return UNZ_OK;
}

std::unique_ptr<Platform::QZFileStreamBase> QZZipArchiveReader::getFileStream(const File& file, Options options) {
    if (file.uncompressedSize == 0) {
        QZInstrumentation::ZipFile::ErrorUNZ(-1, QZ_SOURCE_LOCATION);
        return nullptr;
    }
    if (options == AlwaysStream || (options == Automatic && !file.compressed))
        return std::make_unique<QZZipFileReaderStream>(std::static_pointer_cast<QZZipArchiveReader>(shared_from_this()),
                                                       file);
    std::unique_ptr<Platform::QZFileStreamBase> stream = copyFileToMemoryStream(*this, file);
    if (!stream)
        QZInstrumentation::ZipFile::ErrorUNZ(-1, QZ_SOURCE_LOCATION);
    return stream;
}

std::unique_ptr<Platform::QZMemoryFileStream> QZZipArchiveReader::copyFileToMemoryStream(QZZipArchiveReader& reader,
                                                                                         const File& file) {
    const uint64_t size = file.uncompressedSize;
    if (size == 0) {
        QZInstrumentation::ZipFile::UnableToAllocate(0);
        return nullptr;
    }
    QZZipFileReaderStream stream(&reader, file);
    if (reader.error()) {
        QZInstrumentation::ZipFile::ErrorUNZ(stream.status(), QZ_SOURCE_LOCATION);
        return nullptr;
    }
    // The stored size may lie: memory follows the bytes that actually arrive.
    std::vector<unsigned char> buffer;
    uint64_t used = 0;
    uLong crc = crc32_z(0, nullptr, 0);
    try {
        while (used < size) {
            if (used == buffer.size())
                buffer.resize(std::min(size, std::max(kFirstAllocation, used * 2)));
            uint64_t got = 0;
            if (!stream.read(buffer.data() + used, buffer.size() - used, &got)) {
                QZInstrumentation::ZipFile::ErrorUNZ(stream.status(), QZ_SOURCE_LOCATION);
                return nullptr;
            }
            if (got == 0)
                break;
            crc = crc32_z(crc, buffer.data() + used, got);
            used += got;
        }
    } catch (const std::bad_alloc&) {
        QZInstrumentation::ZipFile::UnableToAllocate(static_cast<long long>(size));
        return nullptr;
    }
    if (used < size) {
        QZInstrumentation::ZipFile::ErrorReadingToMemoryStream(static_cast<long long>(size),
                                                               static_cast<long long>(size - used));
        return nullptr;
    }
    if (crc != file.crc) {
        QZInstrumentation::ZipFile::ErrorUNZ(UNZ_CRCERROR, QZ_SOURCE_LOCATION);
        return nullptr;
    }
    return std::make_unique<Platform::QZMemoryFileStream>(stream.getFileName(), std::move(buffer));
}
