// QZCatalog: one open catalog, as the shared configuration, the shared preferences and the records use it: the
// account-wide settings it keeps as replicated records, its shared preferences, the restamps it queues at the end
// of a commit, and the record store that records write themselves to, delete and supersede through. It owns the
// connection pool of its database file, chooses and opens that file (checks, moves, backups, schema creation and
// upgrade) and names the catalog in traces.
#pragma once

#include "FieldMapping.h"
#include "FileSizeAndCount.h"
#include "InternedStringParam.h"
#include "QZBJsonVectorBuffer.h"
#include "QZCatalogCache.h"
#include "QZCatalogConfiguration.h"
#include "QZCatalogGeneralSearcher.h"
#include "QZCatalogUpsertCounters.h"
#include "QZCounter.h"
#include "QZDBConnectionPool.h"
#include "QZDBError.h"
#include "QZDBPooledConnection.h"
#include "QZDateBitsAndCover.h"
#include "QZDateTime.h"
#include "QZDeleteUrlAction.h"
#include "QZDeviceId.h"
#include "QZDeviceType.h"
#include "QZFSPath.h"
#include "QZFileSizesFilter.h"
#include "QZHash.h"
#include "QZHashAndKind.h"
#include "QZHashBucketDistribution.h"
#include "QZListenerList.h"
#include "QZMediaFileType.h"
#include "QZMerkleTreeDirtyBits.h"
#include "QZMutexBase.h"
#include "QZMutexWithMainThreadNotification.h"
#include "QZNeeds.h"
#include "QZNeedsCalculatorType.h"
#include "QZPeriodicIterationRun.h"
#include "QZPurgeable.h"
#include "QZSharedPreferenceAccessor.h"
#include "QZSharedPreferences.h"
#include "QZTRev.h"
#include "QZTRevKindAndVersion.h"
#include "QZUpsertedResource.h"
#include "SourceLocation.h"
#include "TransactionCompletionStatus.h"
#include "vector_map.h"
#include "vector_set.h"

#include <nlohmann/json_fwd.hpp>
#include <pplx/pplxtasks.h>
#include <tl/expected.hpp>

#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class QZAppServiceCallbacks;
class QZBaseEvent;
class QZCatalogEventSupporter_ResourceUpdates;
class QZCatalogDelegate_PersistedTasks;
class QZCatalogEventSupporter_Availability;
class QZCatalogServer;
class QZDBResult;
class QZDBTransaction;
class QZDateTime;
class QZFSPath;
class QZFiles;
class QZFolder;
class QZFolderDeviceLink;
class QZCatalogMediaSearcher;
class QZImportSession;
class QZMediaContainer;
class QZInstrumenter;
class QZLocalFiles;
class QZNetworkNode;
class QZString;
class QZMediaMLHelper;
class QZMediaNeedsCalculator;
class QZMerkleTree;
class QZPersistableObject;
class QZPersistedTask;
class QZResource;
class QZSharedPreferences;
class QZSQLQueryBuilder;
class QZSQLSELECTQueryBuilder;
class QZTransactedCaches;
class QZSyncTree;
class QZUser;
struct QZCatalogInitParams;
struct QZPersistableObjectTypeEntry;
enum class PersistedTaskCategory : uint32_t;

// Every operation may be called from any thread; the catalog serialises them itself.
class QZCatalog : public std::enable_shared_from_this<QZCatalog> {
public:
    // `callbacks` (may be null: every use is skipped) are the application's services; `server` (may be null) runs
    // the catalog's work and receives its thread connection. No data source is set yet.
    QZCatalog(QZAppServiceCallbacks* callbacks, std::shared_ptr<QZCatalogServer> server);
    // Shuts the server's task scheduler down.
    virtual ~QZCatalog();
    QZCatalog(const QZCatalog&) = delete;
    QZCatalog& operator=(const QZCatalog&) = delete;

    // The catalog's shared preferences: a container over a QZSharedPreferenceAccessor over this catalog, both made
    // when the catalog is constructed and owned by it. Never null.
    virtual QZSharedPreferences* sharedPrefs() { return &sharedPreferences_; }
    // Drops the cached event ratings.
    virtual void clearEventRatingCache() = 0;

    // Writes the user-preference record of `key` with `value` and persists it so that it replicates. False when it
    // could not be written.
    virtual bool setUserPreference(const std::string& key, const std::string& value) = 0;
    // The value of the first user-preference record named `key`, else `defaultValue`.
    virtual std::string getUserPreference(const std::string& key, const std::string& defaultValue) = 0;
    // Marks the user-preference record of `key` deleted and persists it. False when it could not be written.
    virtual bool resetUserPreference(const std::string& key) = 0;
    // Whether a user-preference record named `key` exists.
    virtual bool hasUserPreference(const std::string& key) = 0;
    // Every user-preference record, populated; the search stops early when `token` is cancelled.
    virtual std::vector<std::shared_ptr<QZUser>>
    searchObjectsPopulateAll(const QZCatalogGeneralSearcher<QZUser>& searcher, pplx::cancellation_token token) = 0;

    // The value of the shared configuration record of `key`, else `defaultValue`.
    virtual std::string getSharedConfigurationValue(const std::string& key, const std::string& defaultValue) = 0;
    // Writes and persists the shared configuration record of `key` when `value` differs from the stored one;
    // nothing when it is equal. False when it could not be written.
    virtual bool setSharedConfigurationValue(const std::string& key, const std::string& value) = 0;

    // Queues a restamp of the whole catalog with `type` at the end of the current commit, merged with the others
    // queued in the same commit.
    virtual void queueCatalogRestampAtEndOfCommit(const SourceLocation& location, const QZNeedsCalculatorType& type);

    // Puts `listener` (with the caller's `location`) first among the listeners of the availability event.
    virtual void subscribeAvailabilityFirst(QZCatalogEventSupporter_Availability* listener,
                                            const SourceLocation& location);
    // Removes the first listener entry equal to `listener`; nothing when there is none.
    virtual void unsubscribeAvailability(QZCatalogEventSupporter_Availability* listener);

    // ---- The record store ----

    // This device's id in the catalog; BootStrap until the catalog was opened.
    virtual QZDeviceId getLocalDeviceId() { return localDeviceId_.load(); }
    // The catalog's bucket allocator for generated hashes.
    virtual QZHashBucketDistribution& getHashBucketDistribution() { return bucketDistribution_; }
    // Writes a resource in one transaction, running its hooks; sets `*stolenOut` (when given) when the record got a
    // new revision of this device. Returns the first nonzero error of the write or of a hook.
    virtual QZDBError upsertResource(const SourceLocation& location, QZResource* resource, bool replicated,
                                     bool* stolenOut, bool deferNeeds, QZDeviceId device, bool flag);
    // Writes a record that is not a resource, calling its onUpsert first.
    virtual QZDBError upsertObject(const SourceLocation& location, QZPersistableObject* object, bool replicated,
                                   QZDeviceId device, bool flag);
    // Takes and releases the catalog's recursive upsert mutex (getUpsertMutex); `location` names the holder.
    virtual void lockUpsertMutex(const SourceLocation& location) {
        static_cast<void>(location);
        upsertMutex.lock();
    }
    virtual void unlockUpsertMutex() { upsertMutex.unlock(); }
    // Count the deletions in progress of the record with row id `id`.
    virtual void beginDelete(uint32_t id);
    virtual void endDelete(uint32_t id);
    // A new, unsaved link of kind `kind` from `source` to `target`; empty when either hash is empty.
    virtual std::shared_ptr<QZResource> createLink(QZKindCode kind, const QZResource& source,
                                                   const QZResource& target) = 0;
    // Re-reads `resource` from its row, found by row id or, with `byHash`, by its unique hash.
    virtual QZDBError refreshResource(QZResource& resource, bool byHash);
    // The stored resource of `kind` with `hash`; empty when there is none.
    virtual std::shared_ptr<QZResource> getResourceByHash(const QZPersistableObjectTypeEntry* kind, const QZHash& hash);
    // The kind of the stored resource with `hash`; the generic resource kind when there is none.
    virtual const QZPersistableObjectTypeEntry* getResourceTypeByHashSlowly(const QZHash& hash);
    // Task options that run work on the catalog thread, without a cancellation token.
    virtual pplx::task_options getUITaskContext(const SourceLocation& location) = 0;
    // Queues catalog event `eventId` to fire when the current transaction completes.
    virtual void fireEventOnTransactionComplete(int32_t eventId);
    // Whether the replicator attached this catalog (a catalog on a volume or network storage).
    virtual bool isAttachedCatalog() = 0;
    // The catalog's configuration text of `key`, else `defaultValue`.
    virtual std::string getConfigurationValue(const std::string& key, const std::string& defaultValue) {
        return configuration_.getConfigurationValue(key, defaultValue);
    }

