// QZCatalogServer: the owner of one catalog (the main catalog or an attached one) and of its catalog thread. It
// hands out task contexts that run work on that thread, creates and opens the catalog, turns the open's error code
// into the texts shown to the user, holds the catalog's timed tasks, and shuts the thread down in order.
#pragma once

#include "QZAggregateInstrumenter.h"
#include "QZDBError.h"
#include "QZDBPooledConnection.h"
#include "QZDBUserReportedError.h"
#include "QZFSPath.h"
#include "QZHash.h"
#include "QZMutex.h"
#include "QZObject.h"
#include "QZString.h"
#include "SourceLocation.h"

#include <pplx/pplxtasks.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QZAppServiceCallbacks;
class QZCatalog;
class QZCatalogServerScheduler;
class QZCatalogServerThread;
class QZTask;
class QZTaskScheduler;
class QZThread;
struct QZCatalogInitParams;
struct QZTaskOptions;
struct _QZTaskHandle;

class QZCatalogServer : public QZObject {
public:
    // The result of opening the main catalog: the texts to show and the catalog, null when the open failed.
    struct QZCatalogAsyncResult {
        QZString informationText;
        QZString errorText;
        QZDBError errorCode = QZDBError::NoError;
        std::shared_ptr<QZCatalog> catalog;
    };

    // Makes the catalog object of a server: (the application's callbacks, may be null; the server). Registered by
    // the catalog implementation; without one, createCatalog gives null.
    using CatalogFactory =
        std::function<std::shared_ptr<QZCatalog>(QZAppServiceCallbacks*, const std::shared_ptr<QZCatalogServer>&)>;
    // Replaces the factory (an empty function removes it). Any thread.
    static void registerCatalogFactory(CatalogFactory factory);

    static constexpr int32_t kInstanceCount = 256;

    // Takes the lowest free instance number. Always held by a shared pointer.
    QZCatalogServer();
    // Drops cancelled queued work, deletes the files set for deletion, hands the thread to a new thread that quits
    // and deletes it (unless releaseAndWaitForExit does), and frees the instance number.
    ~QZCatalogServer() override;

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "QZCatalogServer"; }
    // The thread name.
    std::string toString() const override { return threadName_; }

    // The lowest free instance number, marked taken; 255, unmarked, when all 256 are taken.
    static int32_t getAvailableInstance();
    // Frees `instance`; numbers outside 0..255 are ignored.
    static void releaseInstance(int32_t instance);
    int32_t getInstance() const { return instance_; }

    // Creates and starts the catalog thread called `name`. Call once, before any context is used.
    void startThread(const std::string& name);
    // A new catalog built with `callbacks` and this server, by the registered factory; null without one. The
    // thread ticks it from now on. The server does not keep it.
    std::shared_ptr<QZCatalog> createCatalog(QZAppServiceCallbacks* callbacks);
    // Names the work instrumenters after the catalog's trace name.
    void updateCatalogName();
    // The catalog this server owns; null before an initialisation and after a failure or shutdown.
    std::shared_ptr<QZCatalog> getCatalog() const;

    // Files the destructor deletes: a catalog database file (with its recovery details) and a directory tree.
    void setCatalogToDeleteOnDestruct(const QZFSPath& path);
    void setPathToDeleteOnDestruct(const QZFSPath& path);
    // The catalog thread's pooled connection; an empty one releases it.
    void setDBPooledConnection(QZDBPooledConnection&& connection);

    // Whether the caller runs on the catalog thread; true when no thread was started.
    bool isCurrentContext() const;

    pplx::cancellation_token getServerCancellationToken() const;
    // Replaces the server's cancellation source by one linked to `token`.
    void linkServerCancellationToken(pplx::cancellation_token token);
    bool isServerCancelled() const;
    // Cancels the token given to the main catalog's upgrade.
    void abortUpgrade();

    // Task options that always queue continuations on the catalog thread, bound to `token` when it is real.
    pplx::task_options getCatalogContext(const SourceLocation& location,
                                         pplx::cancellation_token token = pplx::cancellation_token::none(),
                                         bool highPriority = false);
    // The same, but a continuation scheduled on the catalog thread itself runs at once.
    pplx::task_options getCatalogRecursiveContext(const SourceLocation& location,
                                                  pplx::cancellation_token token = pplx::cancellation_token::none(),
                                                  bool highPriority = false);

    // Timed tasks; each takes the task-scheduler mutex. Without a task scheduler addTask gives null and the
    // others do nothing.
    _QZTaskHandle* addTask(const std::string& name, QZTask* task, uint64_t taskId, const QZTaskOptions& options);
    void removeTask(_QZTaskHandle* handle);
    // Stops cancellable, import and running tasks in that order, then deletes the scheduler.
    void shutdownTaskScheduler();
    // On the catalog thread: ticks the task scheduler unless another thread holds its mutex.
    void tick();

    // Creates the main catalog and opens it at getMainCatalogPath(); the result carries the texts of the error
    // code and the catalog on success.
    pplx::task<QZCatalogAsyncResult> initializeMainCatalogAsync();
    // On the catalog thread: creates the catalog and keeps it, without opening a database.
    pplx::task<std::shared_ptr<QZCatalog>> initializeCatalogAsync(QZAppServiceCallbacks* callbacks);
    // Creates and opens an attached catalog with `params`; `nasHash` is the network-storage device holding it
    // (empty when none). Gives the error (code 400 when the internal-data directory of a network-storage catalog
    // is missing, 401 when this device was deleted in either catalog) or success.
    pplx::task<QZDBUserReportedError> initializeAttachedCatalogAsync(const QZCatalogInitParams& params,
                                                                     const QZHash& nasHash,
                                                                     std::shared_ptr<QZCatalog> mainCatalog);

    // The catalog path of the configuration: the preference "lastCatalogPath".
    static QZFSPath getConfiguredCatalogPath();
    // The configured path when it exists, else the platform's default catalog path.
    static QZFSPath getMainCatalogPath();

    // Releases the caller's reference to `server` and returns once the catalog thread was quit and deleted, which
    // is when every other reference is gone too. `pump` (may be empty) runs while it waits.
    static void releaseAndWaitForExit(std::shared_ptr<QZCatalogServer>& server, const std::function<void()>& pump);
    // Completes with the thread when the destructor hands it over.
    pplx::task<QZThread*> onDestructed();

