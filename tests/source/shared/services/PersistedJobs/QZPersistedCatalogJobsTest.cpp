// Tests of the per-catalog job queue: priority order, merging, cancelling and requeuing, held-back and throwing
// jobs, the initial load and safe mode. Jobs complete on the thread that releases them, so no test waits.
#include "QZPersistedCatalogJobs.h"

#include "QZAppServiceCallbacks.h"
#include "QZEnvironment.h"
#include "QZPersistedJobTestSupport.h"

#include <gtest/gtest.h>

using QZTest::ControlledJob;
using QZTest::JobsCatalog;
using Mode = ControlledJob::Mode;

namespace {

class QZPersistedCatalogJobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ControlledJob::log().clear();
        ControlledJob::mergeRule() = nullptr;
    }
    void TearDown() override { ControlledJob::mergeRule() = nullptr; }

    std::shared_ptr<ControlledJob> make(const std::string& name, uint32_t priority, Mode mode = Mode::Complete) {
        auto job = std::make_shared<ControlledJob>(name, priority, mode);
        job->setCatalog(catalog);
        return job;
    }
    // The names of the running and queued jobs, cancelled ones left out.
    std::vector<std::string> names() {
        std::vector<std::string> result;
        for (unsigned id : jobs->getPersistedJobIds())
            result.push_back(std::static_pointer_cast<ControlledJob>(jobs->getPersistedJob(id))->name);
        return result;
    }
    size_t rowCount() { return catalog->rows().size(); }
    // Starts the queue with a job that holds the run slot until released.
    std::shared_ptr<ControlledJob> startWithBlocker() {
        jobs->endInitialLoad();
        auto blocker = make("blocker", 100, Mode::Hold);
        EXPECT_TRUE(jobs->queueJob(blocker));
        return blocker;
    }

    std::shared_ptr<JobsCatalog> catalog = std::make_shared<JobsCatalog>();
    std::shared_ptr<QZPersistedCatalogJobs> jobs =
        std::make_shared<QZPersistedCatalogJobs>(catalog, pplx::cancellation_token::none());
};

TEST_F(QZPersistedCatalogJobsTest, NewJobsGoBehindEqualOrHigherPrioritiesAndRunInThatOrder) {
    auto blocker = startWithBlocker();
    for (auto [name, priority] : {std::pair{"a", 1u}, {"b", 2u}, {"c", 1u}})
        EXPECT_TRUE(jobs->queueJob(make(name, priority)));
    EXPECT_EQ(names(), (std::vector<std::string>{"blocker", "b", "a", "c"}));
    EXPECT_EQ(rowCount(), 4u);
    EXPECT_FALSE(jobs->isIdle());

    blocker->release();
    EXPECT_EQ(ControlledJob::log(), (std::vector<std::string>{"blocker", "b", "a", "c"}));
    EXPECT_TRUE(jobs->isIdle());
    EXPECT_EQ(rowCount(), 0u) << "a completed job's row is removed";
}

