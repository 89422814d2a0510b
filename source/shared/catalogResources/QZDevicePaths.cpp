// QZDevicePaths: collecting a device's paths and their binary JSON form.
#include "QZDevicePaths.h"

#include "QZCatalog.h"
#include "QZFolder.h"
#include "QZPlatformBase.h"

#include <set>

namespace {

enum Key : uint16_t {
    kFolders = 0,
    kVolumes = 1,
    kInternalDir = 2,
    kPicturesDir = 3,
    kHash = 4,
    kLocalName = 5,
    kPath = 6,
    kName = 7,
    kTotal = 8,
    kAvailable = 9,
    kAlUrl = 10,
    kRootVolume = 11,
    kInRoR = 12,
    kNetworkPath = 13,
    kPicturesVolumeRoot = 14,
    kCatalogPath = 15,
};

// Text of a string element; "" for any other element (an empty string is written as a null element).
std::string text(const QZBJsonElement& element) {
    return element.type() == BJsonType::String ? element.asString() : std::string();
}

// Steps past the element at `it`, a container with everything in it.
void skip(QZBJsonCheckedIterator& it) {
    if ((*it).isContainerStart())
        it = it.extent();
    ++it;
}

// Calls `member(element)` for each member of the object at `it` and leaves `it` past its end marker. Members
// that are containers are skipped whole after `member` saw their head.
template <class Member> void readObject(QZBJsonCheckedIterator& it, Member member) {
    if ((*it).type() != BJsonType::Object) {
        skip(it);
        return;
    }
    ++it;
    while (!it.atEnd() && !(*it).isEnd()) {
        member(*it);
        skip(it);
    }
    if (!it.atEnd())
        ++it;
}

// Calls `entry(it)` for each element of the array at `it` (which must step past it) and leaves `it` past the
// array's end marker.
template <class Entry> void readArray(QZBJsonCheckedIterator& it, Entry entry) {
    if ((*it).type() != BJsonType::Array) {
        skip(it);
        return;
    }
    ++it;
    while (!it.atEnd() && !(*it).isEnd())
        entry(it);
    if (!it.atEnd())
        ++it;
}

QZDevicePaths::FolderData folderData(QZCatalog* catalog, const QZFolder& folder, const QZFSPath& pictures) {
    QZDevicePaths::FolderData data;
    data.hash = folder.getUniqueHash();
    data.name = folder.getName().serialize();
    data.localName = folder.getLocalName().serialize();
    data.path = catalog->encodePath(folder.getLocalRootOrTemporaryPath());
    data.alUrl = folder.getALURL().path;
    const QZFSPath local = folder.getLocalPath();
    data.rootVolume = local.empty() ? std::string() : local.getVolumeRoot().path;
    data.inRoR =
        !folder.getLocalRootOrTemporaryPath().empty() && folder.getLocalRootOrTemporaryPath().getParent() == pictures;
    data.networkPath = !local.empty() && local.isNetworkPath();
    return data;
}

} // namespace

QZDevicePaths::QZDevicePaths(QZCatalog* catalog) {
    updateFromCatalog(catalog);
}

