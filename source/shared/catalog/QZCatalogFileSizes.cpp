// QZCatalog, file sizes: per media file type totals of the library, of folders, of media, of a filter and of one
// device's originals, summed inside the database by SUM_FILES and SUM_LOCAL_FILES; the purgeable bytes of this
// device; and the size fields of the device records.
#include "QZCatalog.h"

#include "QZCatalogUpsertMutexLock.h"
#include "QZDBResult.h"
#include "QZFiles.h"
#include "QZFolder.h"
#include "QZLocalFiles.h"
#include "QZNetworkNode.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <algorithm>
#include <set>

namespace {

constexpr const char* kSumColumns = "SUM_FILES(Files), SUM_LOCAL_FILES(LocalFiles)";
// The device role of a vault, which keeps every original and purges nothing.
constexpr uint32_t kVaultRole = 4;
// The device type of the program's own cloud drive.
constexpr uint32_t kCloudDriveDeviceType = 23;

// The conditions shared by the summing queries; an empty set adds none.
void addMediaConditions(QZSQLSELECTQueryBuilder& builder, const vector_set<QZHash>& folders,
                        const vector_set<unsigned>& ids, const vector_set<QZHash>& hashes) {
    if (!folders.empty())
        builder.addWhereAND(builder.bindCollection("ContainingFolderHash", true, folders));
    if (!ids.empty())
        builder.addWhereAND(builder.bindCollection("Id", true, ids));
    if (!hashes.empty())
        builder.addWhereAND(builder.bindCollection("UniqueHash", true, hashes));
}

// The file list or local files stored in `column` of the row; empty for NULL.
QZFiles filesOf(QZDBResult& row, int column) {
    const QZBJsonView value = row.fetchBJson(column);
    return QZFiles(value.get_begin(), value.get_end());
}
QZLocalFiles localFilesOf(QZDBResult& row, int column) {
    const QZBJsonView value = row.fetchBJson(column);
    return QZLocalFiles(value.get_begin(), value.get_end());
}

// Whether `device` holds an original other than an XMP sidecar of the media with `needs`, in its latest or an
// older version.
bool deviceHasOriginalsIgnoringXMP(const QZNeeds& needs, QZDeviceId device) {
    const QZDeviceNeeds& held = needs.getDeviceNeedsOrEmpty(device);
    return (held.Latest | held.Stale).intersects(NeedsBits::OriginalsIgnoringXMP);
}

// The condition that "NeedsId" is one of the ids whose needs say that `device` holds originals.
void addDeviceOriginalsCondition(QZCatalog& catalog, QZSQLSELECTQueryBuilder& builder, QZDeviceId device,
                                 vector_set<unsigned>& needsIds) {
    needsIds = catalog.getFilteredNeedsIds(
        [device](const QZNeeds& needs, uint32_t) { return deviceHasOriginalsIgnoringXMP(needs, device); });
    builder.addWhereAND(builder.bindCollection("NeedsId", true, needsIds));
}

} // namespace

QZCatalog::FileSizeMap aggregateFileSizes(const QZFiles& files, const QZLocalFiles& localFiles) {
    QZCatalog::FileSizeMap sizes;
    for (const QZFile& file : files.files()) {
        FileSizeAndCount& entry = sizes[file.getType()];
        entry.total = std::max(entry.total, static_cast<int64_t>(file.getFileSize()));
        // A summed record counts its files where a single one keeps its time.
        entry.count = static_cast<uint64_t>(file.getUTCFileDateTime());
    }
    for (QZMediaFileType::Enum type : QZMediaFileType::typeList) {
        const QZLocalFile* slot = localFiles.getMediaFileOrNull(type);
        if (!slot)
            continue;
        FileSizeAndCount& entry = sizes[type];
        entry.total = std::max(entry.total, static_cast<int64_t>(slot->getFileSize()));
        entry.onDevice = std::max(entry.onDevice, static_cast<int64_t>(slot->getSummedSize()));
        entry.inSystemLibrary = static_cast<int64_t>(slot->getPhotoLibrarySize());
    }
    return sizes;
}

std::pair<QZFiles, QZLocalFiles> QZCatalog::getSumFiles(const vector_set<QZHash>& folders,
                                                        const vector_set<unsigned>& ids,
                                                        const vector_set<QZHash>& hashes, pplx::cancellation_token) {
    std::pair<QZFiles, QZLocalFiles> sums;
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return sums;
    QZSQLSELECTQueryBuilder builder(kSumColumns, "Media", false, false);
    addMediaConditions(builder, folders, ids, hashes);
    std::shared_ptr<QZDBResult> row;
    if (connection->queryRow(builder, row, true) != QZDBError::NoError)
        return sums;
    sums.first = filesOf(*row, 0);
    sums.second = localFilesOf(*row, 1);
    return sums;
}

QZCatalog::FileSizeMap QZCatalog::getFileSizesForLibrary(pplx::cancellation_token token) {
    const auto [files, localFiles] = getSumFiles({}, {}, {}, std::move(token));
    return aggregateFileSizes(files, localFiles);
}