    // ---- Media support ----

    // Queues a restamp of the media of `bucket` (12 bits) with `type` at the end of the current commit, merged with
    // the others queued for that bucket in the same transaction.
    virtual void queueBucketRestampAtEndOfCommit(const SourceLocation& location, uint16_t bucket,
                                                 const QZNeedsCalculatorType& type);
    // Inserts (`inserted`) or updates the full-text row of the helper's text-recognition keywords, under the
    // helper's row id; the same for the image tagger's keywords.
    virtual QZDBError updateOCRKeywords(bool inserted, const QZMediaMLHelper* helper) = 0;
    virtual QZDBError updateImageTaggerKeywords(bool inserted, const QZMediaMLHelper* helper) = 0;
    // Removes the helper's full-text rows.
    virtual QZDBError clearOCRKeywords(const QZMediaMLHelper* helper) = 0;
    virtual QZDBError clearImageTaggerKeywords(const QZMediaMLHelper* helper) = 0;
    // The needs stored under `id`; the empty record for 0. An id without a record gives the empty record, traces
    // InvalidNeedsId and raises the needs-repair request (takeNeedsRepairRequest).
    virtual QZNeeds getNeedsForId(uint32_t id);
    // The id of needs stored equal to `needs` (the calling thread's open transaction included); 0 when none is,
    // and for the empty record. Assigns nothing (assignIdForNeeds does).
    virtual uint32_t getIdForNeeds(const QZNeeds& needs);
    // The id of `needs`, storing them under a new id when no equal needs are stored.
    virtual uint32_t storeNeeds(const QZNeeds& needs) = 0;
    // The path of the folder on this device: the nearest folder upwards with a LocalRootOrTemporaryPath, then the
    // LocalNames below it, each escaped into one component (QZForeignFileName). Empty when the catalog's folder
    // cache does not hold the folder (traced), for a broken or circular chain, and when the path would not stay
    // below that base.
    virtual QZFSPath getPathForFolder(const QZHash& folderHash);
    // The data folder of a root folder; empty when there is none.
    virtual QZFSPath getDataPathForFolder(const QZHash& rootFolderHash) = 0;
    // The hashes of the root folders, in catalog order.
    virtual std::vector<QZHash> getRootFolderHashes() = 0;
    // Queues a file action on `url` (with `target` for moves and copies) to run after the commit.
    virtual void queueDeleteUrl(const SourceLocation& location, const QZFSPath& url, QZDeleteUrlAction action,
                                const QZFSPath& target) = 0;
    // The catalog's internal-data directory (calcCatalogInternalDataDirectory of the catalog path). With `create`,
    // the first call creates it (once, even when that fails).
    virtual QZFSPath getCatalogInternalDataDirectory(bool create);
    // The category mask new records fall back to; and the mask of the category titled `title` (0 when none).
    virtual int64_t getFallbackCategories() = 0;
    virtual int64_t getCategoryBitMask(const std::string& title) = 0;
    // Rewrites this device's device record: updateNetworkNodeData with an empty map.
    virtual void updateNetworkNodeData();

    // ---- Folders, devices and their links ----

    // The directory in which the library's own folders are made.
    virtual QZFSPath getPicturesDirectory() = 0;
    // A path in the catalog's stored (encoded) form, and back.
    virtual std::string encodePath(const QZFSPath& path) = 0;
    virtual QZFSPath decodePath(const std::string& text) = 0;
    // The display name of `device`, also of a device that left the account; empty when unknown.
    virtual QZString getDeviceOrDeletedDisplayName(QZDeviceId device, uint32_t options) = 0;
    // Whether some folder has exactly `path` (compared in the encoded form) as its LocalRootOrTemporaryPath.
    virtual bool isFolderLocalRootOrTemporaryPath(const QZFSPath& path) = 0;
    // A copy of the root folder under whose directory `path` lies (the deepest one; paths compared ignoring ASCII
    // case); for an asset-library address the folder with that ALURL. Null when there is none.
    virtual std::shared_ptr<const QZFolder> getRootFolderForPath(const QZFSPath& path);
    // A child folder of `parent` whose Name is `name`, exactly or, with `ignoreCase`, as the SQL collation NOCASE
    // compares; null when there is none.
    virtual std::shared_ptr<QZFolder> findChildFolderByName(const QZHash& parent, const std::string& name,
                                                            bool ignoreCase) = 0;
    // The direct child folders of `folder` (the empty hash: the roots) in hash order, from the cached tree; a child
    // the folder cache lacks is left out.
    virtual std::vector<std::shared_ptr<const QZFolder>> getChildFolders(const QZHash& folder);
    // Summaries of a folder from the transacted folder caches: media directly in it (all, and without rejected
    // ones), media anywhere below it (the folder's own count, then once the sum reaches a `limit` other than 0,
    // `limit`), its direct child folders held in the folder cache, the date range of its direct media ((max, min)
    // for a folder without a summary), and of the media below it (earliest start, earliest non-empty start, latest
    // end; all three empty when there are no dated media). Walks below a folder visit each folder once, so parent
    // cycles end.
    virtual uint32_t getChildMediaCountForFolder(const QZHash& folder);
    virtual uint32_t getExcludingRejectedChildMediaCountForFolder(const QZHash& folder);
    virtual uint32_t getRecursiveChildMediaCountForFolder(const QZHash& folder, uint32_t limit);
    virtual uint32_t getRecursiveExcludingRejectedChildMediaCountForFolder(const QZHash& folder, uint32_t limit);
    virtual uint32_t getChildFolderCount(const QZHash& folder);
    virtual std::pair<QZDateTime, QZDateTime> getDateRangeForFolder(const QZHash& folder);
    virtual std::tuple<QZDateTime, QZDateTime, QZDateTime> getRecursiveDateRangeForFolder(const QZHash& folder);
    // The root folders, in the catalog's order.
    virtual std::vector<std::shared_ptr<const QZFolder>> getRootFolders();
    // The folder-device link of (`folder`, `device`); null when there is none.
    virtual std::shared_ptr<const QZFolderDeviceLink> getFDL(const QZHash& folder, QZDeviceId device);
    // The record of device `device`; null when the catalog holds none.
    virtual std::shared_ptr<const QZNetworkNode> getDevice(QZDeviceId device);
    // In one transaction: deletes the links of `device` on every folder below `folder` and resets the media-device
    // links of `device` on the media below it.
    virtual QZDBError deleteSyncPolicyChildren(const QZHash& folder, QZDeviceId device) = 0;
    // A new, unsaved link of (`folder`, `device`) with every intention None; the flags are not used here.
    virtual std::shared_ptr<QZFolderDeviceLink> createFDL(const QZHash& folder, QZDeviceId device, bool, bool,
                                                          bool) = 0;

    // ---- Folder tree and lookup ----
    // Readers of the transacted folder caches take one snapshot and no catalog lock unless said otherwise; every
    // walk visits a folder at most once, so parent cycles received from peers end. Folders handed out as
    // QZFolder (not const) are copies the caller may change and persist.

    // The hashes of the folder's direct children in hash order, whether the folder cache holds them or not.
    std::vector<QZHash> getChildFolderHashes(const QZHash& folder);
    // The given folders and every folder below them, each once; given hashes the caches lack are kept.
    std::set<QZHash> getFolderAndFolderTreeCollection(const std::set<QZHash>& folders);
    vector_set<QZHash> getFolderAndFolderTreeCollection(const vector_set<QZHash>& folders);
    // Whether the folder and each ancestor up to a root are in the folder cache; false for a circular chain.
    bool hasCompleteParentFolderTree(const QZHash& folder);
    // The earliest DateRangeStart of the dated media; empty without a connection, on a failed query or when no
    // medium is dated.
    QZDateTime getOldestMediaDate();
    // The media marked for deletion (in memory, under the cache lock).
    void markForDeletion(std::set<QZHash> media);
    void unmarkForDeletion(const QZHash& medium);
    bool isMarkedForDeletion(const QZHash& medium);
    // The timeline's dates with their covers for `key`: cached until the expiry a media write arms has passed
    // (every caller of a key shares the one vector). Else computed by query into a copy of `seed`, keeping the
    // rows `filter` accepts; `finish` may then edit the list, which is cached. Null without a connection; a copy
    // of `seed`, not cached and not finished, when the query fails or finds no media.
    QZCatalogCache::DatesAndCovers getDatesAndCovers(const QZCatalogCache::DatesAndCoversKey& key,
                                                     const std::vector<QZDateBitsAndCover>& seed,
                                                     const std::function<void(QZCatalogCache::DatesAndCovers&)>& finish,
                                                     const std::function<bool(const QZDateBitsAndCover&)>& filter);
    // The counted media of the library; while not counted 0, or with `fallBackToDevice` this device's
    // DeviceData media count (0 without that record).
    uint32_t getCachedMediaCount(bool fallBackToDevice);
    // The devices of `type` in the device cache, in device-id order.
    std::vector<QZDeviceId> getDeviceTypeIds(QZDeviceType type);
    // The given containers of `kind` and every container of that kind below them, each once: for folders from the
    // folder caches, for albums and events level by level through their parent column. Empty for other kinds and,
    // for albums and events, without a connection; a failed query ends the walk with what was found.
    std::set<QZHash> getAllHashesOfContainersTree(const QZPersistableObjectTypeEntry* kind, std::set<QZHash> roots);
    vector_set<QZHash> getAllHashesOfContainersTree(const QZPersistableObjectTypeEntry* kind,
                                                    const vector_set<QZHash>& roots);

