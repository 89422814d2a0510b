// QZFolder: type predicates, record behaviour, copies and the walks up the folder tree.
#include "QZFolder.h"

#include "QZCatalog.h"
#include "QZInstrumentationFolder.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace {

bool isSpecialDevice(QZDeviceId device) {
    return device == QZDeviceId::BootStrap || device == QZDeviceId::Cloud || device == QZDeviceId::Empty;
}

bool typeInMask(QZFolderType type, uint32_t mask) {
    const auto value = static_cast<uint32_t>(type);
    return value < 19 && (mask >> value & 1) != 0;
}

bool isUserSystemFolder(QZFolderType type) {
    return type == QZFolderType::Pictures || type == QZFolderType::Videos || type == QZFolderType::Desktop;
}

} // namespace

bool QZFolder::isMediaLibraryFolder(QZDeviceId device, QZFolderType type) {
    return static_cast<uint32_t>(type) >= 19 || isSpecialDevice(device) || typeInMask(type, 0xFD06);
}

bool QZFolder::canBeDeviceFolder(QZDeviceId device, QZFolderType type) {
    return !isSpecialDevice(device) && typeInMask(type, 0x40701);
}

bool QZFolder::folderSupportsMovingInLocalFileSystem(QZDeviceId local, QZDeviceId folderDevice, QZFolderType type,
                                                     bool) {
    if (folderDevice == QZDeviceId::Empty || folderDevice == QZDeviceId::Cloud)
        return true;
    return !(folderDevice == local && folderDevice != QZDeviceId::BootStrap && isUserSystemFolder(type));
}

bool QZFolder::supportsDeleteOnLocalDevice() const {
    return supportsMovingInLocalFileSystem();
}

bool QZFolder::supportsMovingInLocalFileSystem() const {
    return folderSupportsMovingInLocalFileSystem(getCatalog()->getLocalDeviceId(), getImportDevice(),
                                                 getFolderTypeValue(), false);
}

bool QZFolder::supportsMovingInQuozelTree() const {
    return !isUserSystemFolder(getFolderTypeValue());
}

QZDBError QZFolder::mergeConflict(bool, const QZPersistableObject* stored, MergeResult& result, bool& changed) {
    const auto* storedFolder = dynamic_cast<const QZFolder*>(stored);
    if (!storedFolder || storedFolder->getParentFolderHash() == getParentFolderHash())
        return QZDBError::NoError;
    const std::shared_ptr<const QZFolder> newParent = loadFolder(getCatalog(), getParentFolderHash());
    if (!newParent || !newParent->isOrIsChildOf(getUniqueHash()))
        return QZDBError::NoError;
    if (const std::shared_ptr<const QZFolder> storedParent =
            loadFolder(getCatalog(), storedFolder->getParentFolderHash()))
        QZInstrumentation::Folder::ResetFolderMove(storedParent->getName().serialize(), getName().serialize(),
                                                   newParent->getName().serialize());
    if (result == 0)
        result = 1;
    QZFolder_Base::getParentFolder().setHash(storedFolder->getParentFolderHash());
    changed = true;
    return QZDBError::NoError;
}

uint32_t QZFolder::getStealIncrement(bool) const {
    const bool moved = isFieldModified(kParentFolderIndex);
    return moved && !getIsSystemInitiatedUpdate() ? 10 : 1;
}

std::string QZFolder::toString() const {
    QZFSPath basePath;
    QZHash baseHash;
    return getBestEffortPath(basePath, baseHash).path + " Parent:" + getParentFolderHash().toString(false) + " " +
           QZResource::toString();
}

std::shared_ptr<QZFolder> QZFolder::cloneFolder(bool) const {
    auto copy = std::make_shared<QZFolder>(*this);
    copy->setModifiedFields({});
    return copy;
}

uint32_t QZFolder::getDirectChildMedia() const {
    return getCatalog()->getChildMediaCountForFolder(getUniqueHash());
}

uint32_t QZFolder::getDirectExcludingRejectedChildMedia() const {
    return getCatalog()->getExcludingRejectedChildMediaCountForFolder(getUniqueHash());
}

uint32_t QZFolder::getRecursiveChildMedia(uint32_t limit) const {
    return getCatalog()->getRecursiveChildMediaCountForFolder(getUniqueHash(), limit);
}

uint32_t QZFolder::getRecursiveExcludingRejectedChildMedia(uint32_t limit) const {
    return getCatalog()->getRecursiveExcludingRejectedChildMediaCountForFolder(getUniqueHash(), limit);
}

uint32_t QZFolder::getDirectChildContainers() const {
    return getCatalog()->getChildFolderCount(getUniqueHash());
}

std::pair<QZDateTime, QZDateTime> QZFolder::getDateRangeForChildMedia() const {
    return getCatalog()->getDateRangeForFolder(getUniqueHash());
}

std::pair<QZDateTime, QZDateTime> QZFolder::getRecursiveDateRangeForChildMedia() const {
    const auto [start, unused, end] = getCatalog()->getRecursiveDateRangeForFolder(getUniqueHash());
    return {start, end};
}