QZDevicePaths::QZDevicePaths(const QZBJson& doc) {
    const std::span<const uint8_t> bytes = doc.bytes();
    if (bytes.empty())
        return;
    const uint8_t* end = bytes.data() + bytes.size();
    QZBJsonCheckedIterator it(bytes.data(), end);
    while (!it.atEnd()) {
        const QZBJsonElement element = *it;
        switch (element.key()) {
        case kFolders:
            readArray(it, [&](QZBJsonCheckedIterator& at) {
                FolderData data;
                readObject(at, [&](const QZBJsonElement& m) {
                    switch (m.key()) {
                    case kHash:
                        data.hash = m.type() == BJsonType::Hash ? m.asHash() : QZHash();
                        break;
                    case kName:
                        data.name = text(m);
                        break;
                    case kLocalName:
                        data.localName = text(m);
                        break;
                    case kPath:
                        data.path = text(m);
                        break;
                    case kAlUrl:
                        data.alUrl = text(m);
                        break;
                    case kRootVolume:
                        data.rootVolume = text(m);
                        break;
                    case kInRoR:
                        data.inRoR = m.asBool();
                        break;
                    case kNetworkPath:
                        data.networkPath = m.asBool();
                        break;
                    default:
                        break;
                    }
                });
                folders.push_back(std::move(data));
            });
            break;
        case kVolumes:
            readArray(it, [&](QZBJsonCheckedIterator& at) {
                std::string path;
                uint64_t total = 0;
                uint64_t available = 0;
                readObject(at, [&](const QZBJsonElement& m) {
                    if (m.key() == kPath)
                        path = text(m);
                    else if (m.key() == kTotal)
                        total = m.asUint64();
                    else if (m.key() == kAvailable)
                        available = m.asUint64();
                });
                if (!path.empty())
                    volumes.emplace(path, std::make_pair(total, available));
            });
            break;
        case kInternalDir:
            internalDir = text(element);
            skip(it);
            break;
        case kPicturesDir:
            picturesDir = text(element);
            skip(it);
            break;
        case kPicturesVolumeRoot:
            picturesDirVolumeRoot = text(element);
            skip(it);
            break;
        case kCatalogPath:
            catalogPath = text(element);
            skip(it);
            break;
        default:
            skip(it);
            break;
        }
    }
}

void QZDevicePaths::updateFromCatalog(QZCatalog* catalog) {
    folders.clear();
    volumes.clear();
    std::set<std::string> roots;
    if (catalog->isAttachedCatalog()) {
        internalDir = catalog->getConfigurationValue("internalDir", "");
        picturesDir = catalog->getConfigurationValue("picturesDir", "");
    } else {
        internalDir = catalog->getCatalogInternalDataDirectory(false).path;
        picturesDir = catalog->getPicturesDirectory().path;
    }
    const QZFSPath pictures = catalog->decodePath(picturesDir);
    picturesDirVolumeRoot = pictures.getVolumeRoot().path;
    catalogPath = catalog->getCatalogPath().path;
    for (const std::shared_ptr<const QZFolder>& root : catalog->getRootFolders()) {
        if (!root || root->getName().empty())
            continue;
        folders.push_back(folderData(catalog, *root, pictures));
        if (!folders.back().rootVolume.empty())
            roots.insert(folders.back().rootVolume);
    }
    roots.insert(catalog->getCatalogInternalDataDirectory(false).getVolumeRoot().path);
    roots.insert(catalog->getPicturesDirectory().getVolumeRoot().path);
    Platform::QZPlatformBase* platform = Platform::get();
    for (const std::string& root : roots) {
        auto& [total, available] = volumes[root];
        unsigned long long t = 0;
        unsigned long long a = 0;
        if (platform && !root.empty() && platform->calculateDiskSpaceAtDirectory(QZFSPath(root), t, a)) {
            total = t;
            available = a;
        }
    }
}

QZRecordBJsonWriter QZDevicePaths::toBJson() const {
    QZRecordBJsonWriter writer;
    writer.Type(kFolders, BJsonType::Array);
    for (const FolderData& folder : folders) {
        writer.Type(BJsonType::Object);
        writer.QZHash(kHash, folder.hash);
        writer.String(kName, folder.name);
        writer.String(kLocalName, folder.localName);
        writer.String(kPath, folder.path);
        writer.String(kAlUrl, folder.alUrl);
        writer.String(kRootVolume, folder.rootVolume);
        writer.Bool(kInRoR, folder.inRoR);
        writer.Bool(kNetworkPath, folder.networkPath);
        writer.Type(BJsonType::End);
        if (writer.bytes().size() > kSizeLimit)
            break;
    }
    writer.Type(BJsonType::End);
    writer.Type(kVolumes, BJsonType::Array);
    for (const auto& [root, space] : volumes) {
        writer.Type(BJsonType::Object);
        writer.String(kPath, root);
        writer.Uint64(kTotal, space.first);
        writer.Uint64(kAvailable, space.second);
        writer.Type(BJsonType::End);
        if (writer.bytes().size() > kSizeLimit)
            break;
    }
    writer.Type(BJsonType::End);
    writer.String(kInternalDir, internalDir);
    writer.String(kPicturesDir, picturesDir);
    writer.String(kPicturesVolumeRoot, picturesDirVolumeRoot);
    writer.String(kCatalogPath, catalogPath);
    return writer;
}
