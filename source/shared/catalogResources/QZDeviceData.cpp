// QZDeviceData: the upsert events, copies and file sizes of the per-device state record.
#include "QZDeviceData.h"

#include "QZCatalog.h"

std::shared_ptr<QZDeviceData> QZDeviceData::cloneNode() const {
    return std::make_shared<QZDeviceData>(*this);
}

QZDBError QZDeviceData::onUpsert(bool replicated, bool isNew, const QZPersistableObject* previous, QZDeviceId) {
    QZCatalog* catalog = getCatalog();
    if (isFieldModified(kPathsIndex)) {
        catalog->fireEventOnTransactionComplete(kCheckDeviceForDiskFullEvent);
        if (getPaths().bytes().size() > QZDevicePaths::kSizeLimit)
            catalog->fireEventOnTransactionComplete(kShowAlertPathLimitsEvent);
    }
    if (isFieldModified(kSyncStatusIndex)) {
        catalog->fireEventOnTransactionComplete(kDeviceSyncStatusChangedEvent);
        const auto* before = dynamic_cast<const QZDeviceData*>(previous);
        const uint32_t diskBits = kDiskFull | kDiskQuotaExceeded;
        const uint32_t previousStatus = before ? before->getSyncStatus() : 0;
        if ((getSyncStatus() & diskBits) != (previousStatus & diskBits))
            catalog->fireEventOnTransactionComplete(kDiskQuotaExceededEvent);
    }
    if (replicated && (isNew || isFieldModified(kInvitationIndex)) && !getInvitation().empty())
        catalog->fireEventOnTransactionComplete(kGuestDeviceAddedEvent);
    return QZDBError::NoError;
}

bool QZDeviceData::updateFileSizes(const std::map<QZMediaFileType::Enum, FileSizeAndCount>& sizes, bool evenIfEmpty) {
    if (sizes.empty() && !evenIfEmpty)
        return false;
    const auto sizeOf = [&](QZMediaFileType::Enum type) {
        const auto it = sizes.find(type);
        return it == sizes.end() ? FileSizeAndCount() : it->second;
    };
    FileSizeAndCount originals;
    for (QZMediaFileType::Enum type : QZMediaFileType::originalTypeList) {
        const FileSizeAndCount size = sizeOf(type);
        originals.total += size.total;
        originals.onDevice += size.onDevice;
        originals.inSystemLibrary += size.inSystemLibrary;
    }
    const FileSizeAndCount thumbnails = sizeOf(QZMediaFileType::Thumbnail);
    const FileSizeAndCount previews = sizeOf(QZMediaFileType::Preview);
    bool changed = setOriginalSize(originals.total);
    changed = setLocalOriginalSize(originals.onDevice) || changed;
    changed = setSystemLibrarySize(originals.inSystemLibrary) || changed;
    changed = setThumbnailSize(thumbnails.total) || changed;
    changed = setPreviewSize(previews.total) || changed;
    changed = setLocalThumbnailSize(thumbnails.onDevice) || changed;
    changed = setLocalPreviewSize(previews.onDevice) || changed;
    return changed;
}
