// Tests of the catalog server and its thread: instance numbers, queued and recursive contexts, cancellation of
// queued work, ticks, and orderly shutdown.
#include "QZCatalogServer.h"

#include "QZCatalogServerScheduler.h"
#include "QZFSPath.h"
#include "QZPlatformBase.h"
#include "QZServerFakeCatalog.h"
#include "QZTask.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A safety net for waits on promises, so that a fault fails the test instead of hanging it.
constexpr std::chrono::seconds kDeadline{60};

QZCatalogServerScheduler* schedulerOf(const pplx::task_options& options) {
    return dynamic_cast<QZCatalogServerScheduler*>(options.get_scheduler().get());
}

class QZCatalogServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_shared<QZCatalogServer>();
        server->startThread("Test Catalog");
    }
    void TearDown() override {
        if (server)
            QZCatalogServer::releaseAndWaitForExit(server, {});
    }

    QZTest::ServerFakeCatalogFactory factory;
    std::shared_ptr<QZCatalogServer> server;
};

TEST(QZCatalogServerInstanceTest, LowestFreeNumbersAreReusedAnd255IsSharedWhenAllAreTaken) {
    auto first = std::make_shared<QZCatalogServer>();
    auto second = std::make_shared<QZCatalogServer>();
    auto third = std::make_shared<QZCatalogServer>();
    EXPECT_EQ(first->getInstance(), 0);
    EXPECT_EQ(second->getInstance(), 1);
    EXPECT_EQ(third->getInstance(), 2);

    QZCatalogServer::releaseAndWaitForExit(second, {});
    auto reused = std::make_shared<QZCatalogServer>();
    EXPECT_EQ(reused->getInstance(), 1);

    // Take every remaining number, as 253 more servers would.
    std::vector<int32_t> taken;
    for (int i = 3; i < QZCatalogServer::kInstanceCount; ++i)
        taken.push_back(QZCatalogServer::getAvailableInstance());
    EXPECT_EQ(taken.back(), 255);
    auto shared = std::make_shared<QZCatalogServer>();
    EXPECT_EQ(shared->getInstance(), 255);
    EXPECT_EQ(QZCatalogServer::getAvailableInstance(), 255) << "255 is handed out without being marked";

    for (int32_t instance : taken)
        QZCatalogServer::releaseInstance(instance);
    QZCatalogServer::releaseInstance(-1); // ignored
    QZCatalogServer::releaseInstance(256);
    for (auto* held : {&first, &third, &reused, &shared})
        QZCatalogServer::releaseAndWaitForExit(*held, {});
    auto next = std::make_shared<QZCatalogServer>();
    EXPECT_EQ(next->getInstance(), 0);
    QZCatalogServer::releaseAndWaitForExit(next, {});
}

TEST_F(QZCatalogServerTest, QueuedContextRunsOnTheCatalogThreadNeverInsideTheScheduler) {
    EXPECT_FALSE(server->isCurrentContext());
    pplx::task_options context = server->getCatalogContext(QZ_SOURCE_LOCATION);
    QZCatalogServerScheduler* scheduler = schedulerOf(context);
    ASSERT_NE(scheduler, nullptr);
    EXPECT_EQ(scheduler->state(), ScheduledToRun::Unscheduled);

    std::thread::id testThread = std::this_thread::get_id();
    auto [onCatalogThread, runThread] =
        pplx::create_task([&] { return std::make_pair(server->isCurrentContext(), std::this_thread::get_id()); },
                          context)
            .get();
    EXPECT_TRUE(onCatalogThread);
    EXPECT_NE(runThread, testThread);
    EXPECT_EQ(scheduler->state(), ScheduledToRun::Scheduled);
    EXPECT_GE(scheduler->workItemId(), 0);
    EXPECT_FALSE(scheduler->ran());

    // From the catalog thread itself a queued context still queues: the continuation runs after its scheduler.
    struct Order {
        bool ranBeforeReturn;
        ScheduledToRun state;
    };
    Order order = pplx::create_task(
                      [&] {
                          std::atomic<bool> ran{false};
                          pplx::task_options inner = server->getCatalogContext(QZ_SOURCE_LOCATION);
                          pplx::create_task([&ran] { ran = true; }, inner);
                          return Order{ran.load(), schedulerOf(inner)->state()};
                      },
                      server->getCatalogContext(QZ_SOURCE_LOCATION))
                      .get();
    EXPECT_FALSE(order.ranBeforeReturn);
    EXPECT_EQ(order.state, ScheduledToRun::Scheduled);
}

