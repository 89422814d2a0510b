// QZTransactedCaches: loading the caches, following record writes, needs ids and the end of the transaction.
#include "QZTransactedCaches.h"

#include "QZAppServiceCallbacks.h"
#include "QZBJsonCheckedIterator.h"
#include "QZBaseEvent.h"
#include "QZCatalog.h"
#include "QZDBPooledConnection.h"
#include "QZDBResult.h"
#include "QZDeviceData.h"
#include "QZFolder.h"
#include "QZFolderDeviceLink.h"
#include "QZInstrumentationCatalog.h"
#include "QZInstrumentation_base.h"
#include "QZLock.h"
#include "QZMedia.h"
#include "QZNetworkNode.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZThreadScopeTracker.h"

#include <algorithm>

namespace {

using Scalar = QZTransactedCacheScalarEnum;

// Columns of a folder's media summary; the row's hash is column 0.
const char* const kSummaryColumns = "ContainingFolderHash, COUNT(*), COUNT_EXCLUDE_REJECTED(StarRating), "
                                    "MIN(DateRangeStart), MAX(DateRangeEnd), MINDATE_EXCLUDEEMPTY(DateRangeStart)";
const char* const kRequeryColumns =
    "ContainingFolderHash, COUNT(*) cnt, COUNT_EXCLUDE_REJECTED(StarRating), MIN(DateRangeStart) startDate, "
    "MAX(DateRangeEnd) endDate, MINDATE_EXCLUDEEMPTY(DateRangeStart)";

QZDateTime dateFromRow(QZDBResult& result, int column) {
    return QZDateTime::fromUnixEpochMS(result.fetchInt64(column), QZDateTime::kUnsetTZA);
}

// Columns 1 to 5 of a summary row into `info`; the child folders stay.
void readSummary(QZDBResult& result, QZMediaContainerInfo& info) {
    info.mediaCount = result.fetchUInt(1);
    info.mediaCountExcludingRejected = result.fetchUInt(2);
    info.startDate = dateFromRow(result, 3);
    info.endDate = dateFromRow(result, 4);
    info.firstNonEmptyDate = dateFromRow(result, 5);
}

// The calling thread's connection of `catalog`.
tl::expected<QZDBPooledConnection, QZDBError> connectionOf(QZCatalog* catalog) {
    if (!catalog)
        return tl::make_unexpected(QZDBError::UnknownError);
    return catalog->getDBConnection();
}

// Names `index` as the statement's index when the database has it: a hint to a missing index would fail the
// statement, and without it SQLite chooses an index itself.
void hintIndex(QZDBPooledConnection& connection, QZSQLSELECTQueryBuilder& builder, const char* index) {
    QZSQLSELECTQueryBuilder exists("1", "sqlite_master", false, false);
    exists.addWhereAND("type = 'index'");
    exists.addWhereAND("name = " + exists.bind(std::string(index)));
    std::shared_ptr<QZDBResult> row;
    if (connection.queryRow(exists, row, true) == QZDBError::NoError)
        builder.addIndexedBy(index);
}

// Runs `builder` and hands each row to `row`; NoError when the rows ended normally, else the first error (of the
// statement, a fetch or `row`).
template <class Row> QZDBError forEachRow(QZDBPooledConnection& connection, QZSQLSELECTQueryBuilder& builder, Row row) {
    std::shared_ptr<QZDBResult> result;
    QZDBError error = connection.query(builder, result, true);
    if (error != QZDBError::NoError)
        return error;
    while ((error = result->fetchNextRow()) == QZDBError::NoError)
        if (QZDBError rowError = row(*result); rowError != QZDBError::NoError)
            return rowError;
    return error == QZDBError::NoMoreRows ? QZDBError::NoError : error;
}

// The single row of a COUNT(*) statement.
tl::expected<uint64_t, QZDBError> countRows(QZDBPooledConnection& connection, QZSQLSELECTQueryBuilder& builder) {
    std::shared_ptr<QZDBResult> result;
    QZDBError error = connection.queryRow(builder, result, true);
    if (error != QZDBError::NoError)
        return tl::make_unexpected(error);
    return static_cast<uint64_t>(std::max<int64_t>(0, result->fetchInt64(0)));
}

bool isRejected(const QZMedia& media) {
    return media.getStarRating() < 0;
}

// The summary after one more medium with `start`..`end` (rejected or not).
void addMedium(QZMediaContainerInfo& info, const QZMedia& media) {
    ++info.mediaCount;
    if (!isRejected(media))
        ++info.mediaCountExcludingRejected;
    if (media.getDateRangeStart() < info.startDate)
        info.startDate = media.getDateRangeStart();
    if (info.endDate < media.getDateRangeEnd())
        info.endDate = media.getDateRangeEnd();
    if (!info.startDate.empty())
        info.firstNonEmptyDate = info.startDate;
}

// The summary after one medium less; counts never go below 0.
void removeMedium(QZMediaContainerInfo& info, const QZMedia& media) {
    if (info.mediaCount > 0)
        --info.mediaCount;
    if (!isRejected(media) && info.mediaCountExcludingRejected > 0)
        --info.mediaCountExcludingRejected;
}

// Whether the medium's dates may be the summary's earliest start or latest end.
bool definesAnEdge(const QZMediaContainerInfo& info, const QZMedia& media) {
    return info.startDate == media.getDateRangeStart() || info.endDate == media.getDateRangeEnd();
}

QZPurgeable purgeableOf(const QZMedia& media) {
    return QZPurgeable(media.getPurgeable().bytes());
}

int traceId(uint32_t id) {
    return static_cast<int>(id);
}

} // namespace

