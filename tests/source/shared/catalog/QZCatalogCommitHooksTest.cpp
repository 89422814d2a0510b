// The catalog's commit-time work over a real catalog database: written devices, folders and links read back from
// the transacted caches inside and after their transaction, what other threads see meanwhile, the order of the
// named variables and the listeners' events at commit, rollbacks and failed commits (nothing published, caches
// rolled back, one report per transaction), media-container checks, queued events and long-running operations.
#include "QZCatalog.h"

#include "QZAppServiceCallbacks.h"
#include "QZBaseEvent.h"
#include "QZCatalogEventSupporter_ResourceUpdates.h"
#include "QZCatalogInitParams.h"
#include "QZCatalogLongRunningOperation.h"
#include "QZDBResult.h"
#include "QZDBTransaction.h"
#include "QZDBTransactionScope.h"
#include "QZFolder.h"
#include "QZFolderDeviceLink.h"
#include "QZNetworkNode.h"
#include "QZRecordStoreCatalog.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZTransactedCaches.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace {

QZHash hashOf(const std::string& name) {
    return QZHash::computedFrom(name);
}

// Records what the catalog asks of the application.
class Services : public QZAppServiceCallbacks {
public:
    QZCatalog* getMainCatalog() override { return mainCatalog; }
    void addServiceAlert(const QZString& text, bool mainCatalogAlert) override {
        alerts.push_back(text.translate() + (mainCatalogAlert ? " (main)" : ""));
    }
    void fireEventOnMainThread(void*, std::unique_ptr<QZBaseEvent> event) override {
        log->push_back("event " + std::to_string(event->getType()));
    }

    QZCatalog* mainCatalog = nullptr;
    std::vector<std::string> alerts;
    std::vector<std::string>* log = nullptr;
};

// The record store's catalog with its cache-backed reads, counting postInit and recording the container checks.
class HooksCatalog : public QZTest::RecordStoreCatalog {
public:
    explicit HooksCatalog(QZAppServiceCallbacks* callbacks) : RecordStoreCatalog(callbacks) {}

    std::shared_ptr<const QZNetworkNode> getDevice(QZDeviceId device) override { return QZCatalog::getDevice(device); }
    std::shared_ptr<const QZFolderDeviceLink> getFDL(const QZHash& folder, QZDeviceId device) override {
        return QZCatalog::getFDL(folder, device);
    }
    std::vector<std::shared_ptr<const QZFolder>> getChildFolders(const QZHash& folder) override {
        return QZCatalog::getChildFolders(folder);
    }
    std::vector<std::shared_ptr<const QZFolder>> getRootFolders() override { return QZCatalog::getRootFolders(); }
    QZNeeds getNeedsForId(uint32_t id) override { return QZCatalog::getNeedsForId(id); }
    uint32_t getIdForNeeds(const QZNeeds& needs) override { return QZCatalog::getIdForNeeds(needs); }
    void fireEventOnTransactionComplete(int32_t eventId) override {
        QZCatalog::fireEventOnTransactionComplete(eventId);
    }
    using QZCatalog::getIdForNeeds;

    QZDBError postInit(QZCatalogInitParams& params, bool fullInit) override {
        ++postInits;
        return QZCatalog::postInit(params, fullInit);
    }
    void checkMediaContainerLocalsTask(const QZHash& container, const QZPersistableObjectTypeEntry*, uint8_t flags,
                                       uint32_t requests) override {
        checks.push_back(container.toString(false).substr(0, 4) + " flags " + std::to_string(flags) + " requests " +
                         std::to_string(requests));
    }

    int postInits = 0;
    std::vector<std::string> checks;
};

// Writes every event it hears into the shared log.
class Listener : public QZCatalogEventSupporter_ResourceUpdates {
public:
    Listener(std::vector<std::string>& log, QZCatalog& catalog) : log(log), catalog(catalog) {}
    void resourcesUpserted(const std::vector<QZUpsertedResource>& resources) override {
        log.push_back("upserted " + std::to_string(resources.size()) + " after " +
                      std::to_string(catalog.getCacheCommitCount()) + " cache commits");
    }
    void enteringExpensiveProcessing(QZString&&) override { log.push_back("entering"); }
    void leavingExpensiveProcessing() override { log.push_back("leaving"); }