    // A copy of the folder whose path is `path`: below the root that holds it, or with that ALURL. Null when
    // there is none.
    std::shared_ptr<QZFolder> getFolderForExactPath(const QZFSPath& path);
    // A copy of the first folder whose ALURL is `url` (ignoring ASCII case); null for an empty address or none.
    std::shared_ptr<QZFolder> getFolderForExactALURL(const QZFSPath& url);
    // A copy of the folder at `path` below `root`: from the root (or the deepest folder whose own temporary path
    // holds `path`) down by child names, compared ignoring ASCII case with each child's LocalName
    // (`useLocalName`) or display Name. Null for an empty path, a null or non-root `root`, a path outside both
    // and a missing child.
    std::shared_ptr<QZFolder> getFolderForExactPathWithRootSafely(const std::shared_ptr<const QZFolder>& root,
                                                                  const QZFSPath& path, bool useLocalName);
    // The non-root folder whose LocalRootOrTemporaryPath is exactly `path` (by query); null for an empty path or
    // none.
    std::shared_ptr<QZFolder> getFolderForExactTempPath(const QZFSPath& path);
    // The folder at `path` below `root`, from the nearest level upwards that is the root's path or a folder's
    // temporary path, creating each missing folder below it (stored at once, type 10). `root` itself for its own
    // path. Null for an empty path, a null or non-root `root`, a path outside both, or a folder not stored. The
    // flag is not used.
    std::shared_ptr<QZFolder> getOrCreateFolderForExactPathWithRoot(const std::shared_ptr<QZFolder>& root,
                                                                    const QZFSPath& path, bool unused);
    // Under the upsert mutex, in one transaction: the folder for `path` below the root that holds it, created as
    // needed. Without such a root null unless `createRoot`. Null without a connection or transaction, or when
    // the transaction does not commit. `message` (may be null) receives the reason a root could not be made.
    std::shared_ptr<QZFolder> scarilyFindThisFolderHoweverPossible(const QZFSPath& path, QZString* message,
                                                                   bool createRoot);
    // The number of folders below `folder` at any depth, by query; 0 without a connection or on failure.
    uint32_t getCountOfSubFolders(const QZHash& folder);
    // The folders whose display Name resembles `text`, best first (ties by name, then hash). When some folder
    // matches closely, only the close matches.
    std::vector<std::shared_ptr<const QZFolder>> searchFoldersByBestMatch(const QZString& text);

private:
    // A copy of the root holding `path` (see getRootFolderForPath).
    std::shared_ptr<QZFolder> findRootFolderForPath(const QZFSPath& path);
    // The first folder a folder search finds with `path` as its temporary path; null when none.
    std::shared_ptr<QZFolder> findFolderByTemporaryPath(const QZFSPath& path);

    std::set<QZHash> markedForDeletion_; // guarded by cachesMutex_
    QZCatalogCache catalogCache_;        // guarded by cachesMutex_

public:
    // === Database access ===
    // The calling thread's pooled connection of the catalog's database, opened when needed. A catalog without a
    // database answers UnknownError.
    virtual tl::expected<QZDBPooledConnection, QZDBError> getDBConnection() { return pool_.get(); }
    // The connection the calling thread already holds, or NoMoreRows; never opens one.
    virtual tl::expected<QZDBPooledConnection, QZDBError> getDBConnectionOrEmpty() { return pool_.getOrEmpty(); }
    // The catalog's trace name, interned in the trace's string table on the first call.
    virtual InternedStringParam getInternedCatalogName();

    // === Lifecycle, as the catalog server drives it ===
    // Tells the availability listeners the catalog is down (catalogDown(params.wipe)) on params.taskOptions, runs
    // setDataSource on a private copy of `params` on the server's catalog thread (inline without a server), again
    // while it succeeds and the copy's reopenCount (lowered by one per further pass) is above 0, and, when the
    // last pass succeeded, tells the listeners it is up again, on params.taskOptions. Completes there with the
    // last pass's error (0 on success); an exception of a step ends the chain with it, catalogUp not fired.
    virtual pplx::task<QZDBError> setDataSourceAsync(const QZCatalogInitParams& params);
    // The same with the record built from the arguments (null directories: none; see QZCatalogInitParams).
    pplx::task<QZDBError> setDataSourceAsync(const QZFSPath& path, bool transferCatalog, bool wipe, bool moveExisting,
                                             pplx::task_options options, const QZFSPath* internalDirectory,
                                             const QZFSPath* picturesDirectory, const QZHash& nasHash);
    // The server that owns the catalog; null when none does.
    virtual std::shared_ptr<QZCatalogServer> getCatalogServer() { return server_; }
    // The catalog's name in the trace ("Lib/Photos" for /Users/a/Lib/Photos.quozdb); empty without a catalog path.
    virtual std::string getCatalogTraceName();
    // Marks the catalog as shutting down; `fast` lets it skip freeing what the process exit frees.
    virtual void shuttingDown(bool fast) { static_cast<void>(fast); }
    // The catalog's database file; empty before a data source is set.
    virtual QZFSPath getCatalogPath();
    // This device's id as the catalog's database records it (the NetworkNode row with IsThisDevice = 1);
    // BootStrap without a connection, on a failed query or without such a row.
    virtual QZDeviceId getLocalDeviceIdFromCatalog();
    // Whether the catalog records device `id` as deleted.
    virtual bool isDeletedDevice(QZDeviceId id) {
        static_cast<void>(id);
        return false;
    }

    // ---- Merkle tree ----
    class MerkleTreeCalculator;
    // The Merkle tree of the six small record tables or, with `includeResources`, of those and the resources, with
    // what changed since the last one recomputed first. Null when cancelled or when it could not be computed.
    pplx::task<std::shared_ptr<QZMerkleTree>> getMerkleTree(bool includeResources, pplx::cancellation_token token);
    // A copy of the dirty bits of that tree's calculator.
    QZMerkleTreeDirtyBits getMerkleTreeDirtyBits(bool includeResources);
    // Replaces that calculator's dirty bits by `bits` and delivers `tree` (unless a computation is already waiting,
    // which the request then joins); completes when delivered.
    pplx::task<void> replaceMerkleTreeDebug(bool includeResources, std::shared_ptr<QZMerkleTree> tree,
                                            QZMerkleTreeDirtyBits bits);
    // The dirty bits of `transaction` (its variable "MTDirty"), all clear on first use: merged into both calculators
    // when the transaction commits, dropped when it rolls back.
    QZMerkleTreeDirtyBits& getTransactedMerkleTreeDirtyBits(QZDBTransaction& transaction);

    // === Catalog object and data source ===

    // Chooses and opens the catalog's database file: validates the new path (121-126, 111 on a network share;
    // nothing changes then), re-initialises the pool on it (an empty params path keeps the current catalog
    // path), optionally moves the current catalog and its internal data there, backs up an older catalog, opens
    // it (init) and hands the connection to the server. Call on the catalog thread. Returns 0 or the first error;
    // after a failed open the pool is empty and the server holds no connection.
    QZDBError setDataSource(QZCatalogInitParams& params);
    // setDataSourceAsync with the current catalog path kept, wipe set and this catalog's transfer flag: the schema
    // is created afresh in the same file. The availability events run inline.
    pplx::task<QZDBError> wipeAsync();
    // Checks the grandparent folder, the parent folder and the file of `path`, stopping at the first level that
    // does not exist: 123/126 (grandparent locked/not writable), 122/125 (parent), 121/124 (file); else 0.
    static QZDBError validateNewDBPath(const QZFSPath& path);
    // The catalog path's folder.
    QZFSPath getCatalogDirectory();
    // The internal-data directory of a catalog at `path`: the configuration value "internalDir" when set, else
    // defaultInternalDataDirectory(path).
    QZFSPath calcCatalogInternalDataDirectory(const QZFSPath& path);
    // "<folder of path>/<file name without extension> Internal Data".
    static QZFSPath defaultInternalDataDirectory(const QZFSPath& path);
    // Creates `path`, marks it hidden, keeps it out of search indexing and stores it as "internalDir".
    void setCatalogInternalDataDirectory(const QZFSPath& path);
    // The catalog's display name ("Lib/Photos"), cached on first use; empty without a catalog path.
    std::string getCatalogName();
    // The trace name.
    std::string toString() { return getCatalogTraceName(); }
    // This catalog's instance number as text, empty for the first catalog, to tell the locks of catalogs apart.
    std::string getMultiMutexInstanceName() const;
    // Whether the catalog lives on a removable drive or network storage (set by setDataSource).
    bool isTransferCatalog() const { return transferCatalog_.load(); }
    // The catalog's in-memory record caches (devices, folders, links, summaries, needs, counts); made empty with the
    // catalog and filled when it starts.
    QZTransactedCaches& getTransactedCaches() { return *transactedCaches_; }
    // Cancelled whenever the main thread starts waiting for the upsert mutex.
    pplx::cancellation_token getMainThreadUpsertCancellationToken();

