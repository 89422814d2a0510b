// The catalog object: construction, the choice of its database file (data source), moving it, its internal-data
// directory, its names, and the network-storage record in the preferences.
#include "QZCatalog.h"

#include "QZAppServiceCallbacks.h"
#include "QZBaseEvent.h"
#include "QZCatalogEventSupporter_Availability.h"
#include "QZCatalogInitParams.h"
#include "QZCatalogServer.h"
#include "QZCatalogSqlFunctions.h"
#include "QZInstrumentationCatalog.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentation_base.h"
#include "QZInstrumenter.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZTransactedCaches.h"
#include "QZSpecialContexts.h"
#include "QZString.h"
#include "ThreadSwitch.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

std::atomic<int32_t> QZCatalog::_nextInstance{0};

// integration: QZCatalogServer::registerCatalogFactory with the concrete catalog class once every member is built.

namespace {

// Creates `folder` with its parents; a folder made here is readable by its owner only.
void ensurePrivateFolder(const QZFSPath& folder) {
    if (folder.empty() || folder.exists())
        return;
    if (folder.ensureExists()) {
        std::error_code ignored;
        std::filesystem::permissions(folder.path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ignored);
    }
}

} // namespace

QZCatalog::QZCatalog(QZAppServiceCallbacks* callbacks, std::shared_ptr<QZCatalogServer> server)
    : callbacks_(callbacks), server_(std::move(server)), instance_(_nextInstance.fetch_add(1)),
      configuration_(pool_, upsertMutex), sharedPreferenceAccessor_(this),
      sharedPreferences_(&sharedPreferenceAccessor_),
      upsertMutex([this](bool mainThreadWaits) { onLockCatalogUpsertMutex(mainThreadWaits); }) {
    QZTransactedCachesHost host;
    host.populate = [this](QZPersistableObject& record, QZDBResult& row) { return populateObject(record, row); };
    host.isTransferCatalog = [this] { return isTransferCatalog(); };
    host.getPurgeableSizeForLibrary = [this] {
        return getPurgeableSizeForLibrary(server_ ? server_->getServerCancellationToken()
                                                  : pplx::cancellation_token::none());
    };
    host.services = callbacks_;
    host.fireEventOnMainThread = [this](std::unique_ptr<QZBaseEvent> event) {
        callbacks_->fireEventOnMainThread(nullptr, std::move(event));
    };
    transactedCaches_ = std::make_shared<QZTransactedCaches>(std::move(host));
    Platform::QZPlatformBase* platform = Platform::get();
    QZPreferences::Container* prefs = platform ? platform->prefs() : nullptr;
    if (!prefs)
        return;
    bucketDistribution_.setDefaultFill(prefs->bucketFill.get());
    if (prefs->watchDogNoUpsertMutex.get() && !(callbacks_ && callbacks_->isSafeModeOn()))
        upsertMutex.setDisallowOnUIThread(true);
}

QZCatalog::~QZCatalog() {
    closing_.store(true);
    // integration: unless isTransferCatalog(), writeCachedValuesOnShutdown() once the start-up work exists.
    if (server_)
        server_->shutdownTaskScheduler();
    // integration: when the wipe-on-close flag is set, deleteAllRecord(true) once record deletion exists.
}

// === Availability ===

void QZCatalog::subscribeAvailabilityFirst(QZCatalogEventSupporter_Availability* listener, const SourceLocation&) {
    availabilityListeners_.add(listener, true);
}

void QZCatalog::unsubscribeAvailability(QZCatalogEventSupporter_Availability* listener) {
    availabilityListeners_.remove(listener);
}

void QZCatalog::fireAvailability(bool up, bool wipe) {
    availabilityListeners_.forEach([up, wipe](QZCatalogEventSupporter_Availability& listener) {
        up ? listener.catalogUp() : listener.catalogDown(wipe);
    });
}

// === Upsert mutex ===

void QZCatalog::onLockCatalogUpsertMutex(bool mainThreadWaits) {
    if (mainThreadWaits) {
        mainThreadUpsertInstrumenter_ = std::make_unique<QZInstrumenter>("Main Thread Upsert Mutex", false);
        std::lock_guard lock(upsertCancellationMutex_);
        pplx::cancellation_token_source previous = upsertCancellationSource_;
        upsertCancellationSource_ = pplx::cancellation_token_source();
        previous.cancel();
        return;
    }
    if (callbacks_)
        callbacks_->processResourceUpdateMap();
    {
        std::lock_guard lock(upsertCancellationMutex_);
        upsertCancellationSource_ = pplx::cancellation_token_source();
    }
    mainThreadUpsertInstrumenter_.reset();
}