    std::vector<std::string>& log;
    QZCatalog& catalog;
};

class QZCatalogCommitHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.log = &log;
        QZCatalogInitParams params;
        ASSERT_EQ(catalog->initCaches(params, true), QZDBError::NoError);
        EXPECT_EQ(log, std::vector<std::string>{"event 136"}) << "loaded folders are announced";
        log.clear();
        catalog->subscribeResourceUpdates(&listener);
    }
    void TearDown() override { catalog->unsubscribeResourceUpdates(&listener); }

    std::shared_ptr<QZFolder> folder(const std::string& name, const QZHash& parent = QZHash()) {
        auto record = std::make_shared<QZFolder>(catalog.get());
        record->setUniqueHash(hashOf(name));
        record->getParentFolder().setHash(parent);
        return record;
    }
    QZDBError write(QZResource& resource) {
        return catalog->upsertResource(QZ_SOURCE_LOCATION, &resource, false, nullptr, false, QZDeviceId::Empty, false);
    }
    QZDBError writeDevice(uint32_t id, const std::string& name) {
        auto node = std::make_shared<QZNetworkNode>(catalog.get());
        node->setDeviceId(QZDeviceId(id));
        node->setNodeName(QZString(name));
        return catalog->upsertObject(QZ_SOURCE_LOCATION, node.get(), false, QZDeviceId::Empty, false);
    }
    // Runs `read` on another thread, which holds no transaction of its own.
    template <class F> auto onOtherThread(F read) { return std::async(std::launch::async, read).get(); }
    // Makes the COMMIT of the calling thread's open transaction fail: a participant that runs before it fails.
    void failTheCommit() {
        std::shared_ptr<QZDBTransaction> transaction = catalog->getCurrentTransaction();
        ASSERT_TRUE(transaction);
        transaction->addTransactionVariableParticipateInCommit(
            {static_cast<TransactionVariableType>(99), QZHash(), QZHash()}, nullptr,
            [](void*, const QZDBTransaction::Key&, QZDBPooledConnection&, bool isRollback) {
                return isRollback ? QZDBError::NoError : QZDBError::ConstraintError;
            });
    }

    std::vector<std::string> log;
    Services services;
    std::shared_ptr<HooksCatalog> catalog = std::make_shared<HooksCatalog>(&services);
    Listener listener{log, *catalog};
};

TEST_F(QZCatalogCommitHooksTest, WritesReadBackFromTheCachesInsideTheirTransactionAndAfterIt) {
    const QZHash rootHash = hashOf("root");
    const QZHash childHash = hashOf("child");
    {
        QZDBTransactionScope scope(catalog.get(), true);
        ASSERT_EQ(writeDevice(7, "Laptop"), QZDBError::NoError);
        ASSERT_EQ(write(*folder("root")), QZDBError::NoError);
        ASSERT_EQ(write(*folder("child", rootHash)), QZDBError::NoError);
        auto link = std::make_shared<QZFolderDeviceLink>(catalog.get());
        link->getFolder().setHash(rootHash);
        link->setDeviceId(QZDeviceId(7));
        ASSERT_EQ(write(*link), QZDBError::NoError);
        const auto needs = catalog->assignIdForNeeds([] {
            QZNeeds value;
            value.getOrCreateDeviceNeeds(QZDeviceId(7)).first.Latest = NeedsBits(1);
            return value;
        }());
        ASSERT_TRUE(needs);

        // The writing thread sees its own writes.
        ASSERT_TRUE(catalog->getDevice(QZDeviceId(7)));
        EXPECT_EQ(catalog->getDevice(QZDeviceId(7))->getNodeName().translate(), "Laptop");
        ASSERT_TRUE(catalog->getResourceByHash<const QZFolder>(childHash));
        EXPECT_EQ(catalog->getResourceByHash<const QZFolder>(childHash)->getParentFolderHash(), rootHash);
        EXPECT_EQ(catalog->getChildFolders(rootHash).size(), 1u);
        EXPECT_EQ(catalog->getRootFolders().size(), 1u);
        EXPECT_TRUE(catalog->getFDL(rootHash, QZDeviceId(7)));
        EXPECT_FALSE(catalog->getFDL(rootHash, QZDeviceId::Empty));
        EXPECT_EQ(catalog->getNeedsForId(*needs).getDeviceNeedsOrNull(QZDeviceId(7)) != nullptr, true);

        // Another thread sees only what is committed.
        EXPECT_FALSE(onOtherThread([&] { return catalog->getDevice(QZDeviceId(7)); }));
        EXPECT_FALSE(onOtherThread([&] { return catalog->getResourceByHash<const QZFolder>(rootHash); }));
        EXPECT_FALSE(onOtherThread([&] { return catalog->getFDL(rootHash, QZDeviceId(7)); }));
        EXPECT_EQ(onOtherThread([&] { return catalog->getChildFolders(rootHash).size(); }), 0u);
        ASSERT_EQ(scope.complete(), QZDBError::NoError);
    }
    EXPECT_TRUE(onOtherThread([&] { return catalog->getDevice(QZDeviceId(7)); }));
    EXPECT_TRUE(onOtherThread([&] { return catalog->getFDL(rootHash, QZDeviceId(7)); }));
    EXPECT_EQ(onOtherThread([&] { return catalog->getChildFolders(rootHash).size(); }), 1u);
    // A folder asked for to be changed is a copy, the constant one is the cached record itself.
    std::shared_ptr<QZFolder> copy = catalog->getResourceByHash<QZFolder>(childHash);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), catalog->getResourceByHash<const QZFolder>(childHash).get());
    EXPECT_EQ(catalog->getResourceByHash(QZFolder::Type, childHash)->getUniqueHash(), childHash);
}