#define QZ_CACHES_LOCK QZLock lock(mutex_, true, QZ_SOURCE_LOCATION)
#define QZ_CACHES_TRACK                                                                                                \
    static const SourceLocation scopeLocation = QZ_SOURCE_LOCATION;                                                    \
    QZThreadScopeTracker tracker(&scopeLocation)

QZTransactedCaches::QZTransactedCaches(QZTransactedCachesHost host) : host_(std::move(host)) {}

std::vector<QZTransactedCacheBase*> QZTransactedCaches::allCaches() {
    return {&devices_,        &deviceData_, &folders_, &folderDeviceLinks_, &folderTree_, &scalars_,
            &needsAndCounts_, &needsIds_,   &needs_,   &sharingNeeds_};
}

void QZTransactedCaches::init(const std::shared_ptr<QZCatalog>& catalog) {
    QZ_CACHES_TRACK;
    QZ_CACHES_LOCK;
    for (QZTransactedCacheBase* cache : allCaches())
        cache->setCatalog(catalog);
    clear();
}

void QZTransactedCaches::clear() {
    QZ_CACHES_TRACK;
    QZ_CACHES_LOCK;
    devices_.reset();
    deviceData_.reset();
    folders_.reset();
    folderDeviceLinks_.reset();
    folderTree_.reset();
    scalars_.reset();
    needsAndCounts_.reset();
    needsIds_.reset();
    needs_.reset();
    sharingNeeds_.reset();
}

void QZTransactedCaches::fireFolderInfoChanged() {
    if (host_.services && host_.fireEventOnMainThread)
        host_.fireEventOnMainThread(std::make_unique<QZBaseEvent>(kFolderInfoChangedEvent));
}

// ---- Loading ----

QZDBError QZTransactedCaches::loadCache(QZCatalog* catalog) {
    QZ_CACHES_TRACK;
    QZ_CACHES_LOCK;
    QZDBError first = QZDBError::NoError;
    for (QZDBError error :
         {loadDevicesCache(catalog), loadDeviceDataCache(catalog), loadFoldersCache(catalog),
          reloadScalarMediaCache(catalog), loadFDLCache(catalog), loadNeedsCache(catalog), loadPurgeableCache(catalog)})
        if (first == QZDBError::NoError)
            first = error;
    fireFolderInfoChanged();
    folderInfoChanged_ = false;
    return first;
}

template <class Record, class Cache, class Keep>
QZDBError QZTransactedCaches::loadByDevice(QZCatalog* catalog, const char* table, Cache& cache, Keep keep) {
    QZ_CACHES_TRACK;
    QZ_CACHES_LOCK;
    auto connection = connectionOf(catalog);
    if (!connection)
        return connection.error();
    if (!host_.populate)
        return QZDBError::UnknownError;
    QZSQLSELECTQueryBuilder builder("*", table, false, false);
    builder.addOrdering("DeviceId", true);
    auto loaded = std::make_shared<typename Cache::Map>();
    QZDBError error = forEachRow(*connection, builder, [&](QZDBResult& row) {
        auto record = std::make_shared<Record>(catalog);
        if (QZDBError populated = host_.populate(*record, row); populated != QZDBError::NoError)
            return populated;
        if (!keep(*record))
            return QZDBError::NoError;
        record->prepareForSharedAccess();
        loaded->emplace_from_sorted(record->getDeviceId(), std::move(record));
        return QZDBError::NoError;
    });
    if (error == QZDBError::NoError)
        cache.upsert_durable_complete(std::move(loaded));
    return error;
}

QZDBError QZTransactedCaches::loadDevicesCache(QZCatalog* catalog) {
    return loadByDevice<QZNetworkNode>(catalog, "NetworkNode", devices_,
                                       [](const QZNetworkNode& node) { return !node.getDeleted(); });
}

