// QZMedia: the file records, where each file of a media lies on this device, the deletion file actions and the
// best-guess sizes. Names and formats come from other devices: they are checked before they become paths.
#include "QZMedia.h"

#include "QZCatalog.h"
#include "QZInstrumentationLog.h"
#include "QZPlatformBase.h"
#include "QZThreadScopeTracker.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr size_t kMaxFormatLength = 16;
constexpr uint64_t kGuessThumbnailSize = 10'000;
constexpr uint64_t kGuessPreviewSize = 700'000;
const char* const kBundleExtension = "qzb";

QZMedia::BundleUrlResolver& bundleUrlResolver() {
    static QZMedia::BundleUrlResolver resolver;
    return resolver;
}

// A format from another device is a file-name extension: 1 to 16 ASCII letters and digits.
bool isSafeFormat(const std::string& format) {
    return !format.empty() && format.size() <= kMaxFormatLength &&
           std::ranges::all_of(format, [](unsigned char c) { return std::isalnum(c) != 0; });
}

// A single path component that names a file: not empty, ".", "..", and without "/" or NUL.
bool isSafeComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The internal-data suffix of an original type; XMP has none.
const char* originalSuffix(QZMediaFileType::Enum type) {
    switch (type) {
    case QZMediaFileType::RAW:
        return "_r";
    case QZMediaFileType::NonRAW:
        return "_n";
    case QZMediaFileType::Bundle:
        return "_b";
    case QZMediaFileType::DisplayImage:
        return "_d";
    default:
        return "";
    }
}

} // namespace

// ---- File records ----

QZFile* QZMedia::mediaFile(QZMediaFileType::Enum type, bool create) {
    if (create)
        return &m_Files.getOrCreateMediaFile(type);
    return m_Files.getMediaFileOrNull(type);
}

const QZFile* QZMedia::getConstMediaFileForType(QZMediaFileType::Enum type) const {
    if (type < QZMediaFileType::RAW || type > QZMediaFileType::XMP)
        return nullptr;
    return getFiles().getMediaFileOrNull(type);
}

QZLocalFile* QZMedia::getLocalMediaFileForType(QZMediaFileType::Enum type) {
    if (type < QZMediaFileType::RAW || type > QZMediaFileType::Thumbnail)
        return nullptr;
    return m_LocalFiles.getMediaFileOrNull(type);
}

const QZLocalFile* QZMedia::getConstLocalMediaFileForType(QZMediaFileType::Enum type) const {
    if (type < QZMediaFileType::RAW || type > QZMediaFileType::Thumbnail)
        return nullptr;
    return getLocalFiles().getMediaFileOrNull(type);
}

QZLocalFile* QZMedia::getLocalMediaFileFor(const QZFile* file) {
    return file ? getLocalMediaFileForType(file->getType()) : nullptr;
}

const QZLocalFile& QZMedia::previewLocalFile() const {
    return getLocalFiles().getMediaFileOrEmpty(QZMediaFileType::Preview);
}

void QZMedia::removeLocalMediaFileForType(QZMediaFileType::Enum type) {
    m_LocalFiles.removeMediaFileForType(type);
}

std::vector<const QZFile*> QZMedia::getSupportedMediaFiles() const {
    std::vector<const QZFile*> files;
    for (const QZFile& file : getFiles().files())
        if (file.isValid() && file.getType() != QZMediaFileType::NoType)
            files.push_back(&file);
    return files;
}

std::vector<const QZLocalFile*> QZMedia::getSupportedLocalMediaFiles() const {
    std::vector<const QZLocalFile*> files;
    for (QZMediaFileType::Enum type : QZMediaFileType::typeList)
        if (const QZLocalFile* local = getLocalFiles().getMediaFileOrNull(type))
            files.push_back(local);
    return files;
}

