// Tests of the persisted jobs service: jobs survive a restart and come back by class name, unloadable rows are
// deleted, queuing needs an attached catalog, notifications reach their job, and restamp waiters are released
// per catalog.
#include "QZPersistedJobsService.h"

#include "QZPersistedCatalogJobs.h"
#include "QZPersistedJobEvent.h"
#include "QZPersistedJobTestSupport.h"
#include "QZPersistedTask.h"
#include "QZServices.h"

#include <gtest/gtest.h>

using QZTest::ControlledJob;
using QZTest::JobsCatalog;
using Mode = ControlledJob::Mode;

namespace {

class QZPersistedJobsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        QZTest::controlledJobFactory();
        ControlledJob::log().clear();
        ControlledJob::mergeRule() = nullptr;
        QZServices::get()->setPersistedJobsService(service.get());
    }
    void TearDown() override { QZServices::get()->setPersistedJobsService(nullptr); }

    std::shared_ptr<ControlledJob> make(const std::string& name, uint32_t priority, Mode mode = Mode::Complete) {
        return std::make_shared<ControlledJob>(name, priority, mode);
    }

    std::shared_ptr<JobsCatalog> catalog = std::make_shared<JobsCatalog>();
    std::shared_ptr<QZPersistedJobsService> service = QZPersistedJobsService::createInstance();
};

TEST_F(QZPersistedJobsServiceTest, QueuedJobsAreLoadedBackByClassNameAfterARestart) {
    service->onCatalogAttached(catalog);
    auto running = make("running", 3, Mode::Hold);
    ASSERT_TRUE(running->queueJob(catalog));
    ASSERT_TRUE(make("low", 1)->queueJob(catalog));
    ASSERT_TRUE(make("high", 2)->queueJob(catalog));
    ASSERT_EQ(catalog->rows().size(), 3u);

    // The program stops: the running job is cancelled and keeps its row, like the queued ones.
    service->onCatalogRemoved(catalog);
    running->release();
    EXPECT_EQ(ControlledJob::log(), std::vector<std::string>{"running"});
    ASSERT_EQ(catalog->rows().size(), 3u);
    EXPECT_EQ(catalog->rows()[0].jobClassName, "QZTestControlledJob");
    EXPECT_FALSE(service->getPersistedCatalogJobs(catalog));

    // A new service loads the rows back and runs them by priority.
    ControlledJob::log().clear();
    service = QZPersistedJobsService::createInstance();
    QZServices::get()->setPersistedJobsService(service.get());
    service->onCatalogAttached(catalog);
    EXPECT_EQ(ControlledJob::log(), (std::vector<std::string>{"running", "high", "low"}));
    EXPECT_TRUE(catalog->rows().empty());
    EXPECT_TRUE(service->getPersistedCatalogJobs(catalog)->isIdle());
}

TEST_F(QZPersistedJobsServiceTest, RowsThatCannotBeLoadedAreDeleted) {
    struct Case {
        const char* className;
        const char* params;
    };
    for (const Case& c : {Case{"QZNoSuchJob", "{}"}, Case{"QZTestControlledJob", "{not json"},
                          Case{"QZTestControlledJob", "{\"name\":\"\"}"}}) {
        QZPersistedTask task(catalog, PersistedTaskCategory::PersistedJobs, 0, {});
        task.JobClassName = c.className;
        task.JobParams = c.params;
        ASSERT_EQ(catalog->addPersistedTask(task, false), QZDBError::NoError);
    }
    QZPersistedTask kept(catalog, PersistedTaskCategory::FileSystemCleanup, 2, "/some/file");
    ASSERT_EQ(catalog->addPersistedTask(kept, false), QZDBError::NoError);

    service->onCatalogAttached(catalog);
    ASSERT_EQ(catalog->rows().size(), 1u) << "rows of other categories are not the service's";
    EXPECT_EQ(catalog->rows()[0].id, kept.Id);
}