QZDBError QZTransactedCaches::loadDeviceDataCache(QZCatalog* catalog) {
    return loadByDevice<QZDeviceData>(catalog, "DeviceData", deviceData_, [](const QZDeviceData&) { return true; });
}

QZDBError QZTransactedCaches::loadFoldersCache(QZCatalog* catalog) {
    QZ_CACHES_TRACK;
    QZ_CACHES_LOCK;
    auto connection = connectionOf(catalog);
    if (!connection)
        return connection.error();
    if (!host_.populate)
        return QZDBError::UnknownError;

    QZSQLSELECTQueryBuilder countBuilder("COUNT(*)", "Folder", false, false);
    const uint64_t count = countRows(*connection, countBuilder).value_or(0);

    auto folders = std::make_shared<FoldersCache::Map>();
    auto tree = std::make_shared<FolderTreeCache::Map>();
    folders->reserve(count);
    tree->reserve(count + 1);
    tree->emplace_from_sorted(QZHash::emptyHash());
    uint64_t fsPathChanged = 0;
    QZSQLSELECTQueryBuilder builder("*", "Folder", false, false);
    builder.addOrdering("UniqueHash", true);
    QZDBError error = forEachRow(*connection, builder, [&](QZDBResult& row) {
        auto folder = std::make_shared<QZFolder>(catalog);
        if (QZDBError populated = host_.populate(*folder, row); populated != QZDBError::NoError)
            return populated;
        folder->prepareForSharedAccess();
        const QZHash hash = folder->getUniqueHash();
        fsPathChanged += folder->getFSPathChanged() ? 1 : 0;
        folders->emplace_from_sorted(hash, std::move(folder));
        tree->emplace_from_sorted(hash);
        return QZDBError::NoError;
    });
    if (error != QZDBError::NoError)
        return error;
    // Folders are walked in hash order, so every child list is appended to in order.
    for (const auto& [hash, folder] : *folders)
        tree->try_emplace(folder->getParentFolderHash()).first->second.childFolders.emplace_from_sorted(hash);

    if (!isTransferCatalog()) {
        QZSQLSELECTQueryBuilder summaries(kSummaryColumns, "Media", false, false);
        hintIndex(*connection, summaries, "Rejected");
        summaries.addGroupBy("ContainingFolderHash");
        summaries.addOrdering("ContainingFolderHash", true);
        auto entry = tree->begin();
        error = forEachRow(*connection, summaries, [&](QZDBResult& row) {
            const QZHash hash = row.fetchHash(0);
            while (entry != tree->end() && entry->first < hash)
                ++entry;
            if (entry != tree->end() && entry->first == hash)
                readSummary(row, entry->second);
            return QZDBError::NoError;
        });
        if (error != QZDBError::NoError)
            return error;
    }

    folders_.upsert_durable_complete(std::move(folders));
    folderTree_.upsert_durable_complete(std::move(tree));
    setScalar(Scalar::FolderFSPathChangedCount, fsPathChanged);
    QZInstrumentation::Catalog::FolderFSPathChange(static_cast<int>(fsPathChanged));
    return QZDBError::NoError;
}

QZDBError QZTransactedCaches::reloadScalarMediaCache(QZCatalog* catalog) {
    QZ_CACHES_TRACK;
    QZ_CACHES_LOCK;
    auto connection = connectionOf(catalog);
    if (!connection)
        return connection.error();
    QZSQLSELECTQueryBuilder changed("COUNT(*)", "Media", false, false);
    changed.addWhereAND("FSPathChanged=1");
    auto changedCount = countRows(*connection, changed);
    if (changedCount)
        setScalar(Scalar::MediaFSPathChangedCount, *changedCount);
    QZSQLSELECTQueryBuilder all("COUNT(*)", "Media", false, false);
    auto mediaCount = countRows(*connection, all);
    if (mediaCount)
        setScalar(Scalar::MediaCount, *mediaCount);
    if (!changedCount)
        return changedCount.error();
    return mediaCount ? QZDBError::NoError : mediaCount.error();
}

QZDBError QZTransactedCaches::reloadScalarFolderCache(QZCatalog* catalog) {
    QZ_CACHES_TRACK;
    QZ_CACHES_LOCK;
    auto connection = connectionOf(catalog);
    if (!connection)
        return connection.error();
    QZSQLSELECTQueryBuilder builder("COUNT(*)", "Folder", false, false);
    builder.addWhereAND("FSPathChanged=1");
    auto count = countRows(*connection, builder);
    if (!count)
        return count.error();
    setScalar(Scalar::FolderFSPathChangedCount, *count);
    return QZDBError::NoError;
}

