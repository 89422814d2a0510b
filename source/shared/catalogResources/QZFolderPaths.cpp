// QZFolder: where a folder lies on this device, how a new folder is placed, and the device-neutral, display,
// virtual and best-effort forms of its place.
#include "QZFolder.h"

#include "QZCatalog.h"
#include "QZInstrumentationFolder.h"
#include "QZPlatformBase.h"

#include <set>
#include <vector>

namespace {

// Whether `name` can be appended to a directory as one component that stays inside it.
bool isSingleComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// `path` with `name` appended; empty when `path` is empty or `name` is no single component.
QZFSPath appendComponent(const QZFSPath& path, const std::string& name) {
    if (path.empty() || !isSingleComponent(name))
        return QZFSPath();
    return path.append(name);
}

// The path itself when nothing exists there, else the first free path with "-1", "-2", ... appended to its name.
QZFSPath uniquePathViaNumericSuffix(const QZFSPath& path) {
    if (path.empty() || !path.exists())
        return path;
    const QZFSPath parent = path.getParent();
    const std::string name = path.getName();
    for (unsigned n = 1; n < 100000; ++n) {
        std::string suffix = std::to_string(n);
        suffix.insert(suffix.begin(), '-');
        std::string candidate = name;
        if (candidate.size() + suffix.size() > QZFolder::kMaxDirectoryNameBytes)
            candidate = QZFolder::directoryName(candidate.substr(0, QZFolder::kMaxDirectoryNameBytes - suffix.size()));
        const QZFSPath unique = appendComponent(parent, candidate + suffix);
        if (!unique.empty() && !unique.exists())
            return unique;
    }
    return QZFSPath();
}

} // namespace

std::string QZFolder::directoryName(const std::string& name) {
    Platform::QZPlatformBase* platform = Platform::get();
    std::string escaped = platform ? platform->escapeForeignFileName(name) : name;
    std::string safe;
    safe.reserve(escaped.size());
    for (char c : escaped) {
        if (c == '\0')
            safe += "%00";
        else
            safe += c == '/' ? ':' : c;
    }
    if (safe.size() > kMaxDirectoryNameBytes) {
        size_t cut = kMaxDirectoryNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80)
            --cut;
        safe.resize(cut);
    }
    return isSingleComponent(safe) ? safe : std::string();
}

QZFSPath QZFolder::getLocalPath() const {
    const std::string localName = getLocalName().serialize();
    if (localName.empty())
        return QZFSPath();
    if (!getLocalRootOrTemporaryPath().empty())
        return getLocalRootOrTemporaryPath();
    if (getParentFolderHash().empty())
        return QZFSPath();
    return appendComponent(getCatalog()->getPathForFolder(getParentFolderHash()), localName);
}

QZFSPath QZFolder::nominalPath() const {
    const std::string name = directoryName(getName().serialize());
    if (!getParentFolderHash().empty())
        return appendComponent(getCatalog()->getPathForFolder(getParentFolderHash()), name);
    const QZFSPath& current = getLocalRootOrTemporaryPath();
    if (current.empty())
        return uniquePathViaNumericSuffix(nominalRootFolderPath());
    const QZFSPath candidate = appendComponent(current.getParent(), name);
    if (candidate.empty())
        return QZFSPath();
    Platform::QZPlatformBase* platform = Platform::get();
    if (platform && platform->normalizeAndLowerCase(candidate.path) == platform->normalizeAndLowerCase(current.path))
        return candidate;
    return uniquePathViaNumericSuffix(candidate);
}

QZFSPath QZFolder::nominalRootFolderPath(QZCatalog* catalog, QZDeviceId device, QZFolderType type,
                                         const QZString& name) {
    const std::string escaped = directoryName(name.translate());
    const QZFSPath pictures = catalog->getPicturesDirectory();
    const bool special = device == QZDeviceId::Empty || device == QZDeviceId::Cloud || device == QZDeviceId::BootStrap;
    const auto value = static_cast<uint32_t>(type);
    if (!special && value <= 18 && (0x702F9u >> value & 1) != 0) {
        const std::string deviceName = directoryName(catalog->getDeviceOrDeletedDisplayName(device, 8).translate());
        const QZFSPath deviceDir = appendComponent(pictures, deviceName);
        if (!deviceDir.empty() && deviceDir.ensureExists())
            return appendComponent(deviceDir, escaped);
    }
    return appendComponent(pictures, escaped);
}

QZFSPath QZFolder::nominalRootFolderPath() const {
    return nominalRootFolderPath(getCatalog(), getImportDevice(), getFolderTypeValue(), getName());
}

bool QZFolder::populatePath(bool requireParentDirectory) {
    if (populateSuppressed_)
        return false;
    bool changed = false;
    QZFSPath path = nominalPath();
    if (!path.empty()) {
        if (!path.exists()) {
            QZInstrumentation::Folder::Populate(path.path, "Not exist");
            if (ensureLocalPath(path, requireParentDirectory))
                changed = setLocalName(QZString(path.getName()));
        } else if (!getCatalog()->isFolderLocalRootOrTemporaryPath(path)) {
            QZInstrumentation::Folder::Populate(path.path, "Exist empty");
            if (ensureLocalPath(path, false))
                changed = setLocalName(QZString(path.getName()));
        } else {
            QZInstrumentation::Folder::Populate(path.path, "Exist - give unique suffix");
            path = uniquePathViaNumericSuffix(path);
            if (!path.empty() && ensureLocalPath(path, false)) {
                changed = setLocalRootOrTemporaryPath(path);
                changed = setLocalName(QZString(path.getName())) || changed;
                changed = setFSPathChanged(true) || changed;
            }
        }
    }
    return changed;
}