TEST_F(QZPersistedJobsServiceTest, QueuingNeedsAnAttachedCatalogAndARegisteredService) {
    EXPECT_FALSE(make("job", 1)->queueJob(catalog)) << "never attached";
    EXPECT_FALSE(QZPersistedJobsService::queueJob(nullptr, make("job", 1)));
    service->onCatalogAttached(catalog);
    EXPECT_FALSE(QZPersistedJobsService::queueJob(catalog, nullptr));
    QZServices::get()->setPersistedJobsService(nullptr);
    EXPECT_FALSE(make("job", 1)->queueJob(catalog)) << "no service";
    EXPECT_TRUE(catalog->rows().empty());
}

TEST_F(QZPersistedJobsServiceTest, NotificationsReachTheNamedJobOnly) {
    service->onCatalogAttached(catalog);
    auto running = make("running", 2, Mode::Hold);
    auto queued = make("queued", 1);
    ASSERT_TRUE(running->queueJob(catalog));
    ASSERT_TRUE(queued->queueJob(catalog));
    const uint64_t identity = QZPersistedJobsService::identityOf(catalog.get());

    QZPersistedJobEvent toQueued(identity, queued->id);
    QZPersistedJobEvent toRunning(identity, running->id);
    QZPersistedJobEvent otherCatalog(identity + 1, queued->id);
    QZPersistedJobEvent noSuchJob(identity, 0);
    QZBaseEvent otherEvent(153);
    for (QZBaseEvent* event : std::initializer_list<QZBaseEvent*>{&toQueued, &toRunning, &otherCatalog, &noSuchJob,
                                                                  &otherEvent})
        service->onEvent(nullptr, event);
    EXPECT_EQ(queued->events, std::vector<uint32_t>{queued->id});
    EXPECT_EQ(running->events, std::vector<uint32_t>{running->id});
    running->release();
}

TEST_F(QZPersistedJobsServiceTest, RestampWaitersAreReleasedPerCatalog) {
    auto other = std::make_shared<JobsCatalog>();
    const uint64_t first = QZPersistedJobsService::identityOf(catalog.get());
    const uint64_t second = QZPersistedJobsService::identityOf(other.get());
    pplx::task_options inline_(std::make_shared<CallingThreadScheduler>(SourceLocation()));

    EXPECT_TRUE(service->waitForRestampComplete(catalog.get(), inline_, SourceLocation()).is_done());

    service->onRestampCountChanged(first, 3);
    service->onRestampCountChanged(second, 2);
    EXPECT_EQ(service->countStampJobs(catalog.get()), 3u);
    EXPECT_EQ(service->countStampJobs(other.get()), 2u);
    std::vector<std::string> released;
    service->waitForRestampComplete(catalog.get(), inline_, SourceLocation()).then([&] {
        released.push_back("first 1");
    }, inline_);
    service->waitForRestampComplete(catalog.get(), inline_, SourceLocation()).then([&] {
        released.push_back("first 2");
    }, inline_);
    service->waitForRestampComplete(other.get(), inline_, SourceLocation()).then([&] {
        released.push_back("second");
    }, inline_);

    service->onRestampCountChanged(first, 1);
    EXPECT_TRUE(released.empty());
    service->onRestampCountChanged(second, 0);
    EXPECT_EQ(released, std::vector<std::string>{"second"}) << "another catalog's count releases nobody else";
    service->onRestampCountChanged(first, 0);
    EXPECT_EQ(released, (std::vector<std::string>{"second", "first 1", "first 2"}));
}

TEST_F(QZPersistedJobsServiceTest, QueuedStampJobsAreReportedToTheServiceAndRemovalReleasesWaiters) {
    service->onCatalogAttached(catalog);
    auto running = make("running", 2, Mode::Hold);
    ASSERT_TRUE(running->queueJob(catalog));
    auto stamp = make("stamp", 1);
    stamp->stamp = true;
    ASSERT_TRUE(stamp->queueJob(catalog));
    EXPECT_EQ(service->countStampJobs(catalog.get()), 1u);

    pplx::task_options inline_(std::make_shared<CallingThreadScheduler>(SourceLocation()));
    pplx::task<void> waiting = service->waitForRestampComplete(catalog.get(), inline_, SourceLocation());
    EXPECT_FALSE(waiting.is_done());
    service->onCatalogRemoved(catalog);
    EXPECT_TRUE(waiting.is_done()) << "a removed catalog reports no count again";
    running->release();
}

} // namespace
