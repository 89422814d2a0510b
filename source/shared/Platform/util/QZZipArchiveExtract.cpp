// Extracting a whole archive into a folder. Entry names come from outside: each is split into folder names that
// must stay inside the target, folders are entered one at a time without following links, files are created new,
// and every file's bytes are checked against its stored size and CRC before it is kept.
#include "QZZipArchive.h"

#include "QZInstrumentationLog.h"
#include "QZZipArchiveReader.h"
#include "QZZipFileReaderStream.h"

#include <zlib.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kChunk = 65536;

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes the descriptor held and takes `fd`; false when closing reports an error (a write that did not
    // reach the disk).
    bool reset(int fd = -1) {
        const int old = fd_;
        fd_ = fd;
        return old < 0 || ::close(old) == 0;
    }

private:
    int fd_;
};

// The path components of an entry name; the last is empty for a folder entry ("a/b/"). Nothing for a name that
// could leave the target folder or is not a plain relative path: empty, absolute, with a NUL byte, or with an
// empty, "." or ".." component.
std::optional<std::vector<std::string>> entryComponents(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return std::nullopt;
    std::vector<std::string> components;
    for (size_t start = 0;;) {
        const size_t slash = name.find('/', start);
        const bool last = slash == std::string::npos;
        std::string component = name.substr(start, last ? std::string::npos : slash - start);
        if ((component.empty() && !last) || component == "." || component == "..")
            return std::nullopt;
        components.push_back(std::move(component));
        if (last)
            return components;
        start = slash + 1;
    }
}

// Opens (creating when missing) the folder `name` inside `parent`, refusing a link. -1 on failure.
int enterFolder(int parent, const std::string& name) {
    if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST)
        return -1;
    return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool writeAll(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

// Copies the entry into the new file `fd`: true when every byte was written and the bytes match the stored size
// and CRC.
bool copyEntry(QZZipArchiveReader& reader, const QZZipArchiveReader::File& file, int fd) {
    QZZipFileReaderStream stream(&reader, file);
    std::vector<char> buffer(kChunk);
    uint64_t total = 0;
    uLong crc = crc32_z(0, nullptr, 0);
    for (;;) {
        uint64_t got = 0;
        if (!stream.read(buffer.data(), buffer.size(), &got))
            return false;
        if (got == 0)
            break;
        if (!writeAll(fd, buffer.data(), got))
            return false;
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(buffer.data()), got);
        total += got;
    }
    return total == file.uncompressedSize && crc == file.crc;
}

// Writes one entry below the folder `root`. False, logged, when it is refused or fails; nothing of it is left
// but the folders it needed.
bool extractEntry(QZZipArchiveReader& reader, const QZZipArchiveReader::File& file, int root) {
    auto fail = [&file] {
        QZInstrumentation::Log::Error("[ZIP] Unable to extract: " + file.name);
        return false;
    };
    std::optional<std::vector<std::string>> components = entryComponents(file.name);
    if (!components)
        return fail();
    Descriptor folder(::dup(root));
    for (size_t i = 0; i + 1 < components->size(); ++i) {
        const int inner = enterFolder(folder.get(), (*components)[i]);
        if (inner < 0)
            return fail();
        folder.reset(inner);
    }
    const std::string& name = components->back();
    if (name.empty())
        return true; // a folder entry
    Descriptor out(::openat(folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (out.get() < 0)
        return fail(); // never replaces a file, nor writes through a link
    const bool copied = copyEntry(reader, file, out.get());
    if (out.reset() && copied)
        return true;
    ::unlinkat(folder.get(), name.c_str(), 0);
    return fail();
}

} // namespace

bool QZZipArchive::extractAllFilesFromZip(const QZFSPath& zipPath, const QZFSPath& destFolder) {
    struct stat info {};
    if (::stat(zipPath.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    Descriptor root(::open(destFolder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0)
        return false;
    auto reader = std::make_shared<QZZipArchiveReader>(zipPath);
    bool extracted = true;
    while (std::optional<QZZipArchiveReader::File> file = reader->nextFile())
        extracted = extractEntry(*reader, *file, root.get()) && extracted;
    return extracted && reader->eof();
}
