// The catalog thread: dispatching and ticks.
#include "QZCatalogServerThread.h"

#include "QZCatalog.h"
#include "QZCatalogServer.h"
#include "QZInstrumentationCatalogServer.h"

QZCatalogServerThread::QZCatalogServerThread(std::string name)
    : QZTickThread(
          QZThreadType::Catalog, kTickIntervalMs, [this] { tick(); }, std::move(name)) {
    QZInstrumentation::CatalogServer::ThreadStarted();
    startTime_ = std::chrono::steady_clock::now();
}

QZCatalogServerThread::~QZCatalogServerThread() {
    quit(true);
}

void QZCatalogServerThread::setCatalog(const std::shared_ptr<QZCatalog>& catalog) {
    std::lock_guard lock(catalogMutex_);
    catalog_ = catalog;
}

void QZCatalogServerThread::clearCatalog() {
    std::lock_guard lock(catalogMutex_);
    catalog_.reset();
}

bool QZCatalogServerThread::dispatchMessage(QZThreadMessage& message) {
    QZInstrumentation::CatalogServer::DispatchMessage(static_cast<int>(message.id), message.param);
    return QZTickThread::dispatchMessage(message);
}

void QZCatalogServerThread::tick() {
    std::shared_ptr<QZCatalog> catalog;
    {
        std::lock_guard lock(catalogMutex_);
        catalog = catalog_.lock();
    }
    if (!catalog)
        return;
    catalog->tick();
    if (std::shared_ptr<QZCatalogServer> server = catalog->getCatalogServer())
        server->tick();
}
