// QZTest::ServerFakeCatalog: a fake catalog as its server drives it. It holds its server like the real catalog (the
// server breaks that cycle), answers each data-source open with the next queued code and records the params, and
// reports its ticks and its shutdown. Safe to call from the catalog thread and the test thread.
#pragma once

#include "QZCatalogInitParams.h"
#include "QZCatalogServer.h"
#include "QZFakeCatalog.h"

#include <atomic>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace QZTest {

class ServerFakeCatalog : public FakeCatalog {
public:
    explicit ServerFakeCatalog(std::shared_ptr<QZCatalogServer> server) : server_(std::move(server)) {}

    // Answers the next queued code (0 when none is queued).
    pplx::task<QZDBError> setDataSourceAsync(const QZCatalogInitParams& params) override {
        std::lock_guard lock(mutex_);
        opens.push_back(params);
        QZDBError code = QZDBError::NoError;
        if (!openCodes.empty()) {
            code = openCodes.front();
            openCodes.pop_front();
        }
        return pplx::task_from_result(code);
    }
    std::shared_ptr<QZCatalogServer> getCatalogServer() override { return server_; }
    std::string getCatalogTraceName() override { return "Lib/Photos"; }
    void tick() override {
        if (ticks.fetch_add(1) == 0)
            firstTick.set_value(server_->isCurrentContext());
    }
    void shuttingDown(bool fast) override { shutdowns->push_back(fast); }
    QZFSPath getCatalogPath() override { return catalogPath; }
    QZFSPath getCatalogInternalDataDirectory(bool) override { return internalDataDirectory; }
    QZDeviceId getLocalDeviceIdFromCatalog() override { return localDevice; }
    bool isDeletedDevice(QZDeviceId id) override { return deletedDevices.count(id) != 0; }

    std::vector<QZCatalogInitParams> openedParams() {
        std::lock_guard lock(mutex_);
        return opens;
    }

    // Set before the open.
    std::deque<QZDBError> openCodes;
    QZFSPath catalogPath;
    QZFSPath internalDataDirectory;
    std::set<QZDeviceId> deletedDevices;

    std::atomic<int> ticks{0};
    std::promise<bool> firstTick; // whether the first tick ran on the catalog thread
    // The `fast` flag of every shuttingDown call; shared, so that a test can read it once the catalog is gone.
    std::shared_ptr<std::vector<bool>> shutdowns = std::make_shared<std::vector<bool>>();

private:
    std::mutex mutex_; // guards opens and openCodes during an open
    std::vector<QZCatalogInitParams> opens;
    std::shared_ptr<QZCatalogServer> server_;
};

// Registers a factory that makes ServerFakeCatalogs while it lives, and keeps the last one made (weakly, so that the
// server's shutdown is not held up by the test).
class ServerFakeCatalogFactory {
public:
    ServerFakeCatalogFactory() {
        QZCatalogServer::registerCatalogFactory(
            [this](QZAppServiceCallbacks*, const std::shared_ptr<QZCatalogServer>& server) {
                auto catalog = std::make_shared<ServerFakeCatalog>(server);
                if (prepare)
                    prepare(*catalog);
                std::lock_guard lock(mutex_);
                last_ = catalog;
                return catalog;
            });
    }
    ~ServerFakeCatalogFactory() { QZCatalogServer::registerCatalogFactory({}); }
    ServerFakeCatalogFactory(const ServerFakeCatalogFactory&) = delete;
    ServerFakeCatalogFactory& operator=(const ServerFakeCatalogFactory&) = delete;

    std::shared_ptr<ServerFakeCatalog> last() {
        std::lock_guard lock(mutex_);
        return last_.lock();
    }
    // Runs on every new catalog before it is handed out; set before the server creates one.
    std::function<void(ServerFakeCatalog&)> prepare;

private:
    std::mutex mutex_;
    std::weak_ptr<ServerFakeCatalog> last_;
};

} // namespace QZTest
