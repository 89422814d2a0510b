// QZTransactedCaches: the catalog's in-memory record caches: devices, device data, folders, folder-device links,
// per-folder media summaries, library-wide counts and needs values. They are loaded from the database when the
// catalog starts, follow every record write inside the writing transaction (isolated layers) and become the
// committed state when that transaction commits; a rollback throws the writes away. Readers on any thread see the
// committed state; the writing thread inside its transaction also sees its own writes.
#pragma once

#include "NeedsBits.h"
#include "QZDBError.h"
#include "QZDeviceId.h"
#include "QZHash.h"
#include "QZMediaContainerInfo.h"
#include "QZMutex.h"
#include "QZNeeds.h"
#include "QZObject.h"
#include "QZPurgeable.h"
#include "QZTransactedCache.h"
#include "QZTransactedCacheScalarEnum.h"
#include "QZTransactedCachesHost.h"
#include "QZUpsertedResource.h"
#include "vector_map.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QZCatalog;
class QZDBPooledConnection;
class QZDeviceData;
class QZFolder;
class QZFolderDeviceLink;
class QZMedia;
class QZNetworkNode;

class QZTransactedCaches : public QZObject {
public:
    using DeviceCache = QZTransactedCache<QZDeviceId, std::shared_ptr<const QZNetworkNode>>;
    using DeviceDataCache = QZTransactedCache<QZDeviceId, std::shared_ptr<const QZDeviceData>>;
    using FoldersCache = QZTransactedCache<QZHash, std::shared_ptr<const QZFolder>>;
    using FolderLinks = vector_map<QZDeviceId, std::shared_ptr<const QZFolderDeviceLink>>;
    using FDLCache = QZTransactedCache<QZHash, FolderLinks>;
    using FolderTreeCache = QZTransactedCache<QZHash, QZMediaContainerInfo>;
    using ScalarCache = QZTransactedCache<QZTransactedCacheScalarEnum, uint64_t>;
    using NeedsAndCountsCache = QZTransactedCache<uint32_t, uint32_t>;
    using NeedsIdCache = QZTransactedCache<std::vector<uint8_t>, uint32_t>;
    using NeedsCache = QZTransactedCache<uint32_t, QZNeeds>;
    using SharingNeedsCache = QZTransactedCache<QZHash, NeedsBits>;

    // Stands for "no needs id" in updateIsolatedNeedsId.
    static constexpr uint32_t kNoNeedsId = 0xFFFFFFFF;
    // The application event that tells the user interface that folders and their summaries changed.
    static constexpr int kFolderInfoChangedEvent = 136;

    // Empty caches; `host` gives what the caches need of their catalog besides its connection.
    explicit QZTransactedCaches(QZTransactedCachesHost host = {});

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "TransactedCache"; }

    // Hands `catalog` (weakly held) to every cache, so that each can tell whether the calling thread is inside the
    // catalog's transaction, then empties them.
    void init(const std::shared_ptr<QZCatalog>& catalog);
    // Empties every cache.
    void clear();

    // Fills the caches from `catalog`'s database: devices, device data, folders with their summaries, the media
    // counts, folder-device links, needs and purgeable bytes, then fires the folder-info event when the catalog
    // has services. Every loader runs; the first loader's error is returned (0 when all loaded). A loader that
    // fails leaves its caches as they were.
    QZDBError loadCache(QZCatalog* catalog);
    // The loaders loadCache runs. Each returns 0, the pool's error when the calling thread gets no connection, or
    // the first failing statement's error; on an error the loader's caches keep their previous content.
    QZDBError loadDevicesCache(QZCatalog* catalog);
    QZDBError loadDeviceDataCache(QZCatalog* catalog);
    // Folders, the folder tree with the media summaries (not in a transfer catalog) and FolderFSPathChangedCount.
    QZDBError loadFoldersCache(QZCatalog* catalog);
    QZDBError loadFDLCache(QZCatalog* catalog);
    // Needs counts, needs values with their ids, and the uploaded sharing needs.
    QZDBError loadNeedsCache(QZCatalog* catalog);
    // PurgeableBytes: 0, then the library's purgeable size when it is known.
    QZDBError loadPurgeableCache(QZCatalog* catalog);

    // Applies one record write to the isolated layers: the written record's own cache entry, the folder tree and
    // summaries, the counts and the needs counts. `transferCatalog` skips all media summary work. Summaries that
    // arithmetic cannot keep exact are recomputed with the written record's catalog connection, inside its
    // transaction.
    void updateIsolated(const QZUpsertedResource& resource, bool transferCatalog);

    // End of the writing transaction: folds every isolated layer into the durable layer, and fires the
    // folder-info event when a folder or summary changed (not for a transfer catalog); or drops the isolated
    // layers. Needs ids handed out in a rolled-back transaction are not handed out again.
    void commit(QZCatalog* catalog);
    void rollback(QZCatalog* catalog);

    // The id of the needs value whose binary JSON is `needBytes`, and whether it is new. A new id stores the needs
    // value (a copy of `*needs`, or parsed from `needBytes` with room for `deviceCount` devices when `needs` is
    // null). Equal bytes always get the same id.
    std::pair<uint32_t, bool> getIdForNeeds(const QZNeeds* needs, const std::vector<uint8_t>& needBytes,
                                            size_t deviceCount);
    // Moves one medium's count from `oldId` to `newId` (kNoNeedsId for none); a count already 0 is not
    // decremented.
    void updateIsolatedNeedsId(uint32_t oldId, uint32_t newId);
    // Adds after's bytes minus before's to PurgeableBytes, which never goes below 0.
    void updateIsolatedPurgeable(const QZPurgeable& before, const QZPurgeable& after);
    // Drops the isolated layer of the needs counts alone.
    void rollbackIsolatedNeedsId();

    // Empties the four needs caches and loads them again; loadNeedsCache's result.
    QZDBError reloadNeedsCache(QZCatalog* catalog);
    // Recounts FolderFSPathChangedCount; the old value stays when the count fails.
    QZDBError reloadScalarFolderCache(QZCatalog* catalog);
    // Recounts MediaFSPathChangedCount and MediaCount; a value whose count fails stays as it was.
    QZDBError reloadScalarMediaCache(QZCatalog* catalog);

    // The folders and their summaries, taken at the same moment.
    std::pair<FoldersCache::Collection, FolderTreeCache::Collection> getFolderAndFolderTreeCollection();

    // The caches, for the catalog's readers.
    DeviceCache& getDeviceCache() { return devices_; }
    DeviceDataCache& getDeviceDataCache() { return deviceData_; }
    FoldersCache& getFoldersCache() { return folders_; }
    FDLCache& getFDLCache() { return folderDeviceLinks_; }
    FolderTreeCache& getFolderTreeCache() { return folderTree_; }
    ScalarCache& getScalarCache() { return scalars_; }
    NeedsAndCountsCache& getNeedsAndCountsCache() { return needsAndCounts_; }
    NeedsIdCache& getNeedsIdCache() { return needsIds_; }
    NeedsCache& getNeedsCache() { return needs_; }
    SharingNeedsCache& getSharingNeedsCache() { return sharingNeeds_; }

