// The trace log's file operations over the platform service and the path type.
#include "FileSystem.h"

#include "QZPlatformBase.h"

#include <list>

namespace FileSystem {

std::vector<directory_entry> directory_iterator(const QZFSPath& folder) {
    std::vector<directory_entry> entries;
    Platform::QZPlatformBase* platform = Platform::get();
    if (!platform)
        return entries;
    std::list<Platform::QZFileInfo> files;
    platform->getFilesInDir(folder, files, 0, true, nullptr);
    entries.reserve(files.size());
    for (Platform::QZFileInfo& file : files)
        entries.emplace_back(std::move(file.path));
    return entries;
}

uint64_t file_size(const QZFSPath& path) {
    return path.getFileSize();
}

bool remove(const QZFSPath& path) {
    return path.deleteFileDirect(true);
}

void rename(const QZFSPath& from, const QZFSPath& to, std::error_code& error) {
    if (from.renameDirect(to, true))
        error = std::error_code(0, std::system_category());
    else
        error = std::error_code(1, std::generic_category());
}

} // namespace FileSystem