QZDBError QZTransactedCaches::loadFDLCache(QZCatalog* catalog) {
    QZ_CACHES_TRACK;
    QZ_CACHES_LOCK;
    auto connection = connectionOf(catalog);
    if (!connection)
        return connection.error();
    if (!host_.populate)
        return QZDBError::UnknownError;
    QZSQLSELECTQueryBuilder builder("*", "FolderDeviceLink", false, false);
    builder.addOrdering("FolderHash", true);
    builder.addOrdering("DeviceId", true);
    auto loaded = std::make_shared<FDLCache::Map>();
    QZHash groupHash;
    FolderLinks group;
    auto closeGroup = [&] {
        if (!group.empty())
            loaded->emplace_from_sorted(groupHash, std::move(group));
        group = FolderLinks();
    };
    QZDBError error = forEachRow(*connection, builder, [&](QZDBResult& row) {
        auto link = std::make_shared<QZFolderDeviceLink>(catalog);
        if (QZDBError populated = host_.populate(*link, row); populated != QZDBError::NoError)
            return populated;
        link->prepareForSharedAccess();
        const QZHash folder = link->getFolder().getHash();
        if (folder != groupHash) {
            closeGroup();
            groupHash = folder;
        }
        group.emplace_from_sorted(link->getDeviceId(), std::move(link));
        return QZDBError::NoError;
    });
    if (error != QZDBError::NoError)
        return error;
    closeGroup();
    folderDeviceLinks_.upsert_durable_complete(std::move(loaded));
    return QZDBError::NoError;
}

QZDBError QZTransactedCaches::loadNeedsCache(QZCatalog* catalog) {
    QZ_CACHES_TRACK;
    QZ_CACHES_LOCK;
    auto connection = connectionOf(catalog);
    if (!connection)
        return connection.error();

    // Media per needs id.
    {
        QZSQLSELECTQueryBuilder builder("NeedsId, count(*)", "media AS OBJ", false, false);
        hintIndex(*connection, builder, "MediaNeedsId");
        builder.addGroupBy("OBJ.NeedsId");
        builder.addOrdering("NeedsId", true);
        auto counts = std::make_shared<NeedsAndCountsCache::Map>();
        counts->reserve(32);
        const bool safeMode = host_.services && host_.services->isSafeModeOn();
        std::shared_ptr<QZDBResult> result;
        QZDBError error = connection->queryRow(builder, result, true);
        for (; error == QZDBError::NoError; error = result->fetchNextRow()) {
            const uint32_t id = result->fetchUInt(0);
            const uint32_t count = result->fetchUInt(1);
            if (safeMode)
                counts->try_emplace(id, count);
            else
                counts->emplace_from_sorted(id, count);
        }
        if (error != QZDBError::NoMoreRows)
            return error;
        needsAndCounts_.upsert_durable_complete(std::move(counts));
    }

    // Needs values by id and ids by value.
    {
        QZSQLSELECTQueryBuilder builder("Id, Need", "Needs", false, false);
        builder.addOrdering("Need", true);
        auto ids = std::make_shared<NeedsIdCache::Map>();
        auto values = std::make_shared<NeedsCache::Map>();
        const size_t deviceCount = devices_.getCollection().size();
        uint32_t nextId = nextNeedsId_;
        QZDBError error = forEachRow(*connection, builder, [&](QZDBResult& row) {
            const uint32_t id = row.fetchUInt(0);
            auto [bytes, size] = row.fetchBLOB(1);
            std::vector<uint8_t> need(bytes, bytes + size);
            QZBJsonCheckedIterator it(need.data(), need.data() + need.size());
            QZBJsonCheckedIterator end(need.data() + need.size(), need.data() + need.size());
            values->try_emplace(id, QZNeeds(deviceCount, it, end));
            ids->emplace_from_sorted(std::move(need), id);
            nextId = std::max(nextId, id + 1);
            return QZDBError::NoError;
        });
        if (error != QZDBError::NoError)
            return error;
        needsIds_.upsert_durable_complete(std::move(ids));
        needs_.upsert_durable_complete(std::move(values));
        nextNeedsId_ = nextId;
    }

    // Needs already uploaded for shared resources.
    {
        QZSQLSELECTQueryBuilder builder("AssociatedResourceHash, NeedsBitsUploaded", "SharingResource", false, false);
        builder.addWhereAND("AssociatedResourceHash != ''");
        builder.addWhereAND("NeedsBitsUploaded > 0");
        builder.addOrdering("AssociatedResourceHash", true);
        auto uploaded = std::make_shared<SharingNeedsCache::Map>();
        QZDBError error = forEachRow(*connection, builder, [&](QZDBResult& row) {
            const QZHash hash = row.fetchHash(0);
            const auto bits = static_cast<uint8_t>(row.fetchUInt(1) & 0xFF);
            if (!hash.empty() && bits != 0)
                uploaded->emplace_from_sorted(hash, NeedsBits(bits));
            return QZDBError::NoError;
        });
        if (error != QZDBError::NoError)
            return error;
        sharingNeeds_.upsert_durable_complete(std::move(uploaded));
    }
    return QZDBError::NoError;
}