pplx::cancellation_token QZCatalog::getMainThreadUpsertCancellationToken() {
    std::lock_guard lock(upsertCancellationMutex_);
    return upsertCancellationSource_.get_token();
}

// === Names and paths ===

QZFSPath QZCatalog::getCatalogPath() {
    std::lock_guard lock(pathMutex_);
    return catalogPath_;
}

QZFSPath QZCatalog::getCatalogDirectory() {
    return getCatalogPath().getParent();
}

std::string QZCatalog::getCatalogTraceName() {
    std::lock_guard lock(pathMutex_);
    if (traceName_.empty() && !catalogPath_.empty())
        traceName_ = catalogPath_.getParent().getFilenameNoExt() + "/" + catalogPath_.getFilenameNoExt();
    return traceName_;
}

std::string QZCatalog::getCatalogName() {
    std::lock_guard lock(pathMutex_);
    if (catalogName_.empty() && !catalogPath_.empty())
        catalogName_ = catalogPath_.getParent().getFilenameNoExt() + "/" + catalogPath_.getFilenameNoExt();
    return catalogName_;
}

InternedStringParam QZCatalog::getInternedCatalogName() {
    const std::string name = getCatalogTraceName();
    {
        std::lock_guard lock(pathMutex_);
        if (internedTraceName_ != InternedString::kNone)
            return InternedStringParam(InternedString(internedTraceName_));
    }
    const int32_t id = QZInstrumentation_base::GetOrCreateInternedString(StringParam(name)).raw();
    std::lock_guard lock(pathMutex_);
    internedTraceName_ = id;
    return InternedStringParam(InternedString(id));
}

std::string QZCatalog::getMultiMutexInstanceName() const {
    return instance_ == 0 ? std::string() : std::to_string(instance_);
}

QZFSPath QZCatalog::defaultInternalDataDirectory(const QZFSPath& path) {
    return path.getParent().append(path.getFilenameNoExt() + " Internal Data");
}

QZFSPath QZCatalog::calcCatalogInternalDataDirectory(const QZFSPath& path) {
    const std::string stored = getConfigurationValue("internalDir", "");
    if (!stored.empty()) {
        QZFSPath decoded = decodePath(stored);
        if (!decoded.empty())
            return decoded;
    }
    return defaultInternalDataDirectory(path);
}

QZFSPath QZCatalog::getCatalogInternalDataDirectory(bool create) {
    const QZFSPath directory = calcCatalogInternalDataDirectory(getCatalogPath());
    if (create && !internalDirectoryEnsured_.exchange(true))
        ensurePrivateFolder(directory);
    return directory;
}

void QZCatalog::setCatalogInternalDataDirectory(const QZFSPath& path) {
    ensurePrivateFolder(path);
    path.markAsHidden(true);
    if (Platform::QZPlatformBase* platform = Platform::get())
        platform->excludeDirectoryFromSearch(path);
    configuration_.setConfigurationValue("internalDir", path.path);
    internalDirectoryEnsured_.store(true);
}

// === Data source ===

QZDBError QZCatalog::validateNewDBPath(const QZFSPath& path) {
    struct Level {
        QZFSPath path;
        bool folder;
        QZDBError locked;
        const char* lockedText;
        QZDBError readOnly;
        const char* readOnlyText;
    };
    const QZFSPath parent = path.getParent();
    const Level levels[] = {
        {parent.getParent(), true, QZDBError::DBFileLockedGrandParentFolder, "QZDBError::DBFileLockedGrandParentFolder",
         QZDBError::DBFileGrandParentFolderReadOnly, "QZDBError::DBFileGrandParentFolderReadOnly"},
        {parent, true, QZDBError::DBFileLockedParentFolder, "QZDBError::DBFileLockedParentFolder",
         QZDBError::DBFileParentFolderReadOnly, "QZDBError::DBFileParentFolderReadOnly"},
        {path, false, QZDBError::DBFileLocked, "QZDBError::DBFileLocked", QZDBError::DBFileReadOnly,
         "QZDBError::DBFileReadOnly"},
    };
    for (const Level& level : levels) {
        if (level.path.empty() || !level.path.exists())
            return QZDBError::NoError;
        if (level.path.isLocked()) {
            QZInstrumentation::Catalog::SetDataSource(level.lockedText);
            return level.locked;
        }
        if (level.folder ? !level.path.isWritableFolder() : !level.path.isWritable()) {
            QZInstrumentation::Catalog::SetDataSource(level.readOnlyText);
            return level.readOnly;
        }
    }
    return QZDBError::NoError;
}

