// Folder entries through opendir and readdir, with statx relative to the folder.
#include "QZDirectoryReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

bool QZDirectoryReader::read(const std::string& folder, bool withStatus,
                             const std::function<bool(const Entry&)>& visit) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    const int fd = ::dirfd(dir);
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        Entry entry{name, item->d_type == DT_DIR, item->d_type == DT_LNK, std::nullopt};
        if (item->d_type == DT_UNKNOWN) {
            struct stat own {};
            entry.isLink = ::fstatat(fd, item->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
        }
        const bool kindUnknown = item->d_type == DT_UNKNOWN || item->d_type == DT_LNK;
        if (withStatus || kindUnknown) {
            entry.status = QZFileStatus::readAt(fd, item->d_name);
            if (kindUnknown)
                entry.isFolder = entry.status && entry.status->isFolder;
        }
        if (!visit(entry))
            break;
    }
    ::closedir(dir);
    return true;
}