    // === Catalog open and upgrade ===

    // Opens the database of the pool on the calling thread's connection: creates the schema of a database with no
    // tables (or with `params.wipe`), refuses a newer (100), too old (130) or unknown (110) one, upgrades an older
    // one a version per transaction (140 failed, 150 cancelled or aborted, 12 no transaction), then runs
    // postInit. Called by setDataSource on the catalog thread. Returns 0 or the error.
    QZDBError init(QZCatalogInitParams& params);
    // Before an upgrade: moves old "quozdbbackup" files of the catalog folder to the trash (keeping two, or with
    // little space the newest one) and, with room for it, copies an older catalog file to
    // "Quoz.<major>.<minor>.quozdbbackup" beside it. Nothing without a catalog file.
    void checkIfUpgradeAndBackup();
    // The stored "DBSchemaVersion" read by getDBVersionFromString; 0, 0 when absent.
    void getCurrentDBVersion(uint32_t* major, uint32_t* minor);
    // "5,576" gives 5 and 576; a text without a comma gives 1 and the number; anything else 0 and 0.
    static void getDBVersionFromString(const std::string& text, uint32_t* major, uint32_t* minor);
    // Sets the upgrading state; on a change keeps the machine awake (or lets it sleep again) and tells the
    // application on the main thread.
    void setUpgrading(bool upgrading);
    bool isUpgrading() const { return upgrading_.load(); }
    // Runs one read-only statement `sql` on the catalog file `path` without opening it as a catalog: the file is
    // opened read-only, never created or changed. The rows as a JSON array; {"error", "errorMessage"} for a
    // statement that does not prepare or is not read-only; null when the file cannot be opened.
    static nlohmann::json queryCatalogFile(const QZFSPath& path, const std::string& sql);

protected:
    // The catalog's start-up work after the schema is ready, run inside init's last transaction (and with
    // `reloadCaches` false after a rolled-back write transaction); its error fails the open. Here: initCaches, with
    // isInPostInit true meanwhile.
    virtual QZDBError postInit(QZCatalogInitParams& params, bool reloadCaches);

private:
    void onLockCatalogUpsertMutex(bool locked);
    void fireAvailability(bool up, bool wipe);
    // Moves the old catalog file and internal data to the new path for setDataSource; true when the new path
    // became the catalog path.
    bool moveExistingCatalog(const QZFSPath& oldPath, const QZFSPath& newPath, const QZFSPath& oldInternal,
                             const QZFSPath& newInternal);
    void showMessage(const QZString& title, const QZString& text);
    void reportUpgradeProgress(const QZString& message, uint32_t step, uint32_t total, bool finished);
    QZDBError upgrade(QZDBConnection& connection, QZCatalogInitParams& params, const QZString& displayName);
    QZDBError createSchema(QZCatalogInitParams& params);
    QZDBError openCatalog(QZCatalogInitParams& params, QZDBError result);

    QZAppServiceCallbacks* callbacks_;
    std::shared_ptr<QZCatalogServer> server_;
    QZDBConnectionPool pool_;
    std::mutex pathMutex_; // guards the paths and the name caches
    QZFSPath catalogPath_;
    QZFSPath volumeRoot_;
    QZFSPath internalDataDirectory_;
    std::string catalogName_;
    std::string traceName_;
    int32_t internedTraceName_ = -1;
    const int32_t instance_;
    std::atomic<bool> transferCatalog_{false};
    std::atomic<bool> changingDataSource_{false};
    std::atomic<bool> internalDirectoryEnsured_{false};
    std::atomic<bool> closing_{false};
    std::atomic<bool> upgrading_{false};
    std::atomic<QZDeviceId> localDeviceId_{QZDeviceId::BootStrap};
    QZMutexBase cachesMutex_;
    QZCatalogConfiguration configuration_;
    std::shared_ptr<QZTransactedCaches> transactedCaches_; // never null
    QZHashBucketDistribution bucketDistribution_;
    QZSharedPreferenceAccessor sharedPreferenceAccessor_;
    QZSharedPreferences sharedPreferences_;
    QZListenerList<QZCatalogEventSupporter_Availability> availabilityListeners_;
    std::mutex upsertCancellationMutex_; // guards upsertCancellationSource_
    pplx::cancellation_token_source upsertCancellationSource_;
    std::unique_ptr<QZInstrumenter> mainThreadUpsertInstrumenter_; // main thread only

    static std::atomic<int32_t> _nextInstance;

public:
    // The mutex every catalog write holds.
    QZMutexBase& getUpsertMutex() { return upsertMutex; }
    // The transaction open on the calling thread's connection of this catalog, or null (also when the thread
    // holds no connection; none is opened).
    std::shared_ptr<QZDBTransaction> getCurrentTransaction() {
        tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnectionOrEmpty();
        return connection ? connection->getCurrentTransaction() : nullptr;
    }

    // ---- Start-up and commit hooks ----
public:
    // Fills the record store's memory from the database on the calling thread's connection: binds the transacted
    // caches to this catalog and loads them, sets the next resource id after the largest stored Id, publishes the
    // media count and the device estimate and makes both Merkle-tree calculators start over. With `fullInit`, the
    // Needs rows no medium uses are deleted first. Returns the pool's or the first failing statement's error.
    QZDBError initCaches(const QZCatalogInitParams& params, bool fullInit);
    // The media count last published from the transacted caches (MediaCount); updateMediaCount publishes it anew.
    uint32_t getMediaCount() const { return mediaCount_.load(); }
    void updateMediaCount();
    // Applies one written record to the transacted caches' isolated layers with this catalog's transfer flag, then
    // publishes the media count when the write inserted a medium or deleted a stored one.
    void updateIsolatedCache(const QZUpsertedResource& resource);
    // Adds `listener` (not owned) last among the resource-update listeners; removes its first entry.
    void subscribeResourceUpdates(QZCatalogEventSupporter_ResourceUpdates* listener);
    void unsubscribeResourceUpdates(QZCatalogEventSupporter_ResourceUpdates* listener);
    // Calls `fire` once with every resource-update listener, each outside the lock, so that listeners may come and
    // go meanwhile.
    void fireResourceUpdates(const std::function<void(QZCatalogEventSupporter_ResourceUpdates&)>& fire);
    // Requests the check of media container `container` of `kind` at the commit of the calling thread's open
    // transaction; a later request for the same container in that transaction ORs its four `flags` bits into the
    // first and counts itself. Nothing without an open transaction.
    void checkMediaContainerLocals(const QZPersistableObjectTypeEntry* kind, const QZHash& container, uint8_t flags);
    // The count of long-running operations in progress (QZCatalogLongRunningOperation).
    std::atomic<uint32_t>& getRunningLongOperations() { return runningLongOperations_; }
    // Whether postInit is running.
    bool isInPostInit() const { return inPostInit_.load(); }

    // The process-wide estimate of the account's devices: the device cache's size at the last start-up.
    static std::atomic<size_t> _estimatedDevices;

protected:
    // The check of one media container requested with checkMediaContainerLocals, run inside the commit with the
    // accumulated flags and the number of requests.
    virtual void checkMediaContainerLocalsTask(const QZHash& container, const QZPersistableObjectTypeEntry* kind,
                                               uint8_t flags, uint32_t requests);

private:
    struct MediaContainerCheck;
    void runPendingEvents(bool committed);

    std::atomic<uint32_t> mediaCount_{0};
    std::atomic<bool> inPostInit_{false};
    std::atomic<uint32_t> runningLongOperations_{0};
    QZListenerList<QZCatalogEventSupporter_ResourceUpdates> resourceUpdateListeners_;
    std::mutex pendingEventsMutex_; // guards pendingEvents_
    std::vector<std::unique_ptr<QZBaseEvent>> pendingEvents_;

public:
    // ---- Needs identifiers and repair ----