QZDBError QZTransactedCaches::loadPurgeableCache(QZCatalog* catalog) {
    QZ_CACHES_TRACK;
    QZ_CACHES_LOCK;
    static_cast<void>(catalog);
    setScalar(Scalar::PurgeableBytes, 0);
    if (!host_.getPurgeableSizeForLibrary)
        return QZDBError::NoError;
    const QZPurgeable purgeable = host_.getPurgeableSizeForLibrary();
    if (!purgeable.empty())
        setScalar(Scalar::PurgeableBytes, static_cast<uint64_t>(std::max<int64_t>(0, purgeable.getBytes())));
    return QZDBError::NoError;
}

QZDBError QZTransactedCaches::reloadNeedsCache(QZCatalog* catalog) {
    QZ_CACHES_TRACK;
    QZ_CACHES_LOCK;
    needsAndCounts_.reset();
    needsIds_.reset();
    needs_.reset();
    sharingNeeds_.reset();
    return loadNeedsCache(catalog);
}

// ---- Needs ids and counts ----

std::pair<uint32_t, bool> QZTransactedCaches::getIdForNeeds(const QZNeeds* needs, const std::vector<uint8_t>& needBytes,
                                                            size_t deviceCount) {
    QZ_CACHES_TRACK;
    QZ_CACHES_LOCK;
    const uint32_t id = nextNeedsId_;
    auto [storedId, inserted] = needsIds_.try_upsert(needBytes, id, true);
    if (!inserted)
        return {storedId, false};
    if (needs) {
        needs_.upsert(id, *needs, true);
    } else {
        QZBJsonCheckedIterator it(needBytes.data(), needBytes.data() + needBytes.size());
        QZBJsonCheckedIterator end(needBytes.data() + needBytes.size(), needBytes.data() + needBytes.size());
        needs_.upsert(id, QZNeeds(deviceCount, it, end), true);
    }
    ++nextNeedsId_;
    return {id, true};
}

void QZTransactedCaches::updateIsolatedNeedsId(uint32_t oldId, uint32_t newId) {
    QZ_CACHES_TRACK;
    if (oldId == newId)
        return;
    uint32_t oldCount = 0;
    uint32_t newCount = 0;
    if (oldId != kNoNeedsId) {
        oldCount = needsAndCounts_.findItem(oldId);
        if (oldCount > 0)
            needsAndCounts_.upsert(oldId, --oldCount, true);
        else
            QZInstrumentation::Catalog::InvalidIsolatedNeedsId(traceId(oldId), traceId(newId));
    }
    if (newId != kNoNeedsId) {
        newCount = needsAndCounts_.findItem(newId) + 1;
        needsAndCounts_.upsert(newId, newCount, true);
    }
    QZInstrumentation::Catalog::UpdateIsolatedNeedsId(traceId(oldId), static_cast<int>(oldCount), traceId(newId),
                                                      static_cast<int>(newCount));
}

void QZTransactedCaches::updateIsolatedPurgeable(const QZPurgeable& before, const QZPurgeable& after) {
    QZ_CACHES_TRACK;
    const uint64_t removed = static_cast<uint64_t>(std::max<int64_t>(0, before.getBytes()));
    const uint64_t added = static_cast<uint64_t>(std::max<int64_t>(0, after.getBytes()));
    if (removed == added)
        return;
    const uint64_t current = getScalar(Scalar::PurgeableBytes);
    uint64_t value = 0;
    if (added > removed)
        value = current + std::min(added - removed, UINT64_MAX - current);
    else
        value = current - std::min(removed - added, current);
    setScalar(Scalar::PurgeableBytes, value);
}

void QZTransactedCaches::rollbackIsolatedNeedsId() {
    QZ_CACHES_TRACK;
    needsAndCounts_.rollback();
}

// ---- Record writes ----

uint64_t QZTransactedCaches::stepScalar(QZTransactedCacheScalarEnum key, bool increment) {
    uint64_t value = getScalar(key);
    if (increment)
        ++value;
    else if (value > 0)
        --value;
    setScalar(key, value);
    return value;
}

std::optional<QZMediaContainerInfo> QZTransactedCaches::findSummary(const QZHash& folder) const {
    FolderTreeCache::Collection collection = folderTree_.getCollection();
    auto found = collection.find(folder);
    if (found == collection.end())
        return std::nullopt;
    return *found;
}

