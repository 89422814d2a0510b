// The catalog server: instance numbers, task contexts, timed tasks, opening the catalog and orderly shutdown.
#include "QZCatalogServer.h"

#include "QZCatalog.h"
#include "QZCatalogInitParams.h"
#include "QZCatalogServerScheduler.h"
#include "QZCatalogServerThread.h"
#include "QZDBConnection.h"
#include "QZInstrumentationCatalog.h"
#include "QZInstrumentationCatalogServer.h"
#include "QZLock.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZSpecialContexts.h"
#include "QZTaskScheduler.h"

#include <mutex>
#include <utility>

QZMutex<5> QZCatalogServer::catalogInstances;
std::array<bool, QZCatalogServer::kInstanceCount> QZCatalogServer::instancesInsUse{};

namespace {

std::mutex g_factoryMutex;
QZCatalogServer::CatalogFactory g_factory; // guarded by g_factoryMutex

struct OpenTexts {
    QZString information;
    QZString error;
};

// The texts shown for the main catalog's open result `code`; `path` is the catalog that was tried.
OpenTexts textsForCode(QZDBError code, const QZFSPath& path) {
    switch (code) {
    case QZDBError::NoError:
        return {};
    case QZDBError::CatalogFromLaterVersion:
        return {{},
                QZString("A Catalog from a newer version of Quozel Photos has been detected. Please upgrade Quozel "
                         "Photos before continuing.")};
    case QZDBError::DBCorrupt:
        return {{}, QZString("Quozel Photos detected a problem with your library catalog that needs to be repaired.")};
    case QZDBError::DBCannotOpen:
        // Plain text: the message lookup drops the non-ASCII bytes of a key, here the ellipsis.
        return {QZString(std::string("Your Catalog cannot be found. Opening default Catalog to continue\u2026")), {}};
    case QZDBError::DBFileLocked:
    case QZDBError::DBFileLockedParentFolder:
    case QZDBError::DBFileLockedGrandParentFolder:
        return {{},
                QZString("The hosting folder or the Catalog itself is currently Locked by the operating system.\n\n{1}",
                         path.path)};
    case QZDBError::DBFileReadOnly:
    case QZDBError::DBFileParentFolderReadOnly:
    case QZDBError::DBFileGrandParentFolderReadOnly:
        return {{},
                QZString("The hosting folder or the Catalog itself is currently set to Read only by the operating "
                         "system.\n\n{1}",
                         path.path)};
    case QZDBError::UpgradeInvalidVersion:
        return {{}, QZString("This upgrade is no longer supported")};
    case QZDBError::UpgradeFailed:
        return {{},
                QZString("Failed to upgrade the existing catalog. Please ensure sufficient disk space is available and "
                         "restart Quozel Photos to retry the upgrade.")};
    case QZDBError::UpgradeCancelled:
        return {QZString("Upgrade was successfully cancelled. Please restart Quozel Photos to resume the upgrade."),
                {}};
    default:
        return {{}, QZString("Unknown error opening the Catalog.")};
    }
}

} // namespace

void QZCatalogServer::registerCatalogFactory(CatalogFactory factory) {
    std::lock_guard lock(g_factoryMutex);
    g_factory = std::move(factory);
}

QZCatalogServer::QZCatalogServer()
    : instance_(getAvailableInstance()), workInstrumenter_(std::make_shared<QZAggregateInstrumenter>("CatalogServer")),
      slipstreamInstrumenter_(std::make_shared<QZAggregateInstrumenter>("CatalogServerSlipstream")) {
    QZInstrumentation::CatalogServer::Constructed(instance_, this);
}