    // The id of the needs record whose key bytes (QZNeeds::serializeToBJson) `writer` holds, assigning the next free
    // id when no record has these bytes; 0 for the empty record (no bytes). A new id's Needs row is written at the
    // commit of the calling thread's open transaction, or, without one, at once in a transaction of its own under
    // the upsert mutex. On failure (no connection, the row not written) the error, and no id is handed out.
    tl::expected<uint32_t, QZDBError> getIdForNeeds(const QZBJsonRWBase<QZBJsonVectorBuffer<128>>& writer);
    // The same for a needs record.
    tl::expected<uint32_t, QZDBError> assignIdForNeeds(const QZNeeds& needs);
    // The ids whose records `accept` takes, ascending; the records of the calling thread's open transaction count.
    vector_set<uint32_t> getFilteredNeedsIds(const std::function<bool(const QZNeeds&, uint32_t)>& accept);
    // Whether a needs id without a record was looked up since the last call; clears the request. The periodic tick
    // repairs the needs caches when it was set.
    bool takeNeedsRepairRequest() { return needsRepairRequested.exchange(false); }

    // Makes the Resource table agree with the typed table of `kind` for one record, given by `id`, `hash` or both
    // (0 and the empty hash: not given), in one transaction under the upsert mutex; the Merkle buckets it touches
    // are marked dirty. NoError: repaired, or nothing to repair; UnknownError (1): not repairable (a kind kept only
    // in the Resource table or without a table, or neither id nor hash); otherwise the pool's or a failed insert's
    // error, with nothing changed.
    QZDBError repairResourceAndTypedEntryMismatchByIdOrHash(QZKindCode kind, int id, const QZHash& hash);

private:
    tl::expected<uint32_t, QZDBError> getIdForNeedsInternal(const QZNeeds* needs, std::span<const uint8_t> bytes);
    uint32_t assignNeedsId(const QZNeeds* needs, std::span<const uint8_t> bytes);
    // Registers the commit participant that writes the Needs row of `id` with the open transaction.
    void addNeedsToCatalog(std::span<const uint8_t> bytes, uint32_t id);
    std::atomic<bool> needsRepairRequested{false};

private:
    QZMutexWithMainThreadNotification upsertMutex;

    // ---- Merkle tree ----
    static std::shared_ptr<MerkleTreeCalculator> makeMerkleTreeCalculator(bool includeResources);
    std::shared_ptr<MerkleTreeCalculator> objectMerkleTreeCalculator = makeMerkleTreeCalculator(false);
    std::shared_ptr<MerkleTreeCalculator> fullMerkleTreeCalculator = makeMerkleTreeCalculator(true);
    // ---- Record writes ----
public:
    // The stored counterpart of a record being written, each half fetched at most once per write.
    struct QZExistingObject {
        std::shared_ptr<QZPersistableObject> object;
        std::shared_ptr<QZResource> asResource;
        bool untypedDone = false;
        bool typedDone = false;
        bool castDone = false;
        QZDBError result = QZDBError::NoError;
        uint32_t id = 0;
        const QZPersistableObjectTypeEntry* kind = nullptr;
        QZTRev revision;
        bool exists = false;
        // This device's node taken from the device cache while the catalog runs under the BootStrap id: its update
        // selects the row of `cachedDeviceId`.
        bool fromDeviceCache = false;
        QZDeviceId cachedDeviceId = QZDeviceId::Empty;

        // The stored object as a resource, computed once after the typed fetch; null when there is none or it is
        // no resource.
        QZResource* getTypedAsResource();
    };

    // Counts one event of `type` for the object's kind (the resource kind when `object` is null) and in the
    // catalog-wide counts; types from 12 on are ignored.
    void incrementUpsertCounter(const QZPersistableObject* object, QZCatalogUpsertCounterType type);
    // The counts of `kind`, or the catalog-wide counts when `kind` is null.
    QZCatalogUpsertCounters getUpsertCounters(const QZPersistableObjectTypeEntry* kind);
    // The record that finally stands for `start` through the supersession map and, when given, the supersession
    // `link` (source, target) not yet in the map. `cycleDetected` (when given) tells whether the walk returned to
    // a hash already visited; the walk then ends there.
    QZHashAndKind getSupercededHash(const QZHashAndKind& start, bool* cycleDetected,
                                    const std::pair<QZHashAndKind, QZHashAndKind>* link);
    // Records that `source` is superseded by `target`; an existing entry for `source` stays.
    void addSupercession(const QZHashAndKind& source, const QZHashAndKind& target);
    // Points the replicated reference fields of `resource` at the records that supersede their targets; true
    // when a field changed.
    bool updateResourceForSupercession(QZResource& resource);
    // Fetch the stored row of `object` (untyped: the Resource row only; typed: the whole stored record) into
    // `existing` once; the no-row result is success with nothing found. Other errors are returned and counted.
    QZDBError fetchExistingUntyped(QZPersistableObject& object, QZExistingObject& existing);
    QZDBError fetchExistingTyped(QZPersistableObject& object, QZExistingObject& existing);
    // Registers the commit-time cache work of the current transaction, once per transaction.
    void commitCacheOnTransactionComplete(const std::shared_ptr<QZDBTransaction>& transaction);
    void updateCachesOnUpsertTransactionComplete(const std::shared_ptr<QZDBTransaction>& transaction);
    // The commit-time update of the per-kind field flags and update times, the account and this device's node.
    void updateResourceCache(const std::vector<QZUpsertedResource>& list);
    // The number of transaction commits that committed the caches.
    uint64_t getCacheCommitCount() const { return cacheCommits.load(); }
    // The last row id handed out; the next inserted resource gets this plus one. When it was never set, the
    // first insertion sets it to the largest stored Id plus one.
    void setNextResourceId(uint32_t id);
    // Whether a deletion of row `id` is in progress (between beginDelete and endDelete).
    bool isDeleteInProgress(uint32_t id);

private:
    struct UpsertState;
    QZDBError upsertResourceLocked(UpsertState& state);
    QZDBError writeResourceRows(UpsertState& state);
    QZDBError runUpsertHooksAndCaches(UpsertState& state);
    QZDBError stampRevision(UpsertState& state);
    QZDBError upsertObjectLocked(UpsertState& state);
    void onUpsertTransactionComplete(TransactionCompletionStatus status);
    void appendUpserted(UpsertState& state, const std::shared_ptr<QZPersistableObject>& record);
    bool takeCachedLocalNode(QZPersistableObject& object, QZExistingObject& existing);
    uint32_t takeNextResourceId(QZDBPooledConnection& connection);

    // Guards the counters, the supersession map, the row ids, the deletions in progress and the field times.
    std::recursive_mutex recordStoreMutex;
    std::map<const QZPersistableObjectTypeEntry*, QZCatalogUpsertCounters> upsertCounters;
    QZCatalogUpsertCounters catalogUpsertCounters;
    std::map<QZHash, QZHashAndKind> supercessions;
    std::optional<uint32_t> nextResourceId;
    std::map<uint32_t, uint32_t> deletesInProgress;
    uint32_t outstandingUpsertCallbacks = 0;
    std::vector<QZUpsertedResource> upsertedResources;
    std::map<const QZPersistableObjectTypeEntry*, std::bitset<128>> fieldFlags;
    std::map<const QZPersistableObjectTypeEntry*, std::vector<std::chrono::steady_clock::time_point>> fieldUpdateTimes;
    std::atomic<uint64_t> cacheCommits{0};
    std::atomic<bool> rollbackReported{false};

