// Folder listings of the Apple platform base.
#include "QZPlatformBase_Apple.h"

#include "QZDirectoryReader.h"

namespace Platform {

namespace {
// Folders that are applications or plug-ins rather than folders of the user's.
bool isSkippableBundle(const std::string& name) {
    static const char* const extensions[] = {"app", "bundle", "framework", "plugin", "kext"};
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    const std::string extension = name.substr(dot + 1);
    for (const char* skipped : extensions)
        if (extension == skipped)
            return true;
    return false;
}
} // namespace

void QZPlatformBase_Apple::getFilesInDir(const QZFSPath& folder, std::list<QZFileInfo>& files, unsigned maxCount,
                                         bool skipDotNames, const volatile bool* cancel) {
    if (folder.path.rfind("photos://", 0) == 0)
        return; // no photo library on this platform: the list stays as it is
    getFilesInDir(folder, files, maxCount, skipDotNames, true, cancel);
}

void QZPlatformBase_Apple::getFilesInDir(const QZFSPath& folder, std::list<QZFileInfo>& files, unsigned maxCount,
                                         bool skipDotNames, bool skipBundles, const volatile bool* cancel) {
    unsigned listed = 0;
    QZDirectoryReader::read(folder.path, true, [&](const QZDirectoryReader::Entry& entry) {
        if (cancel && *cancel)
            return false;
        if (skipDotNames && entry.name.front() == '.')
            return true;
        QZFileInfo info{folder.append(entry.name), entry.name, entry.isFolder, {}, {}, {}};
        if (entry.isFolder) {
            if (skipBundles && isSkippableBundle(entry.name))
                return true;
        } else if (entry.status) {
            info.size = entry.status->size;
            if (entry.status->born)
                info.created = QZDateTime::fromUnixEpochMS(*entry.status->born * 1000, 0);
            info.modified = QZDateTime::fromUnixEpochMS(entry.status->modified * 1000, 0);
        }
        files.push_back(std::move(info));
        ++listed;
        return maxCount == 0 || listed < maxCount;
    });
}

} // namespace Platform