void QZTransactedCaches::storeSummary(Update& update, const QZHash& folder, QZMediaContainerInfo info) {
    if (folderTree_.upsert(folder, std::move(info), true))
        update.requery.insert(folder);
}

void QZTransactedCaches::updateIsolated(const QZUpsertedResource& resource, bool transferCatalog) {
    QZ_CACHES_TRACK;
    QZ_CACHES_LOCK;
    const QZPersistableObject* object = resource.record.get();
    const QZPersistableObject* previous = resource.previous.get();
    if (!object)
        return;
    const long long begin =
        QZInstrumentation::Catalog::UpdateIsolatedBegin(InternedStringParam(StringParam(object->getType()->className)));
    QZInstrumentation::Catalog::UpdateIsolatedScope scope(QZInstrumentation_base::GetEtmThreadId());
    static_cast<void>(begin);
    if (QZInstrumentation::Catalog::IsTraceEnabledUpdateIsolatedResource())
        QZInstrumentation::Catalog::UpdateIsolatedResource(
            object->getHashIdentifier(), InternedStringParam(StringParam(object->getType()->className)),
            previous ? previous->getHashIdentifier() : QZHash(),
            InternedStringParam(StringParam(previous ? previous->getType()->className : "")),
            resource.replicated ? 1 : 0, resource.isNew ? 1 : 0, resource.deletedExisting ? 1 : 0);

    Update update;
    update.transferCatalog = transferCatalog;
    if (auto node = dynamic_cast<const QZNetworkNode*>(object)) {
        if (node->getDeleted()) {
            devices_.upsertDeleted(node->getDeviceId());
        } else {
            std::shared_ptr<QZNetworkNode> clone = node->cloneNode();
            clone->prepareForSharedAccess();
            const QZDeviceId id = clone->getDeviceId();
            devices_.upsert(id, std::move(clone), true);
        }
    } else if (auto data = dynamic_cast<const QZDeviceData*>(object)) {
        std::shared_ptr<QZDeviceData> clone = data->cloneNode();
        clone->prepareForSharedAccess();
        const QZDeviceId id = clone->getDeviceId();
        deviceData_.upsert(id, std::move(clone), true);
    } else if (auto folder = dynamic_cast<const QZFolder*>(object)) {
        updateFolder(update, *folder, dynamic_cast<const QZFolder*>(previous));
    } else if (auto media = dynamic_cast<const QZMedia*>(object)) {
        updateMedia(update, *media, dynamic_cast<const QZMedia*>(previous), resource.isNew);
    } else if (auto link = dynamic_cast<const QZFolderDeviceLink*>(object)) {
        updateFolderDeviceLink(*link);
    }
    // integration: a written QZSharingResource upserts its NeedsBitsUploaded under its AssociatedResourceHash into
    // sharingNeeds_ (upsertDeleted when the bits are 0); the record kind does not exist yet.
    QZInstrumentation::Catalog::UpdateIsolatedPos(QZ_SOURCE_LOCATION);

    if (resource.deletedExisting && previous) {
        if (auto folder = dynamic_cast<const QZFolder*>(previous))
            removeFolder(update, *folder);
        else if (auto link = dynamic_cast<const QZFolderDeviceLink*>(previous))
            removeFolderDeviceLink(*link);
        else if (auto media = dynamic_cast<const QZMedia*>(previous))
            removeMedia(update, *media);
    }
    QZInstrumentation::Catalog::UpdateIsolatedPos(QZ_SOURCE_LOCATION);

    if (transferCatalog)
        return;
    for (const QZHash& folder : update.requery)
        requerySummary(object->getCatalog(), folder);
}

void QZTransactedCaches::updateFolder(Update& update, const QZFolder& folder, const QZFolder* previous) {
    const QZHash hash = folder.getUniqueHash();
    const QZHash parent = folder.getParentFolderHash();
    std::shared_ptr<QZFolder> clone = folder.cloneFolder(false);
    clone->prepareForSharedAccess();
    folders_.upsert(hash, std::move(clone), true);
    QZInstrumentation::Catalog::UpdateIsolatedParentResource(parent);

    if (folderTree_.insert_default_if_not_exist(hash, true))
        update.requery.insert(hash);

    if (previous) {
        const QZHash previousParent = previous->getParentFolderHash();
        if (previousParent != parent) {
            folderInfoChanged_ = true;
            QZMediaContainerInfo oldParent = folderTree_.findItem(previousParent);
            QZMediaContainerInfo newParent = folderTree_.findItem(parent);
            oldParent.childFolders.erase(previous->getUniqueHash());
            newParent.childFolders.emplace(hash);
            storeSummary(update, previousParent, std::move(oldParent));
            storeSummary(update, parent, std::move(newParent));
        }
        if (previous->getFSPathChanged() != folder.getFSPathChanged())
            QZInstrumentation::Catalog::FolderFSPathChange(
                static_cast<int>(stepScalar(Scalar::FolderFSPathChangedCount, folder.getFSPathChanged())));
        return;
    }
    QZMediaContainerInfo parentInfo = folderTree_.findItem(parent);
    if (parentInfo.childFolders.emplace(hash).second) {
        update.requery.insert(hash);
        folderInfoChanged_ = true;
        storeSummary(update, parent, std::move(parentInfo));
    }
    if (folder.getFSPathChanged())
        QZInstrumentation::Catalog::FolderFSPathChange(
            static_cast<int>(stepScalar(Scalar::FolderFSPathChangedCount, true)));
}