    // ---- Record reads ----
public:
    // The stored resource of `kind` with row id `id`: a kind sharing its table becomes the row's KindCode kind.
    // Empty when there is no such row, on a database error or when the kind makes no resource.
    std::shared_ptr<QZResource> getResourceByID(const QZPersistableObjectTypeEntry* kind, uint32_t id);
    // The stored resource of class T (QZMedia) with row id `id`; empty when none.
    template <class T> std::shared_ptr<T> getResourceByID(uint32_t id);
    // The stored resource of class T (QZMedia, QZFolder, const QZFolder) with `hash`; empty when none.
    template <class T> std::shared_ptr<T> getResourceByHash(const QZHash& hash);
    // The stored object of `kind` whose key is `id` (or the row id in the first four bytes of `hash`); empty
    // when none.
    std::shared_ptr<QZPersistableObject> getObjectByID(const QZPersistableObjectTypeEntry* kind, uint32_t id);
    std::shared_ptr<QZPersistableObject> getObjectByHash(const QZPersistableObjectTypeEntry* kind, const QZHash& hash);
    // Runs SELECT * of `kind`'s table (Resource for kinds that live there) WHERE Id=`id` into `row`, standing on
    // the row; NoMoreRows when nothing matches.
    QZDBError getDBResultFromID(QZDBPooledConnection& connection, QZSQLSELECTQueryBuilder& builder,
                                const QZPersistableObjectTypeEntry* kind, uint32_t id,
                                std::shared_ptr<QZDBResult>& row);
    // A new empty object of `kind` bound to this catalog; empty for an abstract kind.
    std::shared_ptr<QZPersistableObject> createObjectFromType(const QZPersistableObjectTypeEntry* kind);
    // The same, populated from the row; empty past the row's end.
    std::shared_ptr<QZPersistableObject> createObjectFromTypeAndPopulate(const QZPersistableObjectTypeEntry* kind,
                                                                         QZDBResult& row);
    // A new T bound to this catalog, populated from the row; empty when that fails.
    template <class T> std::shared_ptr<T> createResourceAndPopulate(QZDBResult& row) {
        auto resource = std::make_shared<T>(this);
        return populateObject(*resource, row) == QZDBError::NoError ? resource : nullptr;
    }
    // Fills the object's fields from the row (by column position for rows of whole kind rows, else by name);
    // an object that is not a resource also takes its revision from the TRev column. NoError.
    QZDBError populateObject(QZPersistableObject& object, QZDBResult& row);
    // The object's field mappings with the positions of their columns in rows like `row` (resolved once per
    // kind); with no row, or a row of chosen columns, positions stay unresolved. Empty without a connection.
    std::vector<FieldMapping> getFieldListForObject(const QZPersistableObject& object, QZDBResult* row);
    // The stored revision of `resource` (found by its row id); empty when there is none.
    QZTRev getTRevForResource(const QZResource& resource);
    // When a kind, or one field of it, was last written (committed); the clock's zero for a kind never written,
    // now for a kind or field beyond the recorded ones.
    std::chrono::steady_clock::time_point getLastUpdateTimeForTable(const QZPersistableObjectTypeEntry* kind);
    std::chrono::steady_clock::time_point getLastUpdateTimeForField(const QZPersistableObjectTypeEntry* kind,
                                                                    int32_t fieldIndex);
    // The distinct values of column 0 of the caller's finished query, in ascending order (by `orderBy` in SQL
    // when given). `idColumn` is not used. A cancelled token stops between rows; the rows read so far are kept.
    template <class T>
    vector_set<T> searchResourcesVectorSet(QZSQLSELECTQueryBuilder& builder, const std::string& idColumn,
                                           const std::string& orderBy, pplx::cancellation_token token);

    // Runners of `searcher`'s query over records of kind T (QZMedia, QZFolder, QZFolderDeviceLink, QZImportSession):
    // every matching record as R, in row order, stopping between rows once `token` is cancelled; the number of
    // matching records (COUNT(DISTINCT `countColumn`) when it is given; 0 on an error, which is logged); whether
    // there is any. The searcher's lastQuery holds the statement.
    template <class T, class R = T>
    std::vector<std::shared_ptr<R>> searchResourcesPopulateAll(QZCatalogGeneralSearcher<T>& searcher,
                                                               pplx::cancellation_token token);
    template <class T>
    unsigned searchResourcesCountOnly(QZCatalogGeneralSearcher<T>& searcher, const std::string& countColumn);
    template <class T> bool searchResourcesHasAny(QZCatalogGeneralSearcher<T>& searcher);

private:
    // The condition that selects the record's own row: "UniqueHash=" its hash for resources, its key column for
    // other objects; the values are bound to `builder`.
    static std::string identityCondition(QZSQLQueryBuilder& builder, const QZPersistableObject& object);
    const std::vector<FieldMapping>& resolvedFieldList(const QZPersistableObject& object, QZDBResult& row);
    std::shared_ptr<QZResource> readResourceRow(const QZPersistableObjectTypeEntry* kind, QZDBResult& row);
    std::shared_ptr<QZPersistableObject> readObjectByKey(const std::shared_ptr<QZPersistableObject>& object);

    // The resolved field lists, by kind (all link kinds under the Link kind).
    std::recursive_mutex fieldListMutex;
    vector_map<const QZPersistableObjectTypeEntry*, std::vector<FieldMapping>> fieldListCache;

    // ---- Sync-tree replies ----
public:
    // Fills the haves of every bucket of `tree`, map by map, with the revisions this catalog holds, setting each
    // bucket's haves flag; runs as a task on the catalog thread. Without a connection the maps from there on stay
    // unfilled; a failed read stops the tree (isStopped).
    pplx::task<void> fillHavesForBuckets(std::shared_ptr<QZSyncTree> tree);
    // Answers the peer's haves of every bucket whose haves flag is set: they move to the bucket's wants, and one
    // merge walk with this catalog's rows removes the wants this catalog holds in that or a newer version and
    // adds its records that the peer lacks or holds older as records to load. Afterwards the wants are what the
    // peer has and this catalog lacks or holds older. FetchFailed without a connection, else a failed read's error.
    QZDBError fetchReplyForBucketHaves(const std::shared_ptr<QZSyncTree>& tree);
    // Answers the peer's wants: adds the wanted records this catalog holds in exactly the wanted version to their
    // buckets, sorted. A resource whose typed row is missing is left out and repaired. The pool's error without a
    // connection, a failed read's error, or FetchFailed when a wanted resource's bucket is not in the tree; the
    // maps answered so far stay filled.
    QZDBError fetchReplyForBucketWants(const std::shared_ptr<QZSyncTree>& tree);
    // Loads the records to load of every bucket (the list itself stays), stamps each with its entry's revision and
    // adds it to the bucket's records, sorted. A missing resource is repaired and left out. The pool's error
    // without a connection.
    QZDBError fetchObjectsForSyncTree(std::shared_ptr<QZSyncTree> tree);

    // ---- Applying sync trees ----
public:
    // The most received records written in one transaction.
    static constexpr size_t kSyncUpsertBatchSize = 50000;
    // Applies one received step of a sync exchange: writes the tree's records (upsertObjectsInSyncTree), then, on
    // the catalog thread, turns the tree into the reply: the records the peer wants or lacks, this catalog's
    // records taken over during the write, and this catalog's wants. A tree without a next step completes at once.
    // A failed write or reply operation sets the tree's stopped flag; a cancelled token stops without it.
    pplx::task<void> processSyncTree(std::shared_ptr<QZSyncTree> tree);
    // Writes the tree's records in batches after leaving out, with a trace each, those that do not belong where
    // they came (unknown or abstract kind, kind of another bucket type, hash outside the bucket); with the tree's
    // fetch-after-upsert flag (getUpsertInBatches) the records taken over are loaded afterwards. True when every written record was
    // written (and loaded); true at once for a tree without a next step or without records.
    pplx::task<bool> upsertObjectsInSyncTree(std::shared_ptr<QZSyncTree> tree);
    // Writes the upsert list from its cursor onward on the catalog thread, at most kSyncUpsertBatchSize records per
    // transaction under the upsert mutex, chaining the next batch as a task of its own. False, with that batch
    // rolled back and the cursor back at its first record, when there is no connection, the token is cancelled, a
    // write fails or the commit fails; earlier batches stay committed.
    pplx::task<bool> upsertObjectsInSyncTreeBatch(std::shared_ptr<QZSyncTree> tree);

    // ---- Persisted tasks ----
public:
    // Makes `delegate` (not owned) the one delegate of `category`, replacing an earlier one, then hands it every
    // stored row of the category (delegatePersistedTasks) and returns that call's error.
    QZDBError subscribeToPersistedTaskCategory(PersistedTaskCategory category,
                                               QZCatalogDelegate_PersistedTasks* delegate);
    // Removes the delegate of `category`; later rows of it stay stored, undelivered.
    void unsubscribeFromPersistedTaskCategory(PersistedTaskCategory category);
    // Hands `task` to the delegate of its category, outside every catalog lock; false when there is none.
    bool delegatePersistedTask(const QZPersistedTask& task);
    // Hands every stored row of `category` (all rows for All) to its delegate, in Id order, on the calling
    // thread. NoError without doing anything while the catalog has no database path; else the query's error.
    QZDBError delegatePersistedTasks(PersistedTaskCategory category);
    // Inserts `task` and writes its new row id into its Id. With `delegate`, the row goes to its delegate once the
    // calling thread's open transaction commits (never when it rolls back), at once without one; while the catalog
    // is being opened it is only inserted. The pool's or the insert's error, nothing delegated, on failure.
    QZDBError addPersistedTask(QZPersistedTask& task, bool delegate);
    // Deletes the row with the task's Id; deleting a missing row succeeds.
    QZDBError removePersistedTask(const QZPersistedTask& task);
    // Set while the catalog is being opened: added rows are held back until the opening delivers all rows.
    void setOpeningPersistedTasks(bool opening) { persistedTasksOpening = opening; }
    // The catalog's periodic upkeep, run by the catalog thread every 1,000 ms: recently viewed media, a Merkle
    // refresh every 300 s, the dynamic-index store, a full restamp (at most every 1,800 s) after a needs id was
    // found missing, and the file-size cache.
    virtual void tick();

private:
    std::mutex persistedTaskDelegatesMutex;
    std::map<PersistedTaskCategory, QZCatalogDelegate_PersistedTasks*> persistedTaskDelegates;
    std::atomic<bool> persistedTasksOpening{false};
    QZPeriodicIterationRun merkleRefreshRun{std::chrono::seconds(300), std::chrono::seconds(300),
                                            std::chrono::seconds(300), 5, "", {}};
    QZPeriodicIterationRun dynamicIndexStoreRun{std::chrono::seconds(5), std::chrono::seconds(5),
                                                std::chrono::seconds(60), 5, "", {}};
    QZPeriodicIterationRun fullRestampRun{std::chrono::seconds(1800), std::chrono::seconds(1800),
                                          std::chrono::seconds(1800), 5, "", {}};

