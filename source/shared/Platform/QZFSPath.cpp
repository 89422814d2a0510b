// File-system path value: text operations and the plain file operations on POSIX.
#include "QZFSPath.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

QZFSPath QZFSPath::append(const std::string& component) const {
    if (path.empty())
        return QZFSPath(component);
    if (component.empty())
        return *this;
    bool slashHere = path.back() == '/';
    bool slashThere = component.front() == '/';
    if (slashHere && slashThere)
        return QZFSPath(path + component.substr(1));
    if (slashHere || slashThere)
        return QZFSPath(path + component);
    return QZFSPath(path + "/" + component);
}

std::string QZFSPath::toCondensedString() const {
    size_t last = path.find_last_of('/');
    if (last == std::string::npos || last == 0)
        return path;
    size_t previous = path.find_last_of('/', last - 1);
    if (previous == std::string::npos || previous == 0)
        return path;
    return ".../" + path.substr(previous + 1);
}

std::string QZFSPath::getName() const {
    size_t last = path.find_last_of('/');
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::string QZFSPath::getFilenameNoExt() const {
    std::string name = getName();
    size_t dot = name.find_last_of('.');
    return (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
}

uint64_t QZFSPath::getFileSize() const {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

bool QZFSPath::deleteFile(bool mustExist) const {
    if (::unlink(path.c_str()) == 0)
        return true;
    return errno == ENOENT && !mustExist;
}

bool QZFSPath::renameTo(const QZFSPath& destination, bool replace) const {
    if (!replace && ::access(destination.path.c_str(), F_OK) == 0)
        return false;
    return std::rename(path.c_str(), destination.path.c_str()) == 0;
}

bool QZFSPath::isPrefixedWith(const QZFSPath& other) const {
    return path.compare(0, other.path.size(), other.path) == 0;
}