QZCatalogServer::~QZCatalogServer() {
    QZInstrumentation::CatalogServer::Destructed(instance_, this);
    if (thread_)
        thread_->getQueue().clearCancelledWorkItems();
    if (!catalogToDeleteOnDestruct_.empty())
        catalogToDeleteOnDestruct_.deleteFile(false);
    if (!pathToDeleteOnDestruct_.empty())
        pathToDeleteOnDestruct_.deleteRecursive(false);
    if (!released_.load())
        deleteThreadWhenDestructed({});
    // Freed before the hand-off, so that the number is free again once releaseAndWaitForExit returns.
    releaseInstance(instance_);
    threadHandOff_.set(thread_);
}

int32_t QZCatalogServer::getAvailableInstance() {
    QZLock lock(catalogInstances, true, QZ_SOURCE_LOCATION);
    for (int32_t i = 0; i < kInstanceCount; ++i)
        if (!instancesInsUse[i]) {
            instancesInsUse[i] = true;
            return i;
        }
    return kInstanceCount - 1;
}

void QZCatalogServer::releaseInstance(int32_t instance) {
    QZInstrumentation::CatalogServer::ReleaseInstance(instance);
    if (instance < 0 || instance >= kInstanceCount)
        return;
    QZLock lock(catalogInstances, true, QZ_SOURCE_LOCATION);
    instancesInsUse[instance] = false;
}

void QZCatalogServer::startThread(const std::string& name) {
    threadName_ = name;
    QZInstrumentation::CatalogServer::StartThread(name);
    thread_ = new QZCatalogServerThread(name);
    thread_->startThread();
}

std::shared_ptr<QZCatalog> QZCatalogServer::createCatalog(QZAppServiceCallbacks* callbacks) {
    CatalogFactory factory;
    {
        std::lock_guard lock(g_factoryMutex);
        factory = g_factory;
    }
    if (!factory)
        return nullptr;
    std::shared_ptr<QZCatalog> catalog =
        factory(callbacks, std::static_pointer_cast<QZCatalogServer>(shared_from_this()));
    if (catalog && thread_)
        thread_->setCatalog(catalog);
    return catalog;
}

void QZCatalogServer::updateCatalogName() {
    std::shared_ptr<QZCatalog> catalog = getCatalog();
    if (!catalog)
        return;
    const std::string name = catalog->getCatalogTraceName();
    workInstrumenter_->setName(name);
    slipstreamInstrumenter_->setName(name + " slipstream");
}

std::shared_ptr<QZCatalog> QZCatalogServer::getCatalog() const {
    QZLock lock(catalogMutex_, true, QZ_SOURCE_LOCATION);
    return catalog_;
}

void QZCatalogServer::setCatalog(std::shared_ptr<QZCatalog> catalog) {
    QZLock lock(catalogMutex_, true, QZ_SOURCE_LOCATION);
    catalog_ = std::move(catalog);
}

void QZCatalogServer::releaseCatalog(bool dropConnection) {
    if (dropConnection)
        setDBPooledConnection(QZDBPooledConnection());
    std::shared_ptr<QZCatalog> catalog;
    {
        QZLock lock(catalogMutex_, true, QZ_SOURCE_LOCATION);
        catalog.swap(catalog_);
    }
    // The catalog may hold the last other reference to this server: it goes outside the lock.
}

void QZCatalogServer::setCatalogToDeleteOnDestruct(const QZFSPath& path) {
    catalogToDeleteOnDestruct_ = path;
}

void QZCatalogServer::setPathToDeleteOnDestruct(const QZFSPath& path) {
    pathToDeleteOnDestruct_ = path;
}

void QZCatalogServer::setDBPooledConnection(QZDBPooledConnection&& connection) {
    threadConnection_ = std::move(connection);
}

bool QZCatalogServer::isCurrentContext() const {
    return !thread_ || thread_->isCurrentThread();
}

pplx::cancellation_token QZCatalogServer::getServerCancellationToken() const {
    QZLock lock(serverCancellationMutex_, true, QZ_SOURCE_LOCATION);
    return serverCancellationSource_.get_token();
}

void QZCatalogServer::linkServerCancellationToken(pplx::cancellation_token token) {
    QZLock lock(serverCancellationMutex_, true, QZ_SOURCE_LOCATION);
    serverCancellationSource_ = pplx::cancellation_token_source::create_linked_source(token);
}