    // ---- Containers ----
public:
    // Runs `searcher` selecting `column` (with the ordering expressions) and returns column 0 of every row, empty
    // values included, in row order; stops between rows once `token` is cancelled. Empty without a connection or
    // when the query fails. The builder's text goes to the searcher's lastQuery.
    template <class T>
    std::vector<T> searchResourcesVector(QZCatalogSearcher& searcher, const std::string& column,
                                         pplx::cancellation_token token);
    // The same as a set; with `skipEmpty` empty values are left out.
    template <class T>
    std::set<T> searchResourcesSet(QZCatalogSearcher& searcher, const std::string& column, bool skipEmpty);

    // The row id of the resource with `hash`; 0 when there is none.
    uint32_t getIDFromHash(const QZHash& hash);
    // The hash of the resource with row id `id`; the empty hash when there is none.
    QZHash getHashFromID(unsigned id);
    // The hashes of the resources with these row ids.
    std::set<QZHash> getHashesFromIDs(const std::set<unsigned>& ids);
    // The places, the people tagged in, and the albums and folders (directly) holding the media that `searcher`
    // matches; with `withParents` also every ancestor album or folder. Empty hashes are left out.
    std::set<QZHash> getPlaceHashesForMediaSearch(QZCatalogMediaSearcher& searcher);
    std::set<QZHash> getPartyHashesForMediaSearch(QZCatalogMediaSearcher& searcher);
    std::set<QZHash> getAlbumHashesForMediaSearch(QZCatalogMediaSearcher& searcher, bool withParents);
    std::set<QZHash> getFolderHashesForMediaSearch(QZCatalogMediaSearcher& searcher, bool withParents);
    // The events whose span holds a matching medium dated to one instant strictly inside it, or overlaps a
    // matching medium's date range. Adds three Media index hints to `searcher` and turns its optimizeIndexes on.
    std::set<QZHash> getEventHashesForMediaSearch(QZCatalogMediaSearcher& searcher);
    // The album and every album below it; empty when no album has `album`. The set form walks the hashes in
    // ascending order and stops at the first that names no album, keeping what the earlier ones gave.
    std::set<QZHash> getAlbumAndChildrenRecursive(const QZHash& album);
    std::set<QZHash> getAlbumAndChildrenRecursive(const std::set<QZHash>& albums);
    // The containers of `kind` (folders, albums, events) and all their ancestors; empty for another kind.
    std::set<QZHash> getAllParentContainersOfContainers(const QZPersistableObjectTypeEntry* kind,
                                                        std::set<QZHash> containers);
    // From the folder cache: the folders with all their ancestors (and the empty hash once a root is reached),
    // and the parents of the folders (the empty hash for a root; folders not cached give nothing).
    std::set<QZHash> getRecursiveParentFoldersOfFolders(const std::set<QZHash>& folders);
    vector_set<QZHash> getRecursiveParentFoldersOfFolders(const vector_set<QZHash>& folders);
    std::set<QZHash> getDirectParentFoldersOfFolders(const std::set<QZHash>& folders);
    vector_set<QZHash> getDirectParentFoldersOfFolders(const vector_set<QZHash>& folders);
    // The most recently started import session (only those that brought in media unless
    // `includeSessionsWithoutMedia`); null when there is none.
    std::shared_ptr<QZImportSession> getLastImportSession(bool includeSessionsWithoutMedia);

    // The parent column of the container kind: "ParentFolderHash", "ParentAlbumHash", "ParentEventHash" (every
    // event kind); empty for other kinds.
    static std::string getContainerParentColumnName(const QZPersistableObjectTypeEntry* kind);
    // Marks the direct child containers of `container` (folders: child folders; events: child events; albums:
    // child albums) whose FSPathChanged is 0 as changed. 1 for a kind without a parent column, else the pool's
    // or the statement's error.
    QZDBError markContainedContainersWithFSPathChanged(const QZMediaContainer& container);
    // Recomputes the stored direct media summary (`counts`, `dates`) of an album or event from the media; a
    // folder's from the media it contains. `*changed` (when given) tells whether a value changed. 0, or the pool's
    // or the query's error with nothing changed. Nothing in a transfer catalog.
    QZDBError recalcDirectChildMediaInfoOnMediaContainer(QZMediaContainer& container, bool counts, bool dates,
                                                         bool* changed);
    // Recomputes the stored recursive summary from the container's direct values and its child containers'
    // stored recursive values. 1 for a kind without a parent column; otherwise as the direct form.
    QZDBError recalcRecursiveChildMediaInfoOnMediaContainer(QZMediaContainer& container, bool counts, bool dates,
                                                            bool* changed);
    // Notes that medium `id` was viewed; more than 4,096 pending ids are dropped with a warning first.
    void addMediaMRU(int32_t id);
    // Writes the current local minute into LastViewMinute of the pending media and forgets them; nothing in a
    // transfer catalog or with none pending.
    void flushMRU();

private:
    std::mutex mruMutex_; // guards mruIds_
    std::set<int32_t> mruIds_;
    // ---- Restamps ----
public:
    // The bits of a stamped medium's changed-column mask, one per derived column of Media.
    struct StampedColumn {
        enum : uint16_t {
            NeedsId = 0x001,
            SearchAttributes = 0x002,
            SearchPartitions = 0x004,
            EffectiveCategories = 0x008,
            MediaClassification = 0x010,
            SoftFetchPreview = 0x020,
            SoftFetchOriginal = 0x040,
            AutoRanking = 0x080,
            AutoOriginalPriority = 0x100,
            Purgeable = 0x200,
        };
    };
    // The error stampMediaInBucket returns when its token was cancelled.
    static constexpr int kStampCancelled = 200;

    // Stamps the buckets `bucketBase` + i whose selector `types[i]` selects something, on the catalog's thread,
    // in batches of one transaction each under the upsert mutex (throttled with "throttleStamper"). Yields true
    // when every bucket was stamped and false when `token` was cancelled (batches committed before stay). A
    // bucket that fails rolls its whole batch back and ends the run: the task then fails with a QZException
    // carrying the database error, so that the job is not taken as done.
    pplx::task<bool> stampMediaInBuckets(int bucketBase, const std::array<QZNeedsCalculatorType, 64>& types,
                                         pplx::cancellation_token token);
    // Recomputes with `calculator` (its current selector) every medium whose UniqueHash lies from the first hash
    // of bucket `first` to the last hash of bucket `last`, and writes back the derived columns that changed, one
    // UPDATE per group of media with equal new values. Call inside the caller's transaction. 0 on success,
    // kStampCancelled when `token` was cancelled, else the error of the failing statement (groups written before
    // it stay in the open transaction).
    int stampMediaInBucket(QZMediaNeedsCalculator& calculator, uint16_t first, uint16_t last,
                           pplx::cancellation_token token);