TEST_F(QZPersistedCatalogJobsTest, MergeAnswersDecideWhichJobsAndRowsStay) {
    struct Case {
        QZPersistedJobMergeCode code;
        std::vector<std::string> queued;
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        {QZPersistedJobMergeCode::NotMergeable, {"blocker", "a", "b"}, {"blocker", "a", "b"}},
        {QZPersistedJobMergeCode::KeepFirst, {"blocker", "a"}, {"blocker", "a"}},
        {QZPersistedJobMergeCode::KeepSecond, {"blocker", "b"}, {"blocker", "b"}},
        {QZPersistedJobMergeCode::UseMerged, {"blocker", "a+b"}, {"blocker", "a+b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        catalog = std::make_shared<JobsCatalog>();
        jobs = std::make_shared<QZPersistedCatalogJobs>(catalog, pplx::cancellation_token::none());
        ControlledJob::mergeRule() = nullptr;
        auto blocker = startWithBlocker();
        auto a = make("a", 1);
        ASSERT_TRUE(jobs->queueJob(a));
        int questions = 0;
        ControlledJob::mergeRule() = [&](const ControlledJob& queued, const ControlledJob& incoming,
                                         std::shared_ptr<QZPersistedJob>& merged) {
            ++questions;
            if (c.code == QZPersistedJobMergeCode::UseMerged && !merged && incoming.name == "b")
                merged = std::make_shared<ControlledJob>(queued.name + "+" + incoming.name, 1);
            return incoming.name == "b" ? c.code : QZPersistedJobMergeCode::NotMergeable;
        };
        EXPECT_TRUE(jobs->queueJob(make("b", 1)));
        EXPECT_GE(questions, 1);
        EXPECT_EQ(names(), c.queued);
        std::vector<std::string> stored;
        for (const auto& row : catalog->rows()) {
            Json::Value params;
            Json::Reader().parse(row.jobParams, params);
            stored.push_back(params["name"].asString());
        }
        EXPECT_EQ(stored, c.stored);
        if (c.code == QZPersistedJobMergeCode::KeepSecond) {
            EXPECT_TRUE(jobs->getPersistedJob(a->id)) << "the dropped job stays queued until the next resolve";
        }

        ControlledJob::log().clear();
        blocker->release();
        EXPECT_EQ(ControlledJob::log(), std::vector<std::string>(c.queued.begin() + 1, c.queued.end()))
            << "merged-away jobs never run";
        EXPECT_TRUE(jobs->isIdle());
        EXPECT_EQ(rowCount(), 0u);
    }
}

TEST_F(QZPersistedCatalogJobsTest, ACancelledRunGoesBackToTheHeadAndRunsAgain) {
    auto blocker = startWithBlocker();
    ASSERT_TRUE(jobs->queueJob(make("next", 1)));
    blocker->cancelJob();
    blocker->release();
    EXPECT_EQ(ControlledJob::log(), (std::vector<std::string>{"blocker", "blocker"}))
        << "the same loop relaunches the reset job first";
    EXPECT_TRUE(blocker->hasState(QZPersistedJobState::Running));
    EXPECT_FALSE(blocker->isJobCanceled());

    blocker->release();
    EXPECT_EQ(ControlledJob::log(), (std::vector<std::string>{"blocker", "blocker", "next"}));
    EXPECT_TRUE(jobs->isIdle());
    EXPECT_EQ(rowCount(), 0u);
}

TEST_F(QZPersistedCatalogJobsTest, CancellingTheQueueKeepsTheRunningJobAndItsRow) {
    auto blocker = startWithBlocker();
    ASSERT_TRUE(jobs->queueJob(make("next", 1)));
    jobs->cancelAllJobs();
    blocker->release();
    EXPECT_EQ(ControlledJob::log(), std::vector<std::string>{"blocker"});
    EXPECT_EQ(names(), (std::vector<std::string>{"blocker", "next"}));
    EXPECT_EQ(rowCount(), 2u);
    EXPECT_FALSE(jobs->isIdle());
}

TEST_F(QZPersistedCatalogJobsTest, AThrowingJobDoesNotStallTheQueue) {
    auto blocker = startWithBlocker();
    auto thrower = make("thrower", 2, Mode::Throw);
    ASSERT_TRUE(jobs->queueJob(thrower));
    ASSERT_TRUE(jobs->queueJob(make("after", 1)));
    blocker->release();
    EXPECT_EQ(ControlledJob::log(), (std::vector<std::string>{"blocker", "thrower", "after"}));
    EXPECT_TRUE(jobs->isIdle());
    ASSERT_EQ(rowCount(), 1u) << "the failed job's row stays for the next start";
    EXPECT_EQ(catalog->rows()[0].id, thrower->recid.load());

    ASSERT_TRUE(jobs->queueJob(make("later", 1)));
    EXPECT_EQ(ControlledJob::log().back(), "later") << "later jobs still run";
}

TEST_F(QZPersistedCatalogJobsTest, AHeldBackJobKeepsItsPlaceWhileOthersRun) {
    auto blocker = startWithBlocker();
    auto waiting = make("waiting", 2);
    waiting->runnable = false;
    ASSERT_TRUE(jobs->queueJob(waiting));
    ASSERT_TRUE(jobs->queueJob(make("free", 1)));
    blocker->release();
    EXPECT_EQ(ControlledJob::log(), (std::vector<std::string>{"blocker", "free"}));
    EXPECT_EQ(names(), std::vector<std::string>{"waiting"});
    EXPECT_EQ(jobs->getBackgroundTask()->current.load(), 0u) << "no schedulable job hides the progress";

    waiting->runnable = true;
    jobs->launchNextJob();
    EXPECT_EQ(ControlledJob::log().back(), "waiting");
    EXPECT_TRUE(jobs->isIdle());
}

TEST_F(QZPersistedCatalogJobsTest, NewJobsWaitForTheEndOfTheInitialLoadAndAreMergedThen) {
    auto loaded = make("loaded", 1, Mode::Hold);
    loaded->recid = 7;
    auto fresh = make("fresh", 1);
    ControlledJob::mergeRule() = [](const ControlledJob&, const ControlledJob&, std::shared_ptr<QZPersistedJob>&) {
        return QZPersistedJobMergeCode::KeepFirst;
    };
    ASSERT_TRUE(jobs->queueJob(loaded));
    ASSERT_TRUE(jobs->queueJob(fresh));
    EXPECT_EQ(names(), std::vector<std::string>{"loaded"}) << "the new job waits; the loaded one is in at once";
    EXPECT_TRUE(ControlledJob::log().empty()) << "nothing runs before the end of the load";

    EXPECT_TRUE(jobs->endInitialLoad());
    EXPECT_TRUE(fresh->hasState(QZPersistedJobState::MergeCanceled));
    EXPECT_EQ(ControlledJob::log(), std::vector<std::string>{"loaded"});
    loaded->release();
    EXPECT_TRUE(jobs->isIdle());
}

TEST_F(QZPersistedCatalogJobsTest, StampJobsAreCountedWhileQueued) {
    auto blocker = startWithBlocker();
    for (int i = 0; i < 3; ++i) {
        auto stamp = make("stamp" + std::to_string(i), 1);
        stamp->stamp = true;
        ASSERT_TRUE(jobs->queueJob(stamp));
    }
    EXPECT_EQ(jobs->countStampJobs(), 3u);
    blocker->release();
    EXPECT_EQ(jobs->countStampJobs(), 0u);
}

class SafeMode : public QZAppServiceCallbacks {
public:
    bool isSafeModeOn() override { return true; }
};

TEST_F(QZPersistedCatalogJobsTest, InSafeModeJobsAreStoredButNeverRun) {
    SafeMode safeMode;
    QZEnvironment::setAppService(&safeMode);
    EXPECT_FALSE(jobs->endInitialLoad());
    EXPECT_TRUE(jobs->queueJob(make("job", 1)));
    EXPECT_FALSE(jobs->launchNextJob());
    QZBackgroundTaskProgress progress;
    EXPECT_TRUE(jobs->getBackgroundTask()->getProgress(&progress));
    QZEnvironment::setAppService(nullptr);
    EXPECT_TRUE(ControlledJob::log().empty());
    EXPECT_EQ(rowCount(), 1u);
}

} // namespace