pplx::task<QZDBError> QZCatalog::setDataSourceAsync(const QZCatalogInitParams& params) {
    std::shared_ptr<QZCatalog> self = shared_from_this();
    const pplx::task_options& options = params.taskOptions;
    const pplx::task_options openContext = server_ ? server_->getCatalogRecursiveContext(QZ_SOURCE_LOCATION)
                                                   : QZSpecialContexts::Default(QZ_SOURCE_LOCATION);
    return pplx::create_task([self, forWipe = params.wipe] { self->fireAvailability(false, forWipe); }, options)
        .then(
            [self, copy = params]() mutable {
                // Each further pass consumes one reopen request, so an open that keeps asking still ends.
                QZDBError result = self->setDataSource(copy);
                while (result == QZDBError::NoError && copy.reopenCount > 0) {
                    --copy.reopenCount;
                    result = self->setDataSource(copy);
                }
                return result;
            },
            openContext)
        .then(
            [self](QZDBError result) {
                if (result == QZDBError::NoError)
                    self->fireAvailability(true, false);
                return result;
            },
            options);
}

pplx::task<QZDBError> QZCatalog::setDataSourceAsync(const QZFSPath& path, bool transferCatalog, bool wipe,
                                                    bool moveExisting, pplx::task_options options,
                                                    const QZFSPath* internalDirectory,
                                                    const QZFSPath* picturesDirectory, const QZHash& nasHash) {
    return setDataSourceAsync(QZCatalogInitParams(path, transferCatalog, wipe, moveExisting, std::move(options),
                                                  internalDirectory, picturesDirectory, nasHash));
}

pplx::task<QZDBError> QZCatalog::wipeAsync() {
    return setDataSourceAsync(QZFSPath(), isTransferCatalog(), true, false,
                              QZSpecialContexts::Default(QZ_SOURCE_LOCATION), nullptr, nullptr, QZHash());
}

void QZCatalog::showMessage(const QZString& title, const QZString& text) {
    if (callbacks_)
        callbacks_->showServiceMessageBox(title, text);
}

bool QZCatalog::moveExistingCatalog(const QZFSPath& oldPath, const QZFSPath& newPath, const QZFSPath& oldInternal,
                                    const QZFSPath& newInternal) {
    const bool moveInternal = oldInternal != newInternal && oldInternal.exists();
    if (moveInternal && !oldInternal.moveTo(newInternal, nullptr, false, nullptr)) {
        showMessage(QZString("Error Moving Catalog"),
                    QZString("We were unable to move your catalog internal data to the new location. Reverting to "
                             "original location."));
        return false;
    }
    if (oldPath.moveTo(newPath, nullptr, false, nullptr))
        return true;
    showMessage(QZString("Error Moving Catalog"),
                QZString("We were unable to move your catalog file to the new location. Reverting to original "
                         "location."));
    if (moveInternal && !newInternal.moveTo(oldInternal, nullptr, false, nullptr))
        showMessage(QZString("Critical Error Moving Catalog"),
                    QZString("We were unable to move your internal data back from the new location to the original "
                             "location. Quozel Photos will need to regenerate all of your thumbnails/Optimized "
                             "Images. And the directory of all the internal data still at {1}.",
                             newInternal.path));
    return false;
}