TEST_F(QZCatalogCommitHooksTest, ACommitRunsTheVariablesInNameOrderThenTheCallbacks) {
    {
        QZDBTransactionScope scope(catalog.get(), true);
        ASSERT_EQ(write(*folder("a")), QZDBError::NoError);
        catalog->fireEventOnTransactionComplete(500);
        ASSERT_EQ(write(*folder("b")), QZDBError::NoError);
        catalog->getCurrentTransaction()->addTransactionCallback(
            [this](TransactionCompletionStatus status) { log.push_back("callback " + std::to_string(int(status))); });
        EXPECT_TRUE(log.empty()) << "nothing is published before the commit";
        ASSERT_EQ(scope.complete(), QZDBError::NoError);
    }
    // "Commit" (caches, which announce the changed folders) before "Upsert" (listeners) before "UpsertEvents"
    // (queued events to the main thread), then the callbacks.
    EXPECT_EQ(log,
              (std::vector<std::string>{"event 136", "upserted 2 after 1 cache commits", "event 500", "callback 0"}));

    log.clear();
    {
        QZDBTransactionScope scope(catalog.get(), true);
        ASSERT_EQ(scope.complete(), QZDBError::NoError);
    }
    EXPECT_TRUE(log.empty()) << "a transaction that wrote nothing publishes nothing";
}

TEST_F(QZCatalogCommitHooksTest, RolledBackAndFailedTransactionsPublishNothingAndLeaveNothingInTheCaches) {
    struct Case {
        const char* name;
        bool failCommit;
        bool noReload;
        std::vector<std::string> alerts;
        int postInits;
    };
    const Case cases[] = {
        {"rolled back", false, false, {}, 1},
        {"rolled back without reload", false, true, {}, 0},
        {"commit failed", true, false, {"Error encountered while updating Catalog for"}, 1},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        services.alerts.clear();
        catalog->postInits = 0;
        const auto failedBefore =
            catalog->getUpsertCounters(nullptr)[QZCatalogUpsertCounterType::TransactionNotCommitted];
        const QZHash hash = hashOf("lost " + std::to_string(++round));
        {
            QZDBTransactionScope scope(catalog.get(), true);
            ASSERT_EQ(writeDevice(20 + round, "Gone"), QZDBError::NoError);
            ASSERT_EQ(write(*folder("lost " + std::to_string(round))), QZDBError::NoError);
            ASSERT_EQ(write(*folder("also lost " + std::to_string(round), hash)), QZDBError::NoError);
            catalog->fireEventOnTransactionComplete(500);
            ASSERT_TRUE(catalog->getResourceByHash<const QZFolder>(hash));
            if (c.noReload)
                catalog->getCurrentTransaction()->disableReloadOnRollback();
            if (c.failCommit) {
                failTheCommit();
                EXPECT_NE(scope.complete(), QZDBError::NoError);
            }
        }
        // Only a reload announces its freshly loaded folders.
        EXPECT_EQ(log, c.postInits ? std::vector<std::string>{"event 136"} : std::vector<std::string>{});
        EXPECT_FALSE(catalog->getResourceByHash<const QZFolder>(hash));
        EXPECT_FALSE(catalog->getDevice(QZDeviceId(20 + round)));
        EXPECT_TRUE(catalog->getChildFolders(hash).empty());
        // Two writes in the transaction, one report.
        EXPECT_EQ(catalog->getUpsertCounters(nullptr)[QZCatalogUpsertCounterType::TransactionNotCommitted],
                  failedBefore + 1);
        EXPECT_EQ(catalog->postInits, c.postInits);
        ASSERT_EQ(services.alerts.size(), c.alerts.size());
        for (size_t i = 0; i < c.alerts.size(); ++i) {
            EXPECT_EQ(services.alerts[i].rfind(c.alerts[i], 0), 0u) << services.alerts[i];
            EXPECT_EQ(services.alerts[i].substr(services.alerts[i].size() - 7), " (main)");
        }
    }
}