private:
    // Loads every row of `table` (in DeviceId order) as a `Record` keyed by its device id into `cache`, keeping the
    // records `keep` accepts; the cache is left as it was when a row fails.
    template <class Record, class Cache, class Keep>
    QZDBError loadByDevice(QZCatalog* catalog, const char* table, Cache& cache, Keep keep);
    // The state of one updateIsolated run.
    struct Update {
        bool transferCatalog = false;
        // Folders whose summaries are recomputed from the database at the end.
        std::set<QZHash> requery;
    };

    // The ten caches in member order, for the operations that visit them all.
    std::vector<QZTransactedCacheBase*> allCaches();

    bool isTransferCatalog() const { return host_.isTransferCatalog && host_.isTransferCatalog(); }
    void fireFolderInfoChanged();

    uint64_t getScalar(QZTransactedCacheScalarEnum key) const { return scalars_.findItem(key); }
    void setScalar(QZTransactedCacheScalarEnum key, uint64_t value) { scalars_.upsert(key, value, true); }
    // Adds 1, or subtracts 1 unless the value is 0; returns the new value.
    uint64_t stepScalar(QZTransactedCacheScalarEnum key, bool increment);

    // The summary of `folder` when the folder tree holds one.
    std::optional<QZMediaContainerInfo> findSummary(const QZHash& folder) const;
    // Writes the summary of `folder`; a folder new to this transaction's layer is queued for recomputation.
    void storeSummary(Update& update, const QZHash& folder, QZMediaContainerInfo info);

    void updateFolder(Update& update, const QZFolder& folder, const QZFolder* previous);
    void updateMedia(Update& update, const QZMedia& media, const QZMedia* previous, bool inserted);
    void updateFolderDeviceLink(const QZFolderDeviceLink& link);
    void removeFolder(Update& update, const QZFolder& previous);
    void removeFolderDeviceLink(const QZFolderDeviceLink& previous);
    void removeMedia(Update& update, const QZMedia& previous);
    // Recomputes `folder`'s media summary with `catalog`'s connection; the child folders stay.
    void requerySummary(QZCatalog* catalog, const QZHash& folder);

    mutable QZMutex<5> mutex_;
    DeviceCache devices_;
    DeviceDataCache deviceData_;
    FoldersCache folders_;
    FDLCache folderDeviceLinks_;
    FolderTreeCache folderTree_;
    ScalarCache scalars_;
    NeedsAndCountsCache needsAndCounts_;
    NeedsIdCache needsIds_;
    NeedsCache needs_;
    SharingNeedsCache sharingNeeds_;
    bool folderInfoChanged_ = false;
    uint32_t nextNeedsId_ = 1; // 0 stands for the empty needs record
    QZTransactedCachesHost host_;
};
