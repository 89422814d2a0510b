// Writing zip archives: one deflated entry per file through a 16 KiB buffer, folders walked recursively.
#include "QZZipArchive.h"

#include "QZDateTime.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentationPlatform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

constexpr size_t kBufferSize = 16384;

// The calendar fields of an entry dated `modified`, in local time; clamped to the years an entry can hold.
tm_zip entryTime(time_t modified) {
    struct tm local = QZDateTime::fromTimeT(QZDateTime::TimeZoneOffset::None, modified, 0)
                          .toStructTM(QZDateTime::TimeZoneOffset::ToLocal);
    if (local.tm_year < 80)
        return tm_zip{0, 0, 0, 1, 0, 1980};
    if (local.tm_year > 207)
        return tm_zip{58, 59, 23, 31, 11, 2107};
    return tm_zip{uInt(local.tm_sec),  uInt(local.tm_min), uInt(local.tm_hour),
                  uInt(local.tm_mday), uInt(local.tm_mon), uInt(local.tm_year + 1900)};
}

} // namespace

// minizip's standard file functions behind forwarders that keep the file they opened, so the writer can ask where
// it stands. minizip copies `tracked` into its handle, which must not outlive this object.
struct QZZipArchive::FileFunctions {
    zlib_filefunc64_def base{};
    zlib_filefunc64_def tracked{};
    voidpf stream = nullptr;

    FileFunctions() {
        fill_fopen64_filefunc(&base);
        tracked = {open, read, write, tell, seek, close, error, this};
    }

    static FileFunctions& self(voidpf opaque) { return *static_cast<FileFunctions*>(opaque); }
    static voidpf ZCALLBACK open(voidpf opaque, const void* name, int mode) {
        FileFunctions& f = self(opaque);
        f.stream = f.base.zopen64_file(f.base.opaque, name, mode);
        return f.stream;
    }
    static uLong ZCALLBACK read(voidpf opaque, voidpf stream, void* buffer, uLong size) {
        return self(opaque).base.zread_file(self(opaque).base.opaque, stream, buffer, size);
    }
    static uLong ZCALLBACK write(voidpf opaque, voidpf stream, const void* buffer, uLong size) {
        return self(opaque).base.zwrite_file(self(opaque).base.opaque, stream, buffer, size);
    }
    static ZPOS64_T ZCALLBACK tell(voidpf opaque, voidpf stream) {
        return self(opaque).base.ztell64_file(self(opaque).base.opaque, stream);
    }
    static long ZCALLBACK seek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin) {
        return self(opaque).base.zseek64_file(self(opaque).base.opaque, stream, offset, origin);
    }
    static int ZCALLBACK close(voidpf opaque, voidpf stream) {
        FileFunctions& f = self(opaque);
        if (stream == f.stream)
            f.stream = nullptr;
        return f.base.zclose_file(f.base.opaque, stream);
    }
    static int ZCALLBACK error(voidpf opaque, voidpf stream) {
        return self(opaque).base.zerror_file(self(opaque).base.opaque, stream);
    }
};

QZZipArchive::QZZipArchive(const QZFSPath& path, bool append) : path_(path), zip_(openZip(path, append)) {}

QZZipArchive::~QZZipArchive() {
    if (!zip_)
        return;
    if (int result = zipClose(zip_, nullptr); result != ZIP_OK)
        QZInstrumentation::Platform::Error(result, QZ_SOURCE_LOCATION);
}

zipFile QZZipArchive::openZip(const QZFSPath& path, bool append) {
    files_ = std::make_unique<FileFunctions>();
    return zipOpen2_64(path.path.c_str(), append ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE, nullptr,
                       &files_->tracked);
}

unzFile QZZipArchive::openUnzip(const QZFSPath& path) {
    zlib_filefunc64_def files;
    fill_fopen64_filefunc(&files);
    return unzOpen2_64(path.path.c_str(), &files);
}

uint64_t QZZipArchive::archivePosition() const {
    return files_->stream ? files_->base.ztell64_file(files_->base.opaque, files_->stream) : 0;
}

bool QZZipArchive::writeFileToZip(const QZFSPath& path, Compression compression) {
    std::vector<FolderId> ancestors;
    return writeFileToZip(path, compression, ancestors);
}

bool QZZipArchive::writeFileToZip(const QZFSPath& path, Compression compression, std::vector<FolderId>& ancestors) {
    struct stat info {};
    if (::stat(path.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return writeToZip(path, compression);
    const FolderId folder{info.st_dev, info.st_ino};
    if (std::find(ancestors.begin(), ancestors.end(), folder) != ancestors.end())
        return false; // a link back to a folder being written
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(path.path, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.front() != '.')
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    ancestors.push_back(folder);
    bool any = false;
    for (const std::string& name : names) {
        const QZFSPath child = path.append(name);
        if (writeFileToZip(child, compression, ancestors))
            any = true;
        else
            QZInstrumentation::Log::Error("[ZIP] + Unable to zip: " + child.path);
    }
    ancestors.pop_back();
    return any;
}

bool QZZipArchive::writeToZip(const QZFSPath& path, Compression compression) {
    struct stat info {};
    if (!zip_ || ::stat(path.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.path.c_str(), "r"), &std::fclose);
    if (!file) {
        QZInstrumentation::Platform::Error(errno, QZ_SOURCE_LOCATION);
        return false;
    }
    std::vector<char> buffer(kBufferSize);
    zip_fileinfo entry{};
    entry.tmz_date = entryTime(info.st_mtime);
    const int level = compression == NoCompression ? 0 : Z_DEFAULT_COMPRESSION;
    const int zip64 = uint64_t(info.st_size) >= 0xffffffffu ? 1 : 0; // sizes that need the 64-bit fields
    if (zipOpenNewFileInZip64(zip_, path.getName().c_str(), &entry, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, level,
                              zip64) != ZIP_OK)
        return false;
    const uint64_t dataStart = archivePosition();
    bool written = true;
    for (;;) {
        const size_t count = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (count == 0) {
            written = !std::ferror(file.get());
            break;
        }
        if (zipWriteInFileInZip(zip_, buffer.data(), unsigned(count)) != ZIP_OK) {
            written = false;
            break;
        }
    }
    if (zipCloseFileInZip(zip_) != ZIP_OK || !written)
        return false;
    totalCompressedSize_ += archivePosition() - dataStart;
    return true;
}