bool QZCatalogServer::isServerCancelled() const {
    return getServerCancellationToken().is_canceled();
}

void QZCatalogServer::abortUpgrade() {
    upgradeAbortSource_.cancel();
}

pplx::task_options QZCatalogServer::getCatalogContext(const SourceLocation& location, pplx::cancellation_token token,
                                                      bool highPriority) {
    return QZCatalogServerScheduler::getTaskContext(std::make_shared<QZCatalogServerScheduler>(
        location, std::static_pointer_cast<QZCatalogServer>(shared_from_this()), false, std::move(token),
        highPriority));
}

pplx::task_options QZCatalogServer::getCatalogRecursiveContext(const SourceLocation& location,
                                                               pplx::cancellation_token token, bool highPriority) {
    return QZCatalogServerScheduler::getTaskContext(std::make_shared<QZCatalogServerScheduler>(
        location, std::static_pointer_cast<QZCatalogServer>(shared_from_this()), true, std::move(token), highPriority));
}

_QZTaskHandle* QZCatalogServer::addTask(const std::string& name, QZTask* task, uint64_t taskId,
                                        const QZTaskOptions& options) {
    QZLock lock(taskSchedulerMutex_, true, QZ_SOURCE_LOCATION);
    return taskScheduler_ ? taskScheduler_->addTask(name, task, taskId, options) : nullptr;
}

void QZCatalogServer::removeTask(_QZTaskHandle* handle) {
    QZLock lock(taskSchedulerMutex_, true, QZ_SOURCE_LOCATION);
    if (taskScheduler_)
        taskScheduler_->removeTask(handle);
}

void QZCatalogServer::shutdownTaskScheduler() {
    QZLock lock(taskSchedulerMutex_, true, QZ_SOURCE_LOCATION);
    if (!taskScheduler_)
        return;
    taskScheduler_->stopCancellableTasks();
    taskScheduler_->stopAllImportTasks();
    taskScheduler_->stopAllRunning();
    taskScheduler_.reset();
}

void QZCatalogServer::tick() {
    QZLock lock(taskSchedulerMutex_, false, QZ_SOURCE_LOCATION);
    if (lock.isLocked() && taskScheduler_)
        taskScheduler_->tick();
}

pplx::task<QZCatalogServer::QZCatalogAsyncResult> QZCatalogServer::initializeMainCatalogAsync() {
    QZInstrumentation::CatalogServer::InitializeMainCatalogBegin();
    QZInstrumentation::CatalogServer::InitializeMainCatalogScope scope(QZInstrumentation_base::GetEtmThreadId());
    std::shared_ptr<QZCatalog> catalog = createCatalog(nullptr);
    setCatalog(catalog);
    if (!catalog)
        return pplx::task_from_result(
            QZCatalogAsyncResult{{}, QZString("Unknown error opening the Catalog."), QZDBError::UnknownError, nullptr},
            QZSpecialContexts::Default(QZ_SOURCE_LOCATION));

    const QZFSPath path = getMainCatalogPath();
    QZCatalogInitParams params;
    params.catalogPath = path;
    params.ensureInternalDirectory = false;
    params.cancellationToken = upgradeAbortSource_.get_token();
    params.displayName = IDENTIFY_CORRUPT_CATALOG;
    params.deviceType = static_cast<uint32_t>(Platform::get()->getMachineType());
    QZDBConnection::_mainCatalogDeviceType.store(params.deviceType);

    auto self = std::static_pointer_cast<QZCatalogServer>(shared_from_this());
    return catalog->setDataSourceAsync(params).then(
        [self, path](QZDBError code) -> pplx::task<QZCatalogAsyncResult> {
            self->updateCatalogName();
            if (code == QZDBError::DBCannotOpen)
                return self->openDefaultCatalog(path);
            return pplx::task_from_result(self->mainOpenResult(code, path),
                                          QZSpecialContexts::Default(QZ_SOURCE_LOCATION));
        },
        getCatalogContext(QZ_SOURCE_LOCATION));
}