bool QZFolder::ensureLocalPath(const QZFSPath& path, bool requireParentDirectory) const {
    if (path.exists())
        return true;
    std::shared_ptr<const QZFolder> holder = getParentFolderRecord();
    const QZFolder* current = holder && !holder->getIsMissing() ? holder.get() : this;
    std::set<QZHash> visited;
    while (true) {
        if (current->getIsMissing())
            return false;
        if (current->getParentFolderHash().empty())
            break;
        if (!visited.insert(current->getUniqueHash()).second)
            return false;
        holder = current->getParentFolderRecord();
        if (!holder)
            return false;
        current = holder.get();
    }
    if (requireParentDirectory && !path.getParent().exists())
        return false;
    return path.ensureExists();
}

QZFSPath QZFolder::getDataPath() const {
    const QZFSPath local = getLocalPath();
    return local.empty() ? QZFSPath() : local.append(".QuozelData");
}

std::string QZFolder::getDeviceNeutralPath() const {
    std::string text;
    std::set<QZHash> visited;
    std::shared_ptr<const QZFolder> holder;
    const QZFolder* current = this;
    while (current && visited.insert(current->getUniqueHash()).second) {
        if (current->getParentFolderHash().empty())
            return current->getUniqueHash().toString(false) + "~\\" + text;
        const std::string name = current->getName().serialize();
        text = text.empty() ? name : name + "\\" + text;
        holder = current->getParentFolderRecord();
        current = holder.get();
    }
    return text;
}

std::string QZFolder::getVirtualRelativePath() const {
    return getVirtualRelativePath(getCatalog(), getUniqueHash());
}

std::string QZFolder::getVirtualRelativePath(QZCatalog* catalog, const QZHash& folderHash) {
    std::string text;
    std::set<QZHash> visited;
    QZHash hash = folderHash;
    while (!hash.empty()) {
        const std::shared_ptr<const QZFolder> folder = loadFolder(catalog, hash);
        if (!folder)
            break;
        if (!visited.insert(hash).second || folder->getParentFolderHash() == hash)
            return std::string();
        const std::string name = folder->getName().serialize();
        text = text.empty() ? name : name + "/" + text;
        hash = folder->getParentFolderHash();
    }
    return text;
}

std::string QZFolder::getBestEffortName() const {
    std::string name = getLocalName().serialize();
    if (name.empty())
        name = getName().serialize();
    return name.empty() ? "<name-error>" : name;
}

QZFSPath QZFolder::getBestEffortPath(QZFSPath& basePath, QZHash& baseHash) const {
    std::shared_ptr<const QZFolder> current = getParentFolderRecord();
    if (!current) {
        if (!getLocalRootOrTemporaryPath().empty())
            return getLocalRootOrTemporaryPath();
        return QZFSPath("<unknown-root>").append(getBestEffortName());
    }
    std::vector<std::shared_ptr<const QZFolder>> collected;
    collected.reserve(8);
    std::set<QZHash> visited{getUniqueHash()};
    bool based = false;
    while (current) {
        if (!current->getLocalRootOrTemporaryPath().empty()) {
            basePath = current->getLocalRootOrTemporaryPath();
            baseHash = current->getUniqueHash();
            based = true;
            break;
        }
        const bool unnamed = current->getLocalName().empty() && current->getName().empty();
        const QZHash& parentHash = current->getParentFolderHash();
        if (unnamed || parentHash.empty() || parentHash == current->getUniqueHash() ||
            !visited.insert(current->getUniqueHash()).second)
            break;
        std::shared_ptr<const QZFolder> parent = current->getParentFolderRecord();
        if (!parent)
            break;
        collected.push_back(current);
        current = std::move(parent);
    }
    QZFSPath path = based ? basePath : QZFSPath("<unknown>");
    for (auto it = collected.rbegin(); it != collected.rend(); ++it) {
        const std::string name = directoryName((*it)->getBestEffortName());
        path = path.append(name.empty() ? std::string("<name-error>") : name);
    }
    return path.append(getBestEffortName());
}

void QZFolder::traceBestEffortPath(const char* label) const {
    if (!QZInstrumentation::Folder::IsTraceEnabledBestEffortPath())
        return;
    QZFSPath basePath;
    QZHash baseHash;
    const QZFSPath path = getBestEffortPath(basePath, baseHash);
    QZInstrumentation::Folder::BestEffortPath(path.path, InternedStringParam(StringParam(label)), path.exists() ? 1 : 0,
                                              baseHash, basePath.path);
}

std::string getDeviceNeutralPathFromLocalPath(QZCatalog* catalog, QZFSPath path) {
    const std::shared_ptr<const QZFolder> root = catalog->getRootFolderForPath(path);
    if (!root)
        return std::string();
    std::string rest = path.path;
    const std::string rootPath = root->getLocalPath().path;
    if (!rootPath.empty() && rest.compare(0, rootPath.size(), rootPath) == 0)
        rest.erase(0, rootPath.size());
    for (char& c : rest)
        if (c == '/')
            c = '\\';
    return root->getUniqueHash().toString(false) + "~" + rest;
}

std::string getDisplayPathFromDeviceNeutralPath(QZCatalog* catalog, std::string neutralPath) {
    const size_t tilde = neutralPath.find('~');
    if (tilde == std::string::npos || neutralPath.find('~', tilde + 1) != std::string::npos)
        return std::string();
    const std::string first = neutralPath.substr(0, tilde);
    const std::shared_ptr<const QZFolder> root = QZFolder::loadFolder(catalog, QZHash::fromHashString(first, false));
    const std::string shown = root ? root->getName().serialize() : first;
    return "[" + shown + "] " + neutralPath.substr(tilde + 1);
}
