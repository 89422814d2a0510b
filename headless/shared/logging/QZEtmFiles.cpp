// Naming and moving aside the trace files of a session.
#include "QZEtmFiles.h"

#include "FileSystem.h"
#include "QZHash.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <set>
#include <unistd.h>

namespace {

bool hasEtmExtension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    return dot != std::string::npos && name.compare(dot + 1, std::string::npos, "etm") == 0;
}

// Renames without replacing an existing file.
bool renameNoReplace(const QZFSPath& from, const QZFSPath& to) {
    if (::renameat2(AT_FDCWD, from.path.c_str(), AT_FDCWD, to.path.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return from.renameDirect(to, false); // a file system without the flag
}

// 40 hex digits of a new hash; random digits when the platform can make no hash.
std::string freshHashText() {
    try {
        if (std::string text = QZHash::generated().toString(false); !text.empty())
            return text;
    } catch (...) {
    }
    std::random_device random;
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "0123456789abcdef"[random() & 15];
    return text;
}

} // namespace

QZEtmFiles::QZEtmFiles(QZFSPath directory, const std::string& sessionText)
    : directory_(std::move(directory)), prefix_("quoz." + sessionText + ".") {}

bool QZEtmFiles::isLegacyName(const std::string& fileName) {
    return fileName.size() == 24 && fileName.rfind("quoz.2", 0) == 0;
}

QZFSPath QZEtmFiles::freshPath() const {
    return directory_.append(prefix_ + freshHashText() + ".etm");
}

QZEtmFiles::Plan QZEtmFiles::moveAside(const std::string& openingTime) const {
    std::set<std::string> legacy, others;
    for (const FileSystem::directory_entry& entry : FileSystem::directory_iterator(directory_)) {
        const std::string name = entry.path().getName();
        if (hasEtmExtension(name))
            (isLegacyName(name) ? legacy : others).insert(entry.path().path);
    }

    QZFSPath previousPath = previous();
    if (others.count(previousPath.path)) {
        QZFSPath archive = directory_.append(prefix_ + "archive" + openingTime + ".etm");
        bool archived = renameNoReplace(previousPath, archive);
        if (!archived) {
            archive = directory_.append(prefix_ + "archive" + openingTime + "." + freshHashText() + ".etm");
            archived = renameNoReplace(previousPath, archive);
        }
        if (archived) {
            others.erase(previousPath.path);
            others.insert(archive.path);
        } else {
            previousPath = freshPath();
        }
    }

    Plan plan{current(), {}};
    if (others.count(plan.newFile.path)) {
        if (renameNoReplace(plan.newFile, previousPath) && ::access(plan.newFile.path.c_str(), F_OK) != 0) {
            others.erase(plan.newFile.path);
            others.insert(previousPath.path);
        } else {
            plan.newFile = freshPath();
        }
    }
    for (const std::string& path : legacy)
        plan.budgetQueue.emplace_back(path);
    for (const std::string& path : others)
        plan.budgetQueue.emplace_back(path);
    return plan;
}
