// QZCatalog: one open catalog, as the shared configuration, the shared preferences and the records use it: the
// account-wide settings it keeps as replicated records, its shared preferences, the restamps it queues at the end
// of a commit, and the record store that records write themselves to, delete and supersede through. It owns the
// connection pool of its database file, chooses and opens that file (checks, moves, backups, schema creation and
// upgrade) and names the catalog in traces.
#pragma once

#include "FieldMapping.h"
#include "InternedStringParam.h"
#include "QZBJsonVectorBuffer.h"
#include "QZCatalogConfiguration.h"
#include "QZCatalogGeneralSearcher.h"
#include "QZCatalogUpsertCounters.h"
#include "QZDBConnectionPool.h"
#include "QZDBError.h"
#include "QZDBPooledConnection.h"
#include "QZDeleteUrlAction.h"
#include "QZDeviceId.h"
#include "QZFSPath.h"
#include "QZHash.h"
#include "QZHashAndKind.h"
#include "QZHashBucketDistribution.h"
#include "QZMerkleTreeDirtyBits.h"
#include "QZMutexBase.h"
#include "QZMutexWithMainThreadNotification.h"
#include "QZNeeds.h"
#include "QZNeedsCalculatorType.h"
#include "QZPeriodicIterationRun.h"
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
class QZFolder;
class QZFolderDeviceLink;
class QZInstrumenter;
class QZNetworkNode;
class QZString;
class QZMediaMLHelper;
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
    virtual void queueCatalogRestampAtEndOfCommit(const SourceLocation& location,
                                                  const QZNeedsCalculatorType& type) = 0;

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
                                                 const QZNeedsCalculatorType& type) = 0;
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
    // The path of the folder on this device; empty when the catalog does not hold it or it has no path here.
    virtual QZFSPath getPathForFolder(const QZHash& folderHash) = 0;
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
    // Rewrites this device's device record.
    virtual void updateNetworkNodeData() = 0;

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
    // The root folder under whose directory `path` lies; null when there is none.
    virtual std::shared_ptr<const QZFolder> getRootFolderForPath(const QZFSPath& path) = 0;
    // A child folder of `parent` whose Name is `name`, exactly or, with `ignoreCase`, as the SQL collation NOCASE
    // compares; null when there is none.
    virtual std::shared_ptr<QZFolder> findChildFolderByName(const QZHash& parent, const std::string& name,
                                                            bool ignoreCase) = 0;
    // The direct child folders of `folder`, from the cached tree.
    virtual std::vector<std::shared_ptr<const QZFolder>> getChildFolders(const QZHash& folder);
    // Summaries of a folder from the transacted folder caches: media directly in it (all, and without rejected
    // ones), media anywhere below it (counting stops at `limit` when it is not 0), its direct child folders, the
    // date range of its direct media, and of the media below it (earliest start, earliest non-empty start, latest
    // end; all empty when there is none).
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

    // === Database access ===
    // The calling thread's pooled connection of the catalog's database, opened when needed. A catalog without a
    // database answers UnknownError.
    virtual tl::expected<QZDBPooledConnection, QZDBError> getDBConnection() { return pool_.get(); }
    // The connection the calling thread already holds, or NoMoreRows; never opens one.
    virtual tl::expected<QZDBPooledConnection, QZDBError> getDBConnectionOrEmpty() { return pool_.getOrEmpty(); }
    // The catalog's trace name, interned in the trace's string table on the first call.
    virtual InternedStringParam getInternedCatalogName();

    // === Lifecycle, as the catalog server drives it ===
    // Tells the availability listeners the catalog is down (catalogDown(params.wipe)), runs setDataSource on the
    // server's catalog thread (at once without a server) and, when it succeeded, tells them it is up again.
    // Completes with setDataSource's error (0 on success).
    virtual pplx::task<QZDBError> setDataSourceAsync(const QZCatalogInitParams& params);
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
    // is created afresh in the same file.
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
    std::mutex availabilityMutex_; // guards availabilityListeners_
    std::list<QZCatalogEventSupporter_Availability*> availabilityListeners_;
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
    std::mutex resourceUpdatesMutex_; // guards resourceUpdateListeners_
    std::list<QZCatalogEventSupporter_ResourceUpdates*> resourceUpdateListeners_;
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

    // Runners of a search of every record of kind T (QZMedia, QZFolder, QZFolderDeviceLink, QZImportSession):
    // every record as R, in row order, stopping between rows once `token` is cancelled; the number of records
    // (COUNT(DISTINCT `countColumn`) when it is given; 0 on an error, which is logged); whether there is any.
    template <class T, class R = T>
    std::vector<std::shared_ptr<R>> searchResourcesPopulateAll(const QZCatalogGeneralSearcher<T>& searcher,
                                                               pplx::cancellation_token token);
    template <class T>
    unsigned searchResourcesCountOnly(const QZCatalogGeneralSearcher<T>& searcher, const std::string& countColumn);
    template <class T> bool searchResourcesHasAny(const QZCatalogGeneralSearcher<T>& searcher);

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
};

// Records in the preference "nasCatalogPaths" (a JSON object keyed by catalog path) that the catalog at
// `catalogPath` lives on network storage at `networkPath`, for this `deviceId`; done on the main thread. Text that
// is not a JSON object is replaced. Nothing when either path is empty.
void writeNasCatalogPathToRegistry(const QZFSPath& catalogPath, const QZFSPath& networkPath, QZDeviceId deviceId);
