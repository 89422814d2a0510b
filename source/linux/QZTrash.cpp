// The freedesktop.org trash: a "files" folder with the items and an "info" folder with a record per item.
#include "QZTrash.h"

#include "QZFileCopier.h"
#include "QZFileStatus.h"
#include "QZUserFolders.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool makeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && QZFileStatus::isFolder(path));
}

bool makeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (!makeFolder(path.substr(0, slash)))
            return false;
    return makeFolder(path);
}

dev_t deviceOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// Bytes other than unreserved ones and "/" as %XX.
std::string urlEncoded(const std::string& path) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// The trash folder for an item on another volume than the home trash: "$top/.Trash/$uid" when the volume has a
// sticky ".Trash" folder that is no link, else "$top/.Trash-$uid".
std::string volumeTrash(const std::string& top) {
    const std::string uid = std::to_string(::getuid());
    const std::string shared = top + "/.Trash";
    struct stat st {};
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
        makeFolder(shared + "/" + uid))
        return shared + "/" + uid;
    const std::string own = top + "/.Trash-" + uid;
    return makeFolder(own) ? own : std::string();
}

std::string deletionDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32];
    ::localtime_r(&now, &local);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}
} // namespace

std::string QZTrash::homeTrash() {
    std::string data = QZUserFolders::dataHome();
    return data.empty() ? std::string() : data + "/Trash";
}

bool QZTrash::moveToTrash(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string parent = QZFileStatus::canonical(slash == std::string::npos ? "." : path.substr(0, slash + 1));
    struct stat item {};
    if (name.empty() || name == "." || name == ".." || parent.empty() || ::lstat(path.c_str(), &item) != 0)
        return false;
    const std::string absolute = (parent == "/" ? "" : parent) + "/" + name;

    std::string trash = homeTrash();
    std::string recordedPath = absolute;
    if (trash.empty() || !makeFolders(trash) || deviceOf(trash) != item.st_dev) {
        const std::string top = QZFileStatus::volumeRoot(parent);
        trash = top.empty() ? std::string() : volumeTrash(top);
        if (trash.empty())
            return false;
        recordedPath = top == "/" ? absolute.substr(1) : absolute.substr(top.size() + 1);
    }
    if (!makeFolder(trash + "/files") || !makeFolder(trash + "/info"))
        return false;

    // Reserve a free name by creating its record exclusively, then move the item under that name.
    const size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = n == 1 ? name : stem + " " + std::to_string(n) + extension;
        const std::string info = trash + "/info/" + candidate + ".trashinfo";
        int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const std::string record =
            "[Trash Info]\nPath=" + urlEncoded(recordedPath) + "\nDeletionDate=" + deletionDate() + "\n";
        bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
        written = ::close(fd) == 0 && written;
        const std::string target = trash + "/files/" + candidate;
        const int error = written ? QZFileCopier::moveNoReplace(path, target) : EIO;
        if (error == 0)
            return true;
        ::unlink(info.c_str());
        if (error != EEXIST)
            return false; // else an item without record holds the name: try the next
    }
    return false;
}