void QZTransactedCaches::updateMedia(Update& update, const QZMedia& media, const QZMedia* previous, bool inserted) {
    const QZHash container = media.getContainingFolder().getHash();
    if (inserted) {
        folderInfoChanged_ = true;
        if (!update.transferCatalog)
            if (std::optional<QZMediaContainerInfo> info = findSummary(container)) {
                addMedium(*info, media);
                storeSummary(update, container, std::move(*info));
            }
        if (media.getFSPathChanged())
            QZInstrumentation::Catalog::MediaFSPathChange(
                static_cast<int>(stepScalar(Scalar::MediaFSPathChangedCount, true)));
        stepScalar(Scalar::MediaCount, true);
        updateIsolatedNeedsId(kNoNeedsId, media.getNeedsId());
        updateIsolatedPurgeable(QZPurgeable(), purgeableOf(media));
        return;
    }
    if (!previous)
        return;

    const QZHash previousContainer = previous->getContainingFolder().getHash();
    const bool moved = container != previousContainer;
    if (!update.transferCatalog && !moved && isRejected(*previous) != isRejected(media)) {
        folderInfoChanged_ = true;
        if (std::optional<QZMediaContainerInfo> info = findSummary(container)) {
            if (isRejected(media)) {
                if (info->mediaCountExcludingRejected > 0)
                    --info->mediaCountExcludingRejected;
            } else {
                ++info->mediaCountExcludingRejected;
            }
            folderTree_.upsert(container, std::move(*info), true);
        }
    }
    if (!update.transferCatalog && moved) {
        folderInfoChanged_ = true;
        if (std::optional<QZMediaContainerInfo> info = findSummary(container)) {
            addMedium(*info, media);
            storeSummary(update, container, std::move(*info));
        }
        if (std::optional<QZMediaContainerInfo> info = findSummary(previousContainer)) {
            if (definesAnEdge(*info, *previous)) {
                update.requery.insert(previousContainer);
            } else {
                removeMedium(*info, *previous);
                storeSummary(update, previousContainer, std::move(*info));
            }
        }
    } else if (!update.transferCatalog && (media.getDateRangeStart() != previous->getDateRangeStart() ||
                                           media.getDateRangeEnd() != previous->getDateRangeEnd())) {
        if (std::optional<QZMediaContainerInfo> info = findSummary(previousContainer)) {
            if (definesAnEdge(*info, *previous)) {
                folderInfoChanged_ = true;
                update.requery.insert(previousContainer);
            } else if (media.getDateRangeStart() < info->startDate) {
                folderInfoChanged_ = true;
                info->startDate = media.getDateRangeStart();
                if (!info->startDate.empty())
                    info->firstNonEmptyDate = info->startDate;
                storeSummary(update, previousContainer, std::move(*info));
            } else if (info->endDate < media.getDateRangeEnd()) {
                folderInfoChanged_ = true;
                info->endDate = media.getDateRangeEnd();
                storeSummary(update, previousContainer, std::move(*info));
            }
        }
    }
    if (previous->getFSPathChanged() != media.getFSPathChanged())
        QZInstrumentation::Catalog::MediaFSPathChange(
            static_cast<int>(stepScalar(Scalar::MediaFSPathChangedCount, media.getFSPathChanged())));
    updateIsolatedNeedsId(previous->getNeedsId(), media.getNeedsId());
    updateIsolatedPurgeable(purgeableOf(*previous), purgeableOf(media));
}

void QZTransactedCaches::updateFolderDeviceLink(const QZFolderDeviceLink& link) {
    std::shared_ptr<QZFolderDeviceLink> clone = link.cloneFolderDeviceLink(false);
    clone->prepareForSharedAccess();
    const QZHash folder = clone->getFolder().getHash();
    FolderLinks links = folderDeviceLinks_.findItem(folder);
    const QZDeviceId device = clone->getDeviceId();
    auto [position, inserted] = links.try_emplace(device, clone);
    if (!inserted)
        position->second = std::move(clone);
    folderDeviceLinks_.upsert(folder, std::move(links), true);
}