TEST_F(QZCatalogCommitHooksTest, TheCachesStillTakeWritesAfterARollback) {
    {
        QZDBTransactionScope scope(catalog.get(), true);
        ASSERT_EQ(writeDevice(5, "First"), QZDBError::NoError);
    }
    {
        QZDBTransactionScope scope(catalog.get(), true);
        ASSERT_EQ(writeDevice(6, "Second"), QZDBError::NoError);
        ASSERT_EQ(scope.complete(), QZDBError::NoError);
    }
    EXPECT_FALSE(catalog->getDevice(QZDeviceId(5)));
    EXPECT_TRUE(onOtherThread([&] { return catalog->getDevice(QZDeviceId(6)); }));
}

TEST_F(QZCatalogCommitHooksTest, NeedsIdsFollowTheirTransaction) {
    QZNeeds kept;
    kept.getOrCreateDeviceNeeds(QZDeviceId(3)).first.Latest = NeedsBits(2);
    QZNeeds dropped;
    dropped.getOrCreateDeviceNeeds(QZDeviceId(4)).first.Latest = NeedsBits(2);
    uint32_t droppedId = 0;
    {
        QZDBTransactionScope scope(catalog.get(), true);
        auto id = catalog->assignIdForNeeds(dropped);
        ASSERT_TRUE(id);
        droppedId = *id;
        EXPECT_EQ(catalog->getIdForNeeds(dropped), droppedId);
    }
    EXPECT_EQ(catalog->getIdForNeeds(dropped), 0u);
    {
        QZDBTransactionScope scope(catalog.get(), true);
        auto id = catalog->assignIdForNeeds(kept);
        ASSERT_TRUE(id);
        EXPECT_NE(*id, droppedId) << "an id handed out in a rolled-back transaction is not handed out again";
        EXPECT_EQ(onOtherThread([&] { return catalog->getIdForNeeds(kept); }), 0u);
        ASSERT_EQ(scope.complete(), QZDBError::NoError);
        EXPECT_EQ(onOtherThread([&] { return catalog->getIdForNeeds(kept); }), *id);
    }
}

TEST_F(QZCatalogCommitHooksTest, AContainerCheckedTwiceRunsOnceWithBothFlagsAndNeverAfterARollback) {
    const QZHash container = hashOf("album");
    {
        QZDBTransactionScope scope(catalog.get(), true);
        catalog->checkMediaContainerLocals(QZFolder::Type, container, 0x1);
        catalog->checkMediaContainerLocals(QZFolder::Type, container, 0x4);
        EXPECT_TRUE(catalog->checks.empty());
        ASSERT_EQ(scope.complete(), QZDBError::NoError);
    }
    ASSERT_EQ(catalog->checks.size(), 1u);
    EXPECT_EQ(catalog->checks[0], container.toString(false).substr(0, 4) + " flags 5 requests 2");
    catalog->checks.clear();
    {
        QZDBTransactionScope scope(catalog.get(), true);
        catalog->checkMediaContainerLocals(QZFolder::Type, container, 0x2);
    }
    EXPECT_TRUE(catalog->checks.empty());
    catalog->checkMediaContainerLocals(QZFolder::Type, container, 0x2);
    EXPECT_TRUE(catalog->checks.empty()) << "without a transaction nothing is queued";
}