QZDBError QZCatalog::setDataSource(QZCatalogInitParams& params) {
    QZInstrumentation::Catalog::SetDataSource(params.catalogPath.path);
    // An empty path opens the current catalog file again (a wipe recreates it in place).
    const QZFSPath oldPath = getCatalogPath();
    const QZFSPath requested = params.catalogPath.empty() ? oldPath : params.catalogPath;
    if (requested.empty())
        return QZDBError::DBCannotOpen;
    if (QZDBError error = validateNewDBPath(requested); error != QZDBError::NoError)
        return error;
    if (requested.isNetworkPath()) {
        QZInstrumentation::Catalog::SetDataSource("QZDBError::DBOnNetworkPath");
        return QZDBError::DBOnNetworkPath;
    }

    changingDataSource_.store(true);
    internalDirectoryEnsured_.store(false);
    std::unique_lock<QZMutexBase> upsertLock(upsertMutex);

    const bool move = params.moveExisting && !oldPath.empty() && requested != oldPath;
    QZFSPath oldInternal;
    QZFSPath newInternal;
    if (move) {
        oldInternal = getCatalogInternalDataDirectory(true);
        newInternal = calcCatalogInternalDataDirectory(requested);
    }

    // No work may use the old database from here on; its files are closed before they move.
    if (server_)
        server_->setDBPooledConnection(QZDBPooledConnection());
    pool_.emptyPool();
    const QZFSPath path =
        move && !moveExistingCatalog(oldPath, requested, oldInternal, newInternal) ? oldPath : requested;
    QZDBConnectionPoolInitParams poolParams;
    poolParams.path = path;
    poolParams.deviceType = static_cast<QZDeviceType>(params.deviceType);
    poolParams.name = params.displayName;
    poolParams.transferCatalog = params.transferCatalog;
    poolParams.onConnectionCreated = [](sqlite3* db) { QZCatalogSqlFunctions::registerSqlFunctions(db); };
    pool_.initialize(poolParams);
    pool_.emptyPool();
    {
        std::lock_guard lock(pathMutex_);
        if (catalogPath_ != path) {
            catalogName_.clear();
            traceName_.clear();
            internedTraceName_ = InternedString::kNone;
        }
        catalogPath_ = path;
        volumeRoot_ = path.getVolumeRoot();
    }
    transferCatalog_.store(params.transferCatalog);

    checkIfUpgradeAndBackup();

    QZDBError result = QZDBError::NoError;
    {
        tl::expected<QZDBPooledConnection, QZDBError> connection = pool_.get();
        if (!connection) {
            result = connection.error();
        } else {
            Platform::QZPlatformBase* platform = Platform::get();
            if (params.transferCatalog && platform)
                pool_.ownerThread = platform->getCurrentThreadId();
            result = init(params);
            if (result == QZDBError::NoError && server_)
                server_->setDBPooledConnection(std::move(*connection));
        }
    }
    upsertLock.unlock();
    if (result != QZDBError::NoError) {
        if (server_)
            server_->setDBPooledConnection(QZDBPooledConnection());
        pool_.emptyPool();
        return result;
    }

    QZFSPath internalData;
    {
        std::lock_guard lock(pathMutex_);
        internalData = internalDataDirectory_;
    }
    if (Platform::QZPlatformBase* platform = Platform::get(); platform && !internalData.empty())
        platform->excludeDirectoryFromSearch(internalData);
    if (!params.nasHash.empty())
        writeNasCatalogPathToRegistry(params.catalogPath, decodePath(getConfigurationValue("picturesDir", "")),
                                      getLocalDeviceId());
    // integration: with a local device id other than Empty and BootStrap, store the account key (getAccountKey) in
    // the preference "accountKey" for the main catalog and write QZCatalogRecoveryDetails beside the catalog.
    changingDataSource_.store(false);
    // integration: a failed delegatePersistedTasks(0) is logged ("CATALOG:delegatePersistedTasks failed: " + code);
    // the catalog is open all the same.
    return QZDBError::NoError;
}

void writeNasCatalogPathToRegistry(const QZFSPath& catalogPath, const QZFSPath& networkPath, QZDeviceId deviceId) {
    if (catalogPath.empty() || networkPath.empty())
        return;
    ThreadSwitch::sendToMain([catalogPath, networkPath, deviceId] {
        Platform::QZPlatformBase* platform = Platform::get();
        QZPreferences::Container* prefs = platform ? platform->prefs() : nullptr;
        if (!prefs)
            return;
        nlohmann::json paths = nlohmann::json::parse(prefs->nasCatalogPaths.get(), nullptr, false);
        if (!paths.is_object())
            paths = nlohmann::json::object();
        paths[catalogPath.path] = {{"catalogPath", catalogPath.path},
                                   {"networkPath", networkPath.path},
                                   {"deviceId", static_cast<uint32_t>(deviceId)}};
        prefs->nasCatalogPaths.set(paths.dump());
    });
}
