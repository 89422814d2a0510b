// QZMedia: construction, copies, the companion record, the editing master, keywords and text forms.
#include "QZMedia.h"

#include "QZAppServiceCallbacks.h"
#include "QZCatalog.h"
#include "QZEnvironment.h"
#include "QZMediaMLHelper.h"
#include "QZSharedConfig.h"
#include "QZStringUtilSplit.h"

#include <algorithm>
#include <cctype>

QZMedia::QZMedia(QZCatalog* catalog)
    : QZMedia_Base(catalog), localDeviceId(catalog ? catalog->getLocalDeviceId() : QZDeviceId::Empty) {}

namespace {

// A deep copy of a companion record; null when there is none.
std::shared_ptr<QZMediaMLHelper> copyOf(const std::shared_ptr<QZMediaMLHelper>& helper) {
    return helper ? std::dynamic_pointer_cast<QZMediaMLHelper>(helper->clone()) : nullptr;
}

} // namespace

std::shared_ptr<QZResource> QZMedia::clone() const {
    auto copy = std::make_shared<QZMedia>(*this);
    copy->hasLoadedContainingFolder = false;
    copy->mlHelper = copyOf(mlHelper);
    return copy;
}

std::shared_ptr<QZMedia> QZMedia::cloneMedia() const {
    auto copy = std::make_shared<QZMedia>(*this);
    copy->setModifiedFields({});
    copy->mlHelper = copyOf(mlHelper);
    return copy;
}

void QZMedia::copyFrom(const QZResource* other) {
    const auto& media = static_cast<const QZMedia&>(*other);
    *this = media;
    mlHelper = copyOf(media.mlHelper);
}

void QZMedia::initialize() {
    needsCacheValid = false;
}

std::shared_ptr<QZMediaMLHelper> QZMedia::getMLHelper() {
    if (mlHelper)
        return mlHelper;
    calculateHash();
    mlHelper = getMLHelperOrNull();
    if (!mlHelper) {
        mlHelper = std::make_shared<QZMediaMLHelper>(getCatalog());
        mlHelper->setMediaHash(getUniqueHash());
    }
    return mlHelper;
}

std::shared_ptr<QZMediaMLHelper> QZMedia::getMLHelperOrNull() const {
    if (mlHelper || getUniqueHash().empty())
        return mlHelper;
    mlHelper = std::dynamic_pointer_cast<QZMediaMLHelper>(getCatalog()->getResourceByHash(
        QZMediaMLHelper::Type, getHelperTypeHash(getUniqueHash(), QZMediaHelperType_ML)));
    return mlHelper;
}

QZHash QZMedia::getHelperTypeHash(const QZHash& mediaHash, QZMediaHelperType type) {
    return mediaHash.subtract(type);
}

QZMedia::EditingMasterType QZMedia::getEditingMaster() const {
    const auto stored = static_cast<EditingMasterType>(QZMedia_Base::getEditingMaster());
    if (stored != EditingMasterType_Default)
        return stored;
    QZCatalog* catalog = getCatalog();
    if (QZAppServiceCallbacks* app = QZEnvironment::getAppService())
        if (QZCatalog* main = app->getMainCatalog())
            catalog = main;
    if (!catalog)
        return stored;
    return QZSharedConfig(catalog).getRAWisMaster() ? EditingMasterType_RAW : EditingMasterType_NonRAW;
}

void QZMedia::updateKeywordCache() {
    keywordSet = QZStringUtil::splitAndTrimToSet(getKeywordsStr(), ',', false);
}

void QZMedia::preSerialize(SerializationFlags flags) {
    QZMedia_Base::preSerialize(flags);
    std::string joined;
    for (const std::string& keyword : keywordSet) {
        if (!joined.empty())
            joined += ", ";
        joined += keyword;
    }
    setKeywordsStr(std::move(joined));
    if (getFiles().isModified())
        markFieldModified(kFieldFiles);
    if (getLocalFiles().isModified())
        markFieldModified(kFieldLocalFiles);
    if (flags & SerializeReplicationData)
        serializeReplicationData();
}

void QZMedia::postDeSerialize(SerializationFlags flags) {
    QZMedia_Base::postDeSerialize(flags);
    m_DateCreated.setLocalTZA(1, 0, 0);
    updateKeywordCache();
    if (flags & SerializeReplicated) {
        hasLoadedContainingFolder = true;
        loadedContainingFolderHash = getContainingFolder().getHash();
    }
}

QZString QZMedia::getMediaFileNameNoExt() const {
    return getLocalFileNameNoExt().empty() ? getFileNameNoExt() : getLocalFileNameNoExt();
}

std::vector<std::string> QZMedia::getFileExtensions() const {
    std::vector<std::string> extensions;
    for (QZMediaFileType::Enum type : QZMediaFileType::originalTypeList) {
        const QZFile* file = getConstMediaFileForType(type);
        if (!file)
            continue;
        std::string format = file->getFormat();
        std::ranges::transform(format, format.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        extensions.push_back(std::move(format));
    }
    return extensions;
}

std::string QZMedia::getMediaFilenameExtensions() const {
    std::vector<std::string> extensions = getFileExtensions();
    std::erase_if(extensions, [](const std::string& e) { return e.empty(); });
    if (extensions.empty())
        return {};
    if (extensions.size() == 1)
        return "." + extensions.front();
    std::string joined = ".(";
    for (size_t i = 0; i < extensions.size(); ++i)
        joined += (i ? ", " : "") + extensions[i];
    return joined + ")";
}

QZString QZMedia::getMediaFilenameWithExtensions() const {
    return QZString(getMediaFileNameNoExt().translate() + getMediaFilenameExtensions());
}

std::string QZMedia::toString() const {
    return getMediaFilenameWithExtensions().translate() +
           " ContainingFolder:" + getContainingFolder().getHash().toString(false) + " " + QZResource::toString();
}
