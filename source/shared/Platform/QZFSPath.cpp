// File-system path value: normalisation, URL forms and the text algebra; no disk access here except isDirectory
// and the direct POSIX helpers.
#include "QZFSPath.h"

#include "DocumentType.h"
#include "QZString.h"
#include "QZStringUtilClean.h"
#include "QZStringUtilCompare.h"
#include "QZStringUtilEncoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using QZStringUtil::startsWith;

// True when the text ends at its first "://".
bool endsAtFirstSchemeMark(const std::string& text) {
    size_t mark = text.find("://");
    return mark != std::string::npos && mark + 3 == text.size();
}

// Drops one trailing "/"; a lone "/", a bare "scheme://" and asset-library URLs keep theirs.
std::string normalise(std::string text) {
    if (text.size() > 1 && text.back() == '/' && !endsAtFirstSchemeMark(text) && !QZFSPath::isAssetLibraryUrl(text))
        text.pop_back();
    return text;
}

} // namespace

QZFSPath::QZFSPath(std::string text) : path(normalise(std::move(text))) {}

QZFSPath::QZFSPath(const char* text) : QZFSPath(std::string(text ? text : "")) {}

QZFSPath::QZFSPath(const QZString& text) : QZFSPath(text.serialize()) {}

QZFSPath::QZFSPath(const std::wstring& text) : QZFSPath(QZStringUtil::fromWString(text)) {}

std::wstring QZFSPath::toWString() const {
    return QZStringUtil::toWString(path);
}

bool QZFSPath::isPhotosLibraryUrl() const {
    return startsWith(path, "photos://");
}
bool QZFSPath::isCameraLibraryUrl() const {
    return startsWith(path, "camera://");
}
bool QZFSPath::isFrameIOLibraryUrl() const {
    return startsWith(path, "frameio://");
}
bool QZFSPath::isBundleUrl() const {
    return startsWith(path, "bundle://");
}

bool QZFSPath::isAssetLibraryUrl(const std::string& text) {
    return startsWith(text, "camera://") || startsWith(text, "frameio://") || startsWith(text, "photos://");
}

bool QZFSPath::isAssetLibraryRoot() const {
    return path == "photos://" || path == "camera://" || path == "frameio://" || path == "mediastore://";
}

int64_t QZFSPath::getEndOfParentPosition() const {
    size_t slash = path.find_last_of('/');
    size_t mark = path.find("://");
    bool hasSlash = slash != std::string::npos;
    bool hasMark = mark != std::string::npos;
    if (!hasSlash && !hasMark)
        return -1;
    if (!hasMark)
        return static_cast<int64_t>(slash);
    // with a "://" there is always a "/"
    return static_cast<int64_t>(std::max(slash, mark + 3));
}

std::string QZFSPath::getLastPathComponent() const {
    int64_t p = getEndOfParentPosition();
    if (p < 0)
        return path;
    size_t start = static_cast<size_t>(p);
    if (start < path.size() && path[start] == '/')
        ++start;
    return path.substr(std::min(start, path.size()));
}

int64_t QZFSPath::getExtensionPosition(const std::string& text) {
    size_t dot = text.find_last_of('.');
    if (dot == std::string::npos)
        return -1;
    size_t slash = text.find_last_of('/');
    if (slash != std::string::npos && dot < slash)
        return -1;
    return static_cast<int64_t>(dot);
}

std::string QZFSPath::getExtension(const std::string& text) {
    int64_t dot = getExtensionPosition(text);
    return dot < 0 ? std::string() : text.substr(static_cast<size_t>(dot) + 1);
}

std::string QZFSPath::getFilenameNoExt() const {
    std::string name = getName();
    int64_t dot = getExtensionPosition(name);
    return dot < 0 ? name : name.substr(0, static_cast<size_t>(dot));
}

QZFSPath QZFSPath::getParent() const {
    if (isAssetLibraryUrl() || path.empty() || endsWithColonSlashSlash())
        return QZFSPath();
    int64_t p = getEndOfParentPosition();
    if (p < 0)
        return QZFSPath();
    if (p == 0 && path.size() > 1 && path[0] == '/')
        return QZFSPath("/");
    return QZFSPath(path.substr(0, static_cast<size_t>(p)));
}

bool QZFSPath::endsWithColonSlashSlash() const {
    return endsAtFirstSchemeMark(path);
}

bool QZFSPath::isPrefixedWith(const QZFSPath& other) const {
    return path.compare(0, other.path.size(), other.path) == 0;
}

bool QZFSPath::isOrIsContainedWithin(const QZFSPath& container) const {
    return path == container.path ||
           (path.size() > container.path.size() && isPrefixedWith(container) && path[container.path.size()] == '/');
}

bool QZFSPath::isOrIsContainedWithinAnyPlatform(const QZFSPath& container) const {
    if (path == container.path)
        return true;
    if (path.size() <= container.path.size() || !isPrefixedWith(container))
        return false;
    char next = path[container.path.size()];
    return next == '/' || next == '\\';
}

bool QZFSPath::isPartialFile() const {
    return startsWith(getLastPathComponent(), ".quozelpartial.") || getExtension() == "partial";
}

std::string QZFSPath::urlScheme() const {
    size_t colon = path.find(':');
    return colon == std::string::npos ? std::string() : path.substr(0, colon) + "://";
}