QZCatalogServer::QZCatalogAsyncResult QZCatalogServer::mainOpenResult(QZDBError code, const QZFSPath& path) {
    OpenTexts texts = textsForCode(code, path);
    QZCatalogAsyncResult result{std::move(texts.information), std::move(texts.error), code, nullptr};
    // Only a catalog that opened is handed on: a cancelled upgrade leaves it half-upgraded.
    if (code == QZDBError::NoError)
        result.catalog = getCatalog();
    else
        releaseCatalog(false);
    return result;
}

pplx::task<QZCatalogServer::QZCatalogAsyncResult> QZCatalogServer::openDefaultCatalog(const QZFSPath& triedPath) {
    Platform::QZPlatformBase* platform = Platform::get();
    platform->prefs()->lastCatalogPath.set(triedPath.path);
    std::shared_ptr<QZCatalog> catalog = getCatalog();
    QZCatalogInitParams params;
    params.catalogPath = platform->getDefaultCatalogPath("");
    auto self = std::static_pointer_cast<QZCatalogServer>(shared_from_this());
    return catalog->setDataSourceAsync(params).then(
        [self](QZDBError code) {
            self->updateCatalogName();
            if (code == QZDBError::NoError)
                return QZCatalogAsyncResult{
                    textsForCode(QZDBError::DBCannotOpen, {}).information, {}, code, self->getCatalog()};
            self->releaseCatalog(false);
            return QZCatalogAsyncResult{{}, QZString("The Catalog could not be opened."), code, nullptr};
        },
        QZSpecialContexts::Default(QZ_SOURCE_LOCATION));
}

pplx::task<std::shared_ptr<QZCatalog>> QZCatalogServer::initializeCatalogAsync(QZAppServiceCallbacks* callbacks) {
    auto self = std::static_pointer_cast<QZCatalogServer>(shared_from_this());
    return pplx::create_task(
        [self, callbacks] {
            std::shared_ptr<QZCatalog> catalog = self->createCatalog(callbacks);
            self->setCatalog(catalog);
            return catalog;
        },
        getCatalogContext(QZ_SOURCE_LOCATION));
}

pplx::task<QZDBUserReportedError>
QZCatalogServer::initializeAttachedCatalogAsync(const QZCatalogInitParams& params, const QZHash& nasHash,
                                                std::shared_ptr<QZCatalog> mainCatalog) {
    std::shared_ptr<QZCatalog> catalog = createCatalog(nullptr);
    setCatalog(catalog);
    if (!catalog)
        return pplx::task_from_result(QZDBUserReportedError{QZDBError::UnknownError, {}, {}},
                                      QZSpecialContexts::Default(QZ_SOURCE_LOCATION));
    auto self = std::static_pointer_cast<QZCatalogServer>(shared_from_this());
    return catalog->setDataSourceAsync(params).then(
        [self, params, nasHash, mainCatalog = std::move(mainCatalog)](QZDBError code) {
            self->updateCatalogName();
            return self->attachedOpenResult(code, params, nasHash, mainCatalog);
        },
        getCatalogContext(QZ_SOURCE_LOCATION));
}