TEST_F(QZCatalogCommitHooksTest, NestedLongRunningOperationsAnnounceTheFirstAndTheLast) {
    services.mainCatalog = catalog.get();
    {
        QZCatalogLongRunningOperation outer(false, &services);
        {
            QZCatalogLongRunningOperation inner(true, &services);
            EXPECT_EQ(catalog->getRunningLongOperations().load(), 2u);
        }
        EXPECT_EQ(log, std::vector<std::string>{"entering"});
    }
    EXPECT_EQ(log, (std::vector<std::string>{"entering", "leaving"}));
    EXPECT_EQ(catalog->getRunningLongOperations().load(), 0u);

    log.clear();
    services.mainCatalog = nullptr;
    { QZCatalogLongRunningOperation none(true, &services); }
    { QZCatalogLongRunningOperation unserved(true, nullptr); }
    EXPECT_TRUE(log.empty());
}

TEST_F(QZCatalogCommitHooksTest, StartUpSetsTheNextResourceIdAndDropsUnusedNeedsRows) {
    auto connection = catalog->getDBConnection();
    ASSERT_TRUE(connection);
    ASSERT_EQ(connection->runSeriesOfNonQueries("INSERT INTO Resource (Id, UniqueHash) VALUES (30, x'01');"
                                                "INSERT INTO Needs (Id, Need) VALUES (9, x'00');"),
              QZDBError::NoError);
    const auto needsRows = [&] {
        QZSQLBlindTrustQueryBuilder count("SELECT COUNT(*) FROM Needs");
        std::shared_ptr<QZDBResult> row;
        return connection->queryRow(count, row, false) == QZDBError::NoError ? row->fetchInt(0) : -1;
    };
    QZCatalogInitParams params;
    ASSERT_EQ(catalog->initCaches(params, false), QZDBError::NoError);
    auto record = folder("next");
    ASSERT_EQ(write(*record), QZDBError::NoError);
    EXPECT_EQ(record->getId(), 32u) << "the largest Id plus one, then incremented";
    EXPECT_EQ(needsRows(), 1) << "kept without a full start-up";
    ASSERT_EQ(catalog->initCaches(params, true), QZDBError::NoError);
    EXPECT_EQ(needsRows(), 0) << "a full start-up deletes the rows no medium uses";
}

TEST_F(QZCatalogCommitHooksTest, AProvisionedDeviceUpdatesTheNodeStoredUnderTheBootStrapId) {
    catalog->localDevice = QZDeviceId::BootStrap;
    const QZHash longId = hashOf("this machine");
    auto node = [&](QZDeviceId id) {
        auto record = std::make_shared<QZNetworkNode>(catalog.get());
        record->setDeviceId(id);
        record->setLongId(longId);
        record->setNodeName(QZString(std::string("Desk")));
        return record;
    };
    auto bootstrap = node(QZDeviceId::BootStrap);
    ASSERT_EQ(catalog->upsertObject(QZ_SOURCE_LOCATION, bootstrap.get(), false, QZDeviceId::Empty, false),
              QZDBError::NoError);
    ASSERT_TRUE(catalog->getDevice(QZDeviceId::BootStrap));

    auto provisioned = node(QZDeviceId(12));
    ASSERT_EQ(catalog->upsertObject(QZ_SOURCE_LOCATION, provisioned.get(), false, QZDeviceId::Empty, false),
              QZDBError::NoError);
    auto connection = catalog->getDBConnection();
    QZSQLBlindTrustQueryBuilder ids("SELECT group_concat(DeviceId) FROM NetworkNode");
    std::shared_ptr<QZDBResult> row;
    ASSERT_EQ(connection->queryRow(ids, row, false), QZDBError::NoError);
    EXPECT_EQ(row->fetchString(0), "12") << "the row stored under the BootStrap id is the one updated";
    EXPECT_TRUE(catalog->getDevice(QZDeviceId(12)));
}

} // namespace