bool QZMedia::hasNonRaw() const {
    const QZFile* file = getFiles().getMediaFileOrNull(QZMediaFileType::NonRAW);
    return file && !file->getOriginalDataHash().empty() && !file->getIsGenerated();
}

bool QZMedia::hasDisplayImage() const {
    const QZFile* file = getFiles().getMediaFileOrNull(QZMediaFileType::DisplayImage);
    return file && !file->getOriginalDataHash().empty();
}

bool QZMedia::hasXMP() const {
    const QZFile* file = getFiles().getMediaFileOrNull(QZMediaFileType::XMP);
    return file && !file->getOriginalDataHash().empty();
}

bool QZMedia::isOfficeDocument() const {
    return QZMediaFileType::isOfficeDocument(RAWFile().getFormat());
}

int32_t QZMedia::getStarRating() const {
    const int32_t rating = QZMedia_Base::getStarRating();
    return rating >= -1 && rating <= 5 ? rating : 0;
}

bool QZMedia::inInternalData(NeedsBits bits) const {
    for (QZMediaFileType::Enum type : QZMediaFileType::typeList)
        if (bits.intersects(NeedsBits::ofType(type)))
            if (const QZLocalFile* local = getLocalFiles().getMediaFileOrNull(type);
                local && local->getInInternalData())
                return true;
    return false;
}

// ---- Names ----

std::string QZMedia::filename(const QZString& nameNoExt, const std::string& format, bool isDisplayImage) {
    Platform::QZPlatformBase* platform = Platform::get();
    if (!platform || !isSafeFormat(format))
        return {};
    std::string name = platform->escapeForeignFileName(nameNoExt.legacy(), format);
    if (!isSafeComponent(name))
        return {};
    if (isDisplayImage)
        name += QZMediaFileType::getDisplayImagePostfix();
    return name + "." + format;
}

std::string QZMedia::filename(const QZString& nameNoExt, const QZFile* file) {
    return filename(nameNoExt, file->getFormat(), file->getType() == QZMediaFileType::DisplayImage);
}

std::string QZMedia::filename(const QZString& nameNoExt, const QZLocalFile* local) {
    return filename(nameNoExt, local->getFormat(), local->getType() == QZMediaFileType::DisplayImage);
}

QZFSPath QZMedia::childPath(const QZFSPath& folder, const std::string& name) {
    if (folder.empty() || !isSafeComponent(name))
        return {};
    QZFSPath path = folder.append(name);
    return path.getParent() == folder ? path : QZFSPath();
}

QZFSPath QZMedia::getBaseDirectoryForInternalData(QZCatalog* catalog, const QZHash& hash) {
    const QZFSPath internal = catalog->getCatalogInternalDataDirectory(true);
    if (internal.empty() || hash.empty())
        return {};
    return internal.append(hash.toString(false).substr(0, 2));
}

QZFSPath QZMedia::getURLForMediaFileType(QZCatalog* catalog, const QZHash& hash, QZMediaFileType::Enum type,
                                         const std::string& format) {
    const std::string extension = format.empty() ? "jpg" : format;
    if (!isSafeFormat(extension))
        return {};
    const std::string suffix = type == QZMediaFileType::Preview ? "_p" : "";
    return childPath(getBaseDirectoryForInternalData(catalog, hash), hash.toString(false) + suffix + "." + extension);
}

QZFSPath QZMedia::getInternalDataPathForLF(const QZLocalFile* local) const {
    if (!local)
        return {};
    std::string suffix;
    std::string extension = local->getFormat();
    switch (local->getType()) {
    case QZMediaFileType::RAW:
        suffix = "_r";
        break;
    case QZMediaFileType::NonRAW:
        suffix = "_n";
        break;
    case QZMediaFileType::Preview:
        suffix = "_p";
        if (extension.empty())
            extension = hasNonRaw() || RAWFile().getOriginalDataHash().empty() ? "jpg" : "dng";
        break;
    case QZMediaFileType::Thumbnail:
        break;
    default:
        return {};
    }
    if (!isSafeFormat(extension))
        return {};
    const QZHash& hash = getUniqueHash();
    return childPath(getBaseDirectoryForInternalData(getCatalog(), hash),
                     hash.toString(false) + suffix + "." + extension);
}