TEST_F(QZCatalogServerTest, RecursiveContextRunsAtOnceOnlyOnTheCatalogThread) {
    struct Outcome {
        bool ranBeforeReturn;
        ScheduledToRun state;
        bool ranFlag;
        bool sameThread;
    };
    Outcome inside =
        pplx::create_task(
            [&] {
                bool ran = false;
                pplx::task_options inner = server->getCatalogRecursiveContext(QZ_SOURCE_LOCATION);
                void* here = Platform::get()->getCurrentThreadId();
                pplx::create_task([&ran] { ran = true; }, inner);
                QZCatalogServerScheduler* scheduler = schedulerOf(inner);
                return Outcome{ran, scheduler->state(), scheduler->ran(), scheduler->runThreadId() == here};
            },
            server->getCatalogContext(QZ_SOURCE_LOCATION))
            .get();
    EXPECT_TRUE(inside.ranBeforeReturn);
    EXPECT_EQ(inside.state, ScheduledToRun::Ran);
    EXPECT_TRUE(inside.ranFlag);
    EXPECT_TRUE(inside.sameThread);

    // From another thread the same context queues.
    pplx::task_options outside = server->getCatalogRecursiveContext(QZ_SOURCE_LOCATION);
    EXPECT_TRUE(pplx::create_task([&] { return server->isCurrentContext(); }, outside).get());
    EXPECT_EQ(schedulerOf(outside)->state(), ScheduledToRun::Scheduled);
    EXPECT_FALSE(schedulerOf(outside)->ran());
}