std::vector<std::shared_ptr<const QZFolder>> QZFolder::getDirectSubfolders() const {
    return getCatalog()->getChildFolders(getUniqueHash());
}

std::vector<std::shared_ptr<const QZFolder>> QZFolder::getChildContainers(bool nonEmptyOnly, bool sortByDate) const {
    std::vector<std::shared_ptr<const QZFolder>> children = getDirectSubfolders();
    if (nonEmptyOnly)
        std::erase_if(children, [](const auto& child) { return child->getRecursiveChildMedia(0) == 0; });
    if (sortByDate) {
        std::vector<std::pair<QZDateTime, std::shared_ptr<const QZFolder>>> dated;
        for (auto& child : children)
            dated.emplace_back(child->getRecursiveChildMediaStartDateTime(), std::move(child));
        std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        children.clear();
        for (auto& [date, child] : dated)
            children.push_back(std::move(child));
    }
    return children;
}

std::vector<std::shared_ptr<QZFolder>> QZFolder::getChildContainersSlowly(bool nonEmptyOnly, bool sortByDate) const {
    std::vector<std::shared_ptr<QZFolder>> copies;
    for (const auto& child : getChildContainers(nonEmptyOnly, sortByDate))
        copies.push_back(child->cloneFolder());
    return copies;
}

std::vector<uint32_t> QZFolder::getChildContainerIds(bool nonEmptyOnly, bool sortByDate) const {
    std::vector<uint32_t> ids;
    for (const auto& child : getChildContainers(nonEmptyOnly, sortByDate))
        ids.push_back(child->getId());
    return ids;
}

std::shared_ptr<const QZFolder> QZFolder::loadFolder(QZCatalog* catalog, const QZHash& hash) {
    if (!catalog || hash.empty())
        return nullptr;
    return std::dynamic_pointer_cast<const QZFolder>(catalog->getResourceByHash(QZFolder::Type, hash));
}

std::shared_ptr<const QZFolder> QZFolder::getParentFolderRecord() const {
    return loadFolder(getCatalog(), getParentFolderHash());
}

std::shared_ptr<const QZFolder> QZFolder::getRootFolder(const std::shared_ptr<const QZFolder>& folder) {
    std::set<QZHash> visited;
    std::shared_ptr<const QZFolder> current = folder;
    while (current) {
        const QZHash& parent = current->getParentFolderHash();
        if (parent.empty())
            return current;
        if (!visited.insert(current->getUniqueHash()).second)
            return nullptr;
        current = loadFolder(current->getCatalog(), parent);
    }
    return nullptr;
}

QZHash QZFolder::getRootFolderHash(const QZFolder* folder) {
    if (!folder)
        return QZHash();
    if (folder->getParentFolderHash().empty())
        return folder->getUniqueHash();
    const std::shared_ptr<const QZFolder> root = getRootFolder(folder->getParentFolderRecord());
    return root ? root->getUniqueHash() : QZHash();
}

std::shared_ptr<QZFolder> QZFolder::getSubFolder(const std::string& name, bool ignoreCase) const {
    return getCatalog()->findChildFolderByName(getUniqueHash(), name, ignoreCase);
}

std::shared_ptr<QZFolder> QZFolder::getOrCreateSubFolder(const std::string& name, bool setLocalName, const QZHash& hash,
                                                         bool ignoreCase, QZFolderType type) const {
    std::shared_ptr<QZFolder> folder = getSubFolder(name, ignoreCase);
    QZInstrumentation::Folder::GetOrCreateSubFolder(name, setLocalName ? 1 : 0, folder ? 1 : 0, hash);
    if (folder)
        return folder;
    folder = std::make_shared<QZFolder>(getCatalog());
    if (!hash.empty())
        folder->setUniqueHash(hash);
    folder->setName(QZString(name));
    if (setLocalName)
        folder->setLocalName(QZString(name));
    folder->QZFolder_Base::getParentFolder().setHash(getUniqueHash());
    folder->setFolderType(static_cast<uint32_t>(type));
    if (folder->persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false) != QZDBError::NoError)
        return nullptr;
    return folder;
}

namespace {

// Calls `visit` on `start` and each ancestor until it returns true (then true) or the chain ends at a root, at a
// parent that cannot be loaded or at a folder already visited (then false).
template <class Visit> bool anyUpward(const QZFolder& start, Visit visit) {
    std::set<QZHash> visited;
    std::shared_ptr<const QZFolder> holder;
    const QZFolder* current = &start;
    while (current) {
        if (!visited.insert(current->getUniqueHash()).second)
            return false;
        if (visit(*current))
            return true;
        holder = current->getParentFolderRecord();
        current = holder.get();
    }
    return false;
}

} // namespace

bool QZFolder::isOrIsChildOf(const QZHash& hash) const {
    return anyUpward(*this, [&](const QZFolder& f) { return f.getUniqueHash() == hash; });
}

bool QZFolder::isOrContainedInFolderType(QZFolderType type) const {
    return anyUpward(*this, [&](const QZFolder& f) { return f.getFolderTypeValue() == type; });
}

bool QZFolder::areAnyParentsPrivate() const {
    return anyUpward(*this, [&](const QZFolder& f) { return &f != this && f.getIsPrivate(); });
}