void QZTransactedCaches::removeFolder(Update& update, const QZFolder& previous) {
    const QZHash hash = previous.getUniqueHash();
    const QZHash parent = previous.getParentFolderHash();
    folderInfoChanged_ = true;
    folders_.upsertDeleted(hash);
    folderTree_.upsertDeleted(hash);
    QZMediaContainerInfo parentInfo = folderTree_.findItem(parent);
    parentInfo.childFolders.erase(hash);
    storeSummary(update, parent, std::move(parentInfo));
    if (previous.getFSPathChanged() && getScalar(Scalar::FolderFSPathChangedCount) != 0)
        QZInstrumentation::Catalog::FolderFSPathChange(
            static_cast<int>(stepScalar(Scalar::FolderFSPathChangedCount, false)));
}

void QZTransactedCaches::removeFolderDeviceLink(const QZFolderDeviceLink& previous) {
    const QZHash folder = previous.getFolder().getHash();
    FolderLinks links = folderDeviceLinks_.findItem(folder);
    links.erase(previous.getDeviceId());
    if (links.empty())
        folderDeviceLinks_.upsertDeleted(folder);
    else
        folderDeviceLinks_.upsert(folder, std::move(links), true);
}

void QZTransactedCaches::removeMedia(Update& update, const QZMedia& previous) {
    const QZHash container = previous.getContainingFolder().getHash();
    folderInfoChanged_ = true;
    if (!update.transferCatalog)
        if (std::optional<QZMediaContainerInfo> info = findSummary(container)) {
            if (definesAnEdge(*info, previous)) {
                update.requery.insert(container);
            } else {
                removeMedium(*info, previous);
                storeSummary(update, container, std::move(*info));
            }
        }
    if (previous.getFSPathChanged() && getScalar(Scalar::MediaFSPathChangedCount) != 0)
        QZInstrumentation::Catalog::MediaFSPathChange(
            static_cast<int>(stepScalar(Scalar::MediaFSPathChangedCount, false)));
    stepScalar(Scalar::MediaCount, false);
    sharingNeeds_.upsertDeleted(previous.getUniqueHash());
    updateIsolatedNeedsId(previous.getNeedsId(), kNoNeedsId);
    updateIsolatedPurgeable(purgeableOf(previous), QZPurgeable());
}

void QZTransactedCaches::requerySummary(QZCatalog* catalog, const QZHash& folder) {
    QZInstrumentation::Catalog::UpdateIsolatedFullQuery(folder);
    auto connection = connectionOf(catalog);
    if (!connection)
        return;
    QZSQLSELECTQueryBuilder builder(kRequeryColumns, "Media", false, false);
    hintIndex(*connection, builder, "Rejected");
    builder.addGroupBy("ContainingFolderHash");
    builder.addWhereAND("ContainingFolderHash=" + builder.bind(folder));
    QZMediaContainerInfo info = folderTree_.findItem(folder);
    std::shared_ptr<QZDBResult> result;
    if (connection->queryRow(builder, result, true) == QZDBError::NoError) {
        readSummary(*result, info);
    } else {
        info.mediaCount = 0;
        info.mediaCountExcludingRejected = 0;
        info.startDate = QZDateTime::max();
        info.endDate = QZDateTime::min();
        info.firstNonEmptyDate = QZDateTime::max();
    }
    folderTree_.upsert(folder, std::move(info), true);
}

// ---- End of the transaction ----

void QZTransactedCaches::commit(QZCatalog* catalog) {
    QZ_CACHES_TRACK;
    static_cast<void>(catalog);
    QZInstrumentation::Catalog::CommitTransactedCaches();
    QZ_CACHES_LOCK;
    for (QZTransactedCacheBase* cache : allCaches())
        cache->commit();
    if (folderInfoChanged_ && !isTransferCatalog())
        fireFolderInfoChanged();
    folderInfoChanged_ = false;
}

void QZTransactedCaches::rollback(QZCatalog* catalog) {
    QZ_CACHES_TRACK;
    static_cast<void>(catalog);
    QZInstrumentation::Catalog::RollbackTransactedCaches();
    QZ_CACHES_LOCK;
    for (QZTransactedCacheBase* cache : allCaches())
        cache->rollback();
    folderInfoChanged_ = false;
}

std::pair<QZTransactedCaches::FoldersCache::Collection, QZTransactedCaches::FolderTreeCache::Collection>
QZTransactedCaches::getFolderAndFolderTreeCollection() {
    QZ_CACHES_TRACK;
    QZ_CACHES_LOCK;
    return {folders_.getCollection(), folderTree_.getCollection()};
}