QZFSPath QZMedia::getInternalDataPathForMF(const QZFile* file) const {
    if (!file || file->getType() < QZMediaFileType::RAW || file->getType() > QZMediaFileType::XMP)
        return {};
    std::string extension = file->getFormat();
    if (extension.empty() && file->getType() == QZMediaFileType::XMP)
        extension = "xmp";
    if (!isSafeFormat(extension))
        return {};
    const QZHash& hash = getUniqueHash();
    return childPath(getBaseDirectoryForInternalData(getCatalog(), hash),
                     hash.toString(false) + originalSuffix(file->getType()) + "." + extension);
}

// ---- Locations ----

QZFSPath QZMedia::containingFolderPath(const std::optional<QZFSPath>& folder) const {
    if (folder)
        return *folder;
    if (!getLocalTempContainingFolderURL().empty())
        return getLocalTempContainingFolderURL();
    return getCatalog()->getPathForFolder(getContainingFolder().getHash());
}

QZFSPath QZMedia::getURLForLocalFile(const QZLocalFile* local) const {
    static const SourceLocation location = QZ_SOURCE_LOCATION;
    QZThreadScopeTracker tracker(&location);
    if (!local || !holdsType(local->getType()))
        return {};
    if (inInternalData(NeedsBits::ofType(local->getType())) || getIsInternal())
        return getInternalDataPathForLF(local);
    if (std::string url = local->getALURL(true); !url.empty())
        return QZFSPath(url);
    if (getLocalFileNameNoExt().empty())
        return {};
    return childPath(containingFolderPath(std::nullopt), filename(getLocalFileNameNoExt(), local));
}

QZFSPath QZMedia::getURLForMediaFile(const QZFile* file, const std::optional<QZFSPath>& folder) const {
    static const SourceLocation location = QZ_SOURCE_LOCATION;
    QZThreadScopeTracker tracker(&location);
    if (!file || !holdsType(file->getType()))
        return {};
    if (const QZLocalFile* local = getConstLocalMediaFileForType(file->getType()))
        if (std::string url = local->getALURL(true); !url.empty())
            return QZFSPath(url);
    if (inInternalData(NeedsBits::ofType(file->getType())) || getIsInternal())
        return getInternalDataPathForMF(file);
    if (getLocalFileNameNoExt().empty())
        return {};
    return childPath(containingFolderPath(folder), filename(getLocalFileNameNoExt(), file));
}

QZFSPath QZMedia::getURLForMediaFile(QZMediaFileType::Enum type) const {
    if (type == QZMediaFileType::Preview || type == QZMediaFileType::Thumbnail)
        return getURLForLocalFile(getConstLocalMediaFileForType(type));
    return getURLForMediaFile(getConstMediaFileForType(type));
}

QZFSPath QZMedia::getVersionsPath() const {
    const QZHash& root = getRootFolder().getHash();
    if (getUniqueHash().empty() || root.empty())
        return {};
    const QZFSPath data = getCatalog()->getDataPathForFolder(root);
    if (data.empty())
        return {};
    return data.append("Versions").append(getUniqueHash().toString(false));
}

void QZMedia::setBundleUrlResolver(BundleUrlResolver resolver) {
    bundleUrlResolver() = std::move(resolver);
}

std::vector<QZFSPath> QZMedia::getURLsForBundleFile(const std::string& url) {
    if (url.empty())
        return {};
    if (const BundleUrlResolver& resolver = bundleUrlResolver())
        if (std::optional<std::vector<QZFSPath>> paths = resolver(url))
            return *paths;
    return {};
}