QZDBUserReportedError QZCatalogServer::attachedOpenResult(QZDBError code, const QZCatalogInitParams& params,
                                                          const QZHash& nasHash,
                                                          const std::shared_ptr<QZCatalog>& mainCatalog) {
    if (code != QZDBError::NoError) {
        QZInstrumentation::CatalogServer::ErrorAttachingTransferCatalog(static_cast<int>(code),
                                                                        params.catalogPath.path);
        releaseCatalog(true);
        return {code, {}, {}};
    }
    std::shared_ptr<QZCatalog> catalog = getCatalog();
    if (!nasHash.empty()) {
        const QZFSPath directory = catalog->getCatalogInternalDataDirectory(false);
        if (!directory.exists()) {
            QZInstrumentation::CatalogServer::InternalDataDirectoryNotFound(directory.path);
            releaseCatalog(true);
            return {QZDBError::FolderNotFound, {}, QZString::Path(directory, true)};
        }
    }
    const QZDeviceId id = catalog->getLocalDeviceIdFromCatalog();
    if (catalog->isDeletedDevice(id) || (mainCatalog && mainCatalog->isDeletedDevice(id))) {
        const QZFSPath catalogPath = catalog->getCatalogPath();
        QZInstrumentation::CatalogServer::DeletedCatalogDetected(catalogPath.getParent().path);
        setCatalogToDeleteOnDestruct(catalogPath);
        // The directory comes from the catalog file: only a folder beside the catalog file is removed.
        const QZFSPath internalData = catalog->getCatalogInternalDataDirectory(true);
        const QZFSPath folder = catalogPath.getParent();
        if (!folder.empty() && internalData != folder && internalData.isOrIsContainedWithin(folder))
            setPathToDeleteOnDestruct(internalData);
        releaseCatalog(true);
        return {QZDBError::DeviceDeleted, {}, {}};
    }
    return {};
}

QZFSPath QZCatalogServer::getConfiguredCatalogPath() {
    const QZFSPath path(Platform::get()->prefs()->lastCatalogPath.get());
    QZInstrumentation::Catalog::UsingLastCatalogPath(path.path);
    return path;
}

QZFSPath QZCatalogServer::getMainCatalogPath() {
    const QZFSPath path = getConfiguredCatalogPath();
    if (path.empty() || !path.exists())
        return Platform::get()->getDefaultCatalogPath("");
    return path;
}

pplx::task<QZThread*> QZCatalogServer::onDestructed() {
    QZInstrumentation::CatalogServer::OnDestructed();
    return pplx::create_task(threadHandOff_, QZSpecialContexts::NewThread(QZ_SOURCE_LOCATION));
}

void QZCatalogServer::deleteThreadWhenDestructed(std::function<void()> done) {
    onDestructed().then(
        [done = std::move(done)](QZThread* thread) {
            QZInstrumentation::CatalogServer::DeletingThread();
            if (thread) {
                thread->quit(true);
                delete thread;
            }
            if (done)
                done();
        },
        QZSpecialContexts::NewThread(QZ_SOURCE_LOCATION));
}

void QZCatalogServer::releaseAndWaitForExit(std::shared_ptr<QZCatalogServer>& server,
                                            const std::function<void()>& pump) {
    QZInstrumentation::CatalogServer::ReleaseAndWaitForExitBegin();
    QZInstrumentation::CatalogServer::ReleaseAndWaitForExitScope scope(QZInstrumentation_base::GetEtmThreadId());
    if (!server)
        return;
    if (server->thread_)
        server->thread_->clearCatalog();
    server->released_.store(true);
    {
        QZLock lock(server->serverCancellationMutex_, true, QZ_SOURCE_LOCATION);
        server->serverCancellationSource_.cancel();
    }

    auto done = std::make_shared<std::atomic<bool>>(false);
    server->deleteThreadWhenDestructed([done] { done->store(true); });
    pplx::create_task(
        [held = server] {
            if (std::shared_ptr<QZCatalog> catalog = held->getCatalog())
                catalog->shuttingDown(false);
            held->setDBPooledConnection(QZDBPooledConnection());
            held->releaseCatalog(false);
        },
        server->getCatalogRecursiveContext(QZ_SOURCE_LOCATION));

    std::weak_ptr<QZCatalogServer> weak = server;
    server.reset();
    Platform::QZPlatformBase* platform = Platform::get();
    for (uint64_t pass = 1; !done->load(); ++pass) {
        if (pump)
            pump();
        platform->sleep(25);
        if (pass % 80 == 0)
            QZInstrumentation::CatalogServer::WaitingForShutdown(weak.use_count());
    }
}