    // The end-of-commit requests of the calling thread's open transaction. Each kind registers one commit
    // participant on its first request in a transaction; later requests add to it. At commit the participants run
    // inside the transaction, before its COMMIT: bucket restamp jobs for the buckets collected (one job per group
    // of 64), one catalog restamp, the face recounts (one UPDATE per bucket of media), then the album and the
    // folder restamps. On rollback nothing runs. Without an open transaction a bucket or catalog restamp is queued
    // at once; an album, folder or face request is dropped.
    // Restamp buckets `first` to `last` (inclusive, at most 4095) with `type`, united with the other requests.
    void queueBucketRestampAtEndOfCommit(const SourceLocation& location, uint16_t first, uint16_t last,
                                         const QZNeedsCalculatorType& type);
    // Restamp the whole catalog with every calculator.
    void queueCatalogRestampAtEndOfCommit(const SourceLocation& location);
    // Recompute the effective categories of `album` and its sub-albums; of `folder` and the folders below it.
    void queueAlbumRestampAtEndOfCommit(const QZHash& album, const SourceLocation& location);
    void queueFolderRestampAtEndOfCommit(const QZHash& folder, const SourceLocation& location);
    // Recount the people (and with `recountRectangles` the face rectangles) of medium `media`. The first request
    // for a bucket in a transaction decides the flag for all media of that bucket.
    void queueRecalculateFaceRectanglesAtEndOfTransaction(const QZHash& media, bool recountRectangles);

protected:
    // The calculator a restamp run uses: batch mode, selecting nothing until stampMediaInBuckets sets a selector.
    virtual std::unique_ptr<QZMediaNeedsCalculator> createStampingCalculator();
    // ---- File sizes ----
public:
    // Per media file type, the totals of its files; a type without files is absent.
    using FileSizeMap = std::map<QZMediaFileType::Enum, FileSizeAndCount>;

    // SUM_FILES(Files) and SUM_LOCAL_FILES(LocalFiles) over the media in any of `folders` (containing folder), with
    // an id in `ids` and a unique hash in `hashes`; an empty set sets no condition. Both empty without a
    // connection, on a query error or when no media matches. `token` is not attached to the query.
    std::pair<QZFiles, QZLocalFiles> getSumFiles(const vector_set<QZHash>& folders, const vector_set<unsigned>& ids,
                                                 const vector_set<QZHash>& hashes, pplx::cancellation_token token);
    // The totals of the whole library, of the media in `folders` and every folder below them, and of the media
    // with the given ids. Empty maps when nothing can be summed.
    FileSizeMap getFileSizesForLibrary(pplx::cancellation_token token);
    FileSizeMap getFileSizesForFolders(const vector_set<QZHash>& folders, pplx::cancellation_token token);
    FileSizeMap getFileSizesForMedia(const vector_set<unsigned>& ids, pplx::cancellation_token token);
    // The totals of the media the filter selects (both its folder tree and its ids when both are set). For a
    // device other than Empty only the originals that device holds are summed, from the file lists alone (local
    // sizes stay 0). Empty without a connection or on a query error.
    FileSizeMap getFileSizesForFilter(const QZFileSizesFilter& filter, pplx::cancellation_token token);
    // The totals of the file lists of the media whose originals (XMP sidecars aside) `device` holds; local sizes
    // stay 0. Empty without a connection, on an error, when `token` is cancelled or when the device holds none.
    FileSizeMap getOriginalFileSizeEstimateForDevice(QZDeviceId device, pplx::cancellation_token token);
    // The bytes this device could purge from the media selected as by getSumFiles; media whose purgeable size is
    // not known add nothing. Not known (QZPurgeable()) without a connection or on a query error.
    QZPurgeable getSumPurgeableBytes(const vector_set<QZHash>& folders, const vector_set<unsigned>& ids,
                                     const vector_set<QZHash>& hashes, pplx::cancellation_token token);
    // The purgeable bytes of the whole library; not known before the first run is complete and on a vault device.
    QZPurgeable getPurgeableSizeForLibrary(pplx::cancellation_token token);
    // Under the upsert mutex, refreshes this device's record and writes the totals of `sizes` into its device
    // data (stored when anything changed). Nothing while the catalog's caches are not initialised.
    void updateNetworkNodeData(const FileSizeMap& sizes);
    // Recomputes the stored original sizes of every cloud-drive device (device type 23), all counted as held by
    // the drive. Nothing on a transfer catalog.
    void updateCloudDriveFileSizes();

    // ---- Telemetry ----
public:
    // One stored telemetry event: time, catalog up-time in seconds, name, value and the session number.
    using TelemetryEvent = std::tuple<QZDateTime, int64_t, std::string, std::string, int32_t>;

    // Replaces the pending change of `counter` by `value`; with `persistNow`, starts persistTelemetry without
    // waiting. Never blocks on the database.
    void setCounter(const QZCounter& counter, int64_t value, bool persistNow);
    // Adds `delta` to the pending change of `counter` (a pending set stays a set, of the sum); 0 and safe mode do
    // nothing. With `persistNow`, starts persistTelemetry without waiting. Never blocks on the database.
    void incrementCounter(const QZCounter& counter, int64_t delta, bool persistNow);
    // Appends an event (now, the up-time in seconds, `name`, `value`) to the pending events; skipped in safe mode
    // and, unless `force`, in test mode. With `persistNow`, starts persistTelemetry without waiting.
    void logTelemetryEvent(const std::string& name, const std::string& value, bool persistNow, bool force);
    // On the catalog thread, in one transaction under the upsert mutex: writes the pending counter changes, the
    // total up-time "TS" (only once the stored up-time could be read) and the pending events. Nothing is written
    // when nothing is pending. Changes that could not be written (no connection, a failed transaction) stay
    // pending for the next persist; a single failing statement is logged and skipped.
    pplx::task<void> persistTelemetry();
    // persistTelemetry, then wakes the telemetry service (at once with `sendNow`).
    pplx::task<void> persistTelemetryAndSend(bool sendNow);
    // The stored counters with "MC" (media count) and "FS" (free bytes on the pictures directory's volume, when
    // known); pending changes are not included. Empty without a connection or on a query error.
    std::map<std::string, uint64_t> getTelemetryCounters();
    // Every stored event, unordered; empty without a connection or on a query error.
    std::vector<TelemetryEvent> getTelemetryEvents();
    // Queues the deletion, on the catalog thread, of the stored events equal in all five fields to one of
    // `events`; the caller does not wait.
    void clearTelemetryEvents(const std::vector<TelemetryEvent>& events);
    // Microseconds the catalog was open over all sessions: the stored "TS" (read once per session, again later
    // while it could not be read) plus this session's time.
    int64_t getCalogUptime();
    // Microseconds since this session started.
    int64_t getCalogUptimeThisSession();
    // Counts an import of a file with the unrecognised extension `extension` (without the dot) as "." + extension;
    // extensions over 9 characters and transfer catalogs are not counted.
    void logUnknownFileExtensionImport(const std::string& extension);
    // Sets the size and count counters of every file type whose totals differ from the last reported ones, and the
    // folder ("CRF") and event ("CRE") counts when they changed; then persists and sends when anything changed.
    void updateResourceTelemetryCounters(FileSizeMap newTotals);

private:
    struct PendingCounter {
        bool increment = false;
        int64_t value = 0;
    };
    struct PendingTelemetryEvent {
        QZDateTime time;
        int64_t upTime = 0;
        std::string name;
        std::string value;
    };
    using PendingCounters = std::map<std::string, PendingCounter>;

    // The stored up-time in microseconds, read once under the counters mutex; nullopt while it cannot be read.
    std::optional<int64_t> getStoredUptime();
    // Writes `counters` and `events` in one transaction; false when nothing could be written.
    bool writeTelemetry(const PendingCounters& counters, const std::list<PendingTelemetryEvent>& events);
    // Puts changes that could not be written back in front of the ones collected meanwhile.
    void restorePendingTelemetry(PendingCounters counters, std::list<PendingTelemetryEvent> events);

    QZMutexBase countersMutex_; // guards the pending changes and events and the stored up-time
    PendingCounters pendingCounters_;
    std::list<PendingTelemetryEvent> pendingTelemetryEvents_;
    int64_t storedUptime_ = -1;
    // integration: the catalog's open restarts the session clock (sessionStart_) and stores the next "sessionId".
    std::chrono::steady_clock::time_point sessionStart_ = std::chrono::steady_clock::now();
    std::mutex reportedTotalsMutex_; // guards the last reported totals
    FileSizeMap reportedFileSizes_;
    uint64_t reportedFolderCount_ = 0;
    uint64_t reportedEventCount_ = 0;
};

// Records in the preference "nasCatalogPaths" (a JSON object keyed by catalog path) that the catalog at
// `catalogPath` lives on network storage at `networkPath`, for this `deviceId`; done on the main thread. Text that
// is not a JSON object is replaced. Nothing when either path is empty.
void writeNasCatalogPathToRegistry(const QZFSPath& catalogPath, const QZFSPath& networkPath, QZDeviceId deviceId);

// Per media file type, the totals of the summed file lists `files` (one entry per type: size and file count) and
// the summed local files `localFiles` (its occupied slots: size, size held here and size in the system library).
QZCatalog::FileSizeMap aggregateFileSizes(const QZFiles& files, const QZLocalFiles& localFiles);