QZCatalog::FileSizeMap QZCatalog::getFileSizesForFolders(const vector_set<QZHash>& folders,
                                                         pplx::cancellation_token token) {
    const auto [files, localFiles] =
        getSumFiles(getAllHashesOfContainersTree(QZFolder::Type, folders), {}, {}, std::move(token));
    return aggregateFileSizes(files, localFiles);
}

QZCatalog::FileSizeMap QZCatalog::getFileSizesForMedia(const vector_set<unsigned>& ids,
                                                       pplx::cancellation_token token) {
    const auto [files, localFiles] = getSumFiles({}, ids, {}, std::move(token));
    return aggregateFileSizes(files, localFiles);
}

QZCatalog::FileSizeMap QZCatalog::getFileSizesForFilter(const QZFileSizesFilter& filter, pplx::cancellation_token) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return {};
    QZSQLSELECTQueryBuilder builder(kSumColumns, "Media", false, false);
    vector_set<QZHash> folders;
    if (!filter.folder.empty()) {
        vector_set<QZHash> root;
        root.emplace(filter.folder);
        folders = getAllHashesOfContainersTree(QZFolder::Type, root);
        builder.addWhereAND(builder.bindCollection("ContainingFolderHash", true, folders));
    }
    if (!filter.ids.empty())
        builder.addWhereAND(builder.bindCollection("Id", true, filter.ids));
    const bool forDevice = filter.device != QZDeviceId::Empty;
    vector_set<unsigned> needsIds;
    if (forDevice) {
        builder.resetColTable("SUM_FILES(Files)", "Media");
        addDeviceOriginalsCondition(*this, builder, filter.device, needsIds);
    }
    std::shared_ptr<QZDBResult> row;
    if (connection->queryRow(builder, row, true) != QZDBError::NoError)
        return {};
    return aggregateFileSizes(filesOf(*row, 0), forDevice ? QZLocalFiles() : localFilesOf(*row, 1));
}

QZCatalog::FileSizeMap QZCatalog::getOriginalFileSizeEstimateForDevice(QZDeviceId device,
                                                                       pplx::cancellation_token token) {
    QZSQLSELECTQueryBuilder builder("SUM_FILES(Files)", "Media", false, false);
    vector_set<unsigned> needsIds;
    addDeviceOriginalsCondition(*this, builder, device, needsIds);
    builder.setCancellationToken(token);
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return {};
    std::shared_ptr<QZDBResult> row;
    if (connection->queryRow(builder, row, true, token) != QZDBError::NoError || token.is_canceled())
        return {};
    return aggregateFileSizes(filesOf(*row, 0), QZLocalFiles());
}

QZPurgeable QZCatalog::getSumPurgeableBytes(const vector_set<QZHash>& folders, const vector_set<unsigned>& ids,
                                            const vector_set<QZHash>& hashes, pplx::cancellation_token) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return QZPurgeable();
    QZSQLSELECTQueryBuilder builder("SUM(LOCAL_PURGEABLE(Purgeable))", "Media", false, false);
    builder.addWhereAND("LOCAL_PURGEABLE(Purgeable) > 0");
    addMediaConditions(builder, folders, ids, hashes);
    std::shared_ptr<QZDBResult> row;
    if (connection->queryRow(builder, row, true) != QZDBError::NoError)
        return QZPurgeable();
    return QZPurgeable(row->fetchInt64(0));
}

QZPurgeable QZCatalog::getPurgeableSizeForLibrary(pplx::cancellation_token token) {
    if (getConfigurationValue("firstRunCompleted", "") != "1")
        return QZPurgeable();
    const std::shared_ptr<const QZNetworkNode> device = getDevice(getLocalDeviceId());
    if (!device || device->getDeviceRole() == kVaultRole)
        return QZPurgeable();
    return getSumPurgeableBytes({}, {}, {}, std::move(token));
}

void QZCatalog::updateNetworkNodeData() {
    updateNetworkNodeData(FileSizeMap());
}

void QZCatalog::updateNetworkNodeData(const FileSizeMap& sizes) {
    QZCatalogUpsertMutexLock lock(*this, QZ_SOURCE_LOCATION);
    // integration: when the QZCatalogCache exists, getLocalDevice()->updateDeviceData(sizes, true, false).
    static_cast<void>(sizes);
}

void QZCatalog::updateCloudDriveFileSizes() {
    if (isTransferCatalog())
        return;
    std::vector<std::shared_ptr<const QZNetworkNode>> devices; // integration: getTransactedCaches()'s device records.
    for (const std::shared_ptr<const QZNetworkNode>& device : devices) {
        if (!device || device->getDeviceType() != kCloudDriveDeviceType)
            continue;
        FileSizeMap sizes =
            getOriginalFileSizeEstimateForDevice(device->getDeviceId(), pplx::cancellation_token::none());
        for (auto& [type, entry] : sizes)
            entry.onDevice = entry.total;
        // integration: device->updateDeviceData(sizes, false, true) on a clone of the record.
    }
}