std::vector<QZFSPath> QZMedia::getURLsForBundleFile() const {
    const QZLocalFile* bundle = getConstLocalMediaFileForType(QZMediaFileType::Bundle);
    return bundle ? getURLsForBundleFile(bundle->getALURL(true)) : std::vector<QZFSPath>();
}

// ---- Deletion support ----

void QZMedia::handleChangedURLonLocalMediaFile(const QZLocalFile* local, bool trash, bool forget,
                                               const QZFSPath& target) const {
    if (!local)
        return;
    const QZMediaFileType::Enum type = local->getType();
    QZCatalog* catalog = getCatalog();
    const QZFSPath url = getURLForMediaFile(type);
    if (type == QZMediaFileType::Preview || type == QZMediaFileType::Thumbnail) {
        if (url.empty())
            return;
        if (trash || forget)
            QZInstrumentation::Log::Normal("CATALOG:Deleting Generated Media File: " + url.path);
        catalog->queueDeleteUrl(QZ_SOURCE_LOCATION, url, QZDeleteUrlAction::Delete, QZFSPath());
        return;
    }
    if (url.empty()) {
        QZInstrumentation::Log::Warning("CATALOG:Media File Not Moved To Trash - url empty: " +
                                        getMediaFileNameNoExt().translate());
        return;
    }
    // An asset-library bundle is copied out as a bundle document named after the media.
    const bool assetLibrary = url.isAssetLibraryUrl();
    const std::string name = type == QZMediaFileType::Bundle && assetLibrary
                                 ? filename(getFileNameNoExt(), kBundleExtension, false)
                                 : url.getName();
    if (trash) {
        if (assetLibrary) {
            if (const QZFSPath copy = childPath(target, name); !copy.empty())
                catalog->queueDeleteUrl(QZ_SOURCE_LOCATION, url, QZDeleteUrlAction::Copy, copy);
        } else if (!target.empty()) {
            if (const QZFSPath moved = childPath(target, name); !moved.empty())
                catalog->queueDeleteUrl(QZ_SOURCE_LOCATION, url, QZDeleteUrlAction::Move, moved);
        } else {
            catalog->queueDeleteUrl(QZ_SOURCE_LOCATION, url, QZDeleteUrlAction::Trash, QZFSPath());
        }
    } else if (forget) {
        if (const QZFSPath copy = childPath(target, name); !copy.empty())
            catalog->queueDeleteUrl(QZ_SOURCE_LOCATION, url, QZDeleteUrlAction::Copy, copy);
    }
}

// ---- Sizes ----

uint64_t QZMedia::getBestGuessFileSizeOf(QZMediaFileType::Enum type) const {
    if (type == QZMediaFileType::Preview || type == QZMediaFileType::Thumbnail) {
        const QZLocalFile* local = getConstLocalMediaFileForType(type);
        if (local && !local->getDataHash().empty())
            return local->getFileSize();
        return type == QZMediaFileType::Thumbnail ? kGuessThumbnailSize : kGuessPreviewSize;
    }
    const QZFile* file = getConstMediaFileForType(type);
    return file ? file->getFileSize() : 0;
}

uint64_t QZMedia::getBestGuessFileSize() const {
    auto present = [this](QZMediaFileType::Enum type) {
        const QZFile* file = getConstMediaFileForType(type);
        return file && !file->getOriginalDataHash().empty() ? file->getFileSize() : 0;
    };
    uint64_t size = present(QZMediaFileType::RAW);
    if (hasNonRaw())
        size += getBestGuessFileSizeOf(QZMediaFileType::NonRAW);
    size += present(QZMediaFileType::Bundle) + present(QZMediaFileType::DisplayImage);
    if (hasViewableThumbnail())
        size += getBestGuessFileSizeOf(QZMediaFileType::Thumbnail);
    if (hasViewablePreview())
        size += getBestGuessFileSizeOf(QZMediaFileType::Preview);
    return size + present(QZMediaFileType::XMP);
}