std::string QZFSPath::toFileURL() const {
    std::string url = "file://";
    for (char c : path) {
        if (c == ' ')
            url += "%20";
        else
            url += c;
    }
    return url;
}

QZFSPath QZFSPath::getTrueAssetLibraryURL() const {
    return isPhotosLibraryUrl() ? *this : QZFSPath();
}

std::string QZFSPath::getIdentifierFromAssetUrl() const {
    if (isCameraLibraryUrl() || isPhotosLibraryUrl())
        return getIdentifierFromPhotoURL();
    if (isFrameIOLibraryUrl())
        return path;
    return std::string();
}

std::string QZFSPath::getIdentifierFromPhotoURL() const {
    int64_t p = getEndOfParentPosition();
    if (p < 9)
        return std::string();
    return path.substr(9, static_cast<size_t>(p) - 9);
}

QZFSPath QZFSPath::getBasePhotoLibraryURL() const {
    if (!isPhotosLibraryUrl())
        return *this;
    return QZFSPath("photos://" + getIdentifierFromPhotoURL() + "/");
}

QZFSPath QZFSPath::bundleFilePath() const {
    QZFSPath parent = getParent();
    if (parent.path.size() <= 9)
        return QZFSPath();
    return QZFSPath(parent.path.substr(9));
}

bool QZFSPath::isInDirectorySkipList() const {
    static const std::set<std::string> names = {"$recycle.bin"};
    static const std::set<std::string> extensions = {
        "photoslibrary", "photolibrary", "aplibrary", "migratedaplibrary", "migratedphotolibrary", "bundle",
        "framework",     "app",          "plugin"};
    return names.count(QZStringUtil::transformToLowerCase(path)) > 0 ||
           extensions.count(QZStringUtil::transformToLowerCase(getExtension())) > 0;
}

bool QZFSPath::isInFileSkipList() const {
    if (!startsWith(path, "~$"))
        return false;
    QZImage::eDocumentType type = QZImage::DocumentType::fromExtension(getExtension());
    return type == QZImage::eDocumentType::Word || type == QZImage::eDocumentType::Excel ||
           type == QZImage::eDocumentType::PowerPoint;
}

bool QZFSPath::compareNoCaseStrings(const std::string& a, const std::string& b) {
    return a.size() == b.size() && QZStringUtil::transformToLowerCase(a) == QZStringUtil::transformToLowerCase(b);
}

bool QZFSPath::compareNoCaseFullPath(const QZFSPath& a, const QZFSPath& b) {
    return compareNoCaseStrings(a.path, b.path);
}

bool QZFSPath::compareNoCaseNameOnly(const QZFSPath& a, const QZFSPath& b) {
    return compareNoCaseStrings(a.getName(), b.getName());
}

QZFSPath QZFSPath::append(const std::string& component) const {
    if (component.empty())
        return *this;
    if (isAssetLibraryUrl(component))
        return QZFSPath(component);
    std::string part = component;
    if (part.front() == '/')
        part.erase(0, 1);
    if (!part.empty() && part.back() == '/')
        part.pop_back();
    if (part.empty())
        return *this;
    if (path.empty())
        return QZFSPath(part);
    bool noSeparator = path == "/" || endsWithColonSlashSlash() || path.back() == '/';
    return QZFSPath(noSeparator ? path + part : path + "/" + part);
}

QZFSPath QZFSPath::append(const QZString& component) const {
    return append(component.serialize());
}

void QZFSPath::setName(const std::string& name) {
    *this = getParent().append(name);
}

void QZFSPath::setFilenameNoExt(const std::string& text) {
    bool hadExtension = getExtensionPosition(path) >= 0;
    std::string extension = getExtension();
    QZFSPath renamed = getParent().append(text);
    if (hadExtension)
        renamed.path += "." + extension;
    *this = renamed;
}

void QZFSPath::setExtension(const std::string& extension, QZSetExtensionMode mode) {
    std::string suffix = extension;
    if (!suffix.empty() && suffix.front() != '.')
        suffix.insert(0, 1, '.');
    suffix = QZStringUtil::transformToLowerCase(suffix);
    int64_t dot = getExtensionPosition(path);
    if (dot < 0) {
        path += suffix;
    } else if (mode == QZSetExtensionMode::AppendIfDifferent) {
        std::string current = QZStringUtil::transformToLowerCase(getExtension());
        current.insert(0, 1, '.');
        if (suffix != current)
            path += suffix;
    } else if (mode == QZSetExtensionMode::Replace) {
        path = path.substr(0, static_cast<size_t>(dot)) + suffix;
    }
}

std::string QZFSPath::normalizePathSeparators(const std::string& text) {
    if (text.empty() || text.front() != '\\')
        return text;
    std::string converted = text;
    std::replace(converted.begin(), converted.end(), '\\', '/');
    return converted;
}

bool QZFSPath::isDirectory() const {
    if (isAssetLibraryRoot())
        return true;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint64_t QZFSPath::getFileSize() const {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

bool QZFSPath::deleteFileDirect(bool mustExist) const {
    if (::unlink(path.c_str()) == 0)
        return true;
    return errno == ENOENT && !mustExist;
}

bool QZFSPath::renameDirect(const QZFSPath& destination, bool replace) const {
    if (!replace && ::access(destination.path.c_str(), F_OK) == 0)
        return false;
    return std::rename(path.c_str(), destination.path.c_str()) == 0;
}