private:
    friend class QZCatalogServerScheduler; // queues on the thread and reports to the work instrumenter

    void setCatalog(std::shared_ptr<QZCatalog> catalog);
    // Releases the catalog (and with `dropConnection` the thread connection) after a failed open.
    void releaseCatalog(bool dropConnection);
    QZCatalogAsyncResult mainOpenResult(QZDBError code, const QZFSPath& path);
    // After the main catalog was not found at `triedPath`: remembers that path and opens the default catalog.
    pplx::task<QZCatalogAsyncResult> openDefaultCatalog(const QZFSPath& triedPath);
    QZDBUserReportedError attachedOpenResult(QZDBError code, const QZCatalogInitParams& params, const QZHash& nasHash,
                                             const std::shared_ptr<QZCatalog>& mainCatalog);
    // Continues onDestructed() on a new thread: quits and deletes the thread, then runs `done`.
    void deleteThreadWhenDestructed(std::function<void()> done);

    mutable QZMutex<5> catalogMutex_; // guards catalog_
    std::shared_ptr<QZCatalog> catalog_;
    QZCatalogServerThread* thread_ = nullptr;
    std::string threadName_;
    QZDBPooledConnection threadConnection_;
    std::atomic<bool> released_{false};
    int32_t instance_;
    QZFSPath catalogToDeleteOnDestruct_;
    QZFSPath pathToDeleteOnDestruct_;
    pplx::cancellation_token_source upgradeAbortSource_;
    mutable QZMutex<5> serverCancellationMutex_; // guards serverCancellationSource_
    pplx::cancellation_token_source serverCancellationSource_;
    QZMutex<5> taskSchedulerMutex_; // guards taskScheduler_
    std::unique_ptr<QZTaskScheduler> taskScheduler_;
    pplx::task_completion_event<QZThread*> threadHandOff_;
    std::shared_ptr<QZAggregateInstrumenter> workInstrumenter_;
    std::shared_ptr<QZAggregateInstrumenter> slipstreamInstrumenter_;

    static QZMutex<5> catalogInstances;
    static std::array<bool, kInstanceCount> instancesInsUse;
};