TEST_F(QZCatalogServerTest, HighPriorityWorkOvertakesQueuedWork) {
    std::promise<void> blocked;
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    auto blocker = pplx::create_task(
        [&] {
            blocked.set_value();
            open.wait();
        },
        server->getCatalogContext(QZ_SOURCE_LOCATION));
    ASSERT_EQ(blocked.get_future().wait_for(kDeadline), std::future_status::ready);

    std::vector<int> order; // written on the catalog thread only
    auto normal = pplx::create_task([&] { order.push_back(1); }, server->getCatalogContext(QZ_SOURCE_LOCATION));
    auto urgent =
        pplx::create_task([&] { order.push_back(2); },
                          server->getCatalogContext(QZ_SOURCE_LOCATION, pplx::cancellation_token::none(), true));
    gate.set_value();
    normal.wait();
    urgent.wait();
    blocker.wait();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(QZCatalogServerTest, CancelledQueuedTaskCompletesWhileTheThreadIsBlockedAndNeverRuns) {
    std::promise<void> blocked;
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    auto blocker = pplx::create_task(
        [&] {
            blocked.set_value();
            open.wait();
        },
        server->getCatalogContext(QZ_SOURCE_LOCATION));
    ASSERT_EQ(blocked.get_future().wait_for(kDeadline), std::future_status::ready);

    std::atomic<int> bodies{0};
    pplx::cancellation_token_source source;
    auto task = pplx::create_task([&] { ++bodies; }, server->getCatalogContext(QZ_SOURCE_LOCATION, source.get_token()));
    // A continuation bound to the token, queued behind the blocker too.
    pplx::task_completion_event<void> started;
    auto continuation = pplx::create_task(started).then(
        [&] { ++bodies; }, server->getCatalogContext(QZ_SOURCE_LOCATION, source.get_token()));
    started.set();

    source.cancel();
    EXPECT_EQ(task.wait(), pplx::canceled);
    EXPECT_EQ(continuation.wait(), pplx::canceled);

    gate.set_value();
    blocker.wait();
    // Work queued after the cancelled items runs, and the catalog thread skipped them.
    pplx::create_task([] {}, server->getCatalogContext(QZ_SOURCE_LOCATION)).wait();
    EXPECT_EQ(bodies.load(), 0);
}

TEST_F(QZCatalogServerTest, ThreadTicksItsCatalogOnTheCatalogThread) {
    std::shared_ptr<QZCatalog> catalog = server->initializeCatalogAsync(nullptr).get();
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(server->getCatalog(), catalog);
    auto fake = factory.last();
    std::future<bool> firstTick = fake->firstTick.get_future();
    catalog.reset();
    fake.reset();
    ASSERT_EQ(firstTick.wait_for(kDeadline), std::future_status::ready);
    EXPECT_TRUE(firstTick.get());
}

TEST_F(QZCatalogServerTest, TimedTasksNeedATaskScheduler) {
    // Without the application object no task scheduler is made: the timed-task calls answer null or do nothing.
    ASSERT_NE(server->initializeCatalogAsync(nullptr).get(), nullptr);
    EXPECT_EQ(server->addTask("task", nullptr, 1, QZTaskOptions{}), nullptr);
    server->removeTask(nullptr);
    server->tick();
    server->shutdownTaskScheduler();
}

TEST_F(QZCatalogServerTest, CatalogIsNullWithoutAFactory) {
    QZCatalogServer::registerCatalogFactory({});
    EXPECT_EQ(server->initializeCatalogAsync(nullptr).get(), nullptr);
    QZCatalogServer::QZCatalogAsyncResult result = server->initializeMainCatalogAsync().get();
    EXPECT_EQ(result.catalog, nullptr);
    EXPECT_EQ(result.errorCode, QZDBError::UnknownError);
    EXPECT_EQ(result.errorText.translate(), "Unknown error opening the Catalog.");
}

TEST_F(QZCatalogServerTest, ServerTokenFollowsALinkedToken) {
    EXPECT_FALSE(server->isServerCancelled());
    pplx::cancellation_token_source outer;
    server->linkServerCancellationToken(outer.get_token());
    EXPECT_FALSE(server->isServerCancelled());
    outer.cancel();
    EXPECT_TRUE(server->isServerCancelled());
}

// Shutdown: waits for every other reference (here a held task context), tells the catalog, breaks the cycle with
// it, and deletes the files set for deletion.
TEST_F(QZCatalogServerTest, ReleaseAndWaitForExitWaitsForHeldContextsAndDeletesFilesOnDestruct) {
    QZTest::TempDir temp;
    const QZFSPath catalogFile = QZFSPath(temp.path()).append("Attached.quozdb");
    const QZFSPath dataFolder = QZFSPath(temp.path()).append("Attached Internal Data");
    std::filesystem::create_directories(dataFolder.append("thumbs").path);
    std::ofstream(catalogFile.path) << "db";
    std::ofstream(dataFolder.append("thumbs").append("1.jpg").path) << "jpg";

    ASSERT_NE(server->initializeCatalogAsync(nullptr).get(), nullptr);
    std::weak_ptr<QZTest::ServerFakeCatalog> fake = factory.last();
    std::shared_ptr<std::vector<bool>> shutdowns = factory.last()->shutdowns;
    server->setCatalogToDeleteOnDestruct(catalogFile);
    server->setPathToDeleteOnDestruct(dataFolder);
    pplx::cancellation_token serverToken = server->getServerCancellationToken();

    auto context = std::make_unique<pplx::task_options>(server->getCatalogContext(QZ_SOURCE_LOCATION));
    std::weak_ptr<QZCatalogServer> weak = server;
    bool pumpedWhileHeld = false;
    QZCatalogServer::releaseAndWaitForExit(server, [&] {
        if (context) {
            pumpedWhileHeld = !weak.expired();
            context.reset(); // the last reference besides the shutdown's own
        }
    });
    EXPECT_EQ(server, nullptr);
    EXPECT_TRUE(pumpedWhileHeld);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(serverToken.is_canceled());
    EXPECT_TRUE(fake.expired()) << "the server released its catalog";
    EXPECT_EQ(*shutdowns, std::vector<bool>{false}) << "told once, without the fast flag";
    EXPECT_FALSE(std::filesystem::exists(catalogFile.path));
    EXPECT_FALSE(std::filesystem::exists(dataFolder.path));
    EXPECT_TRUE(std::filesystem::exists(temp.path()));
}

} // namespace
