// Tests of the persisted job base: serial numbers, the row format and loading back by class name, saving and
// removing rows, merge answers of interchangeable jobs, the sample job's merge rules, and launching.
#include "QZPersistedJob.h"

#include "QZPaddedTable.h"
#include "QZPersistedJobTest.h"
#include "QZPersistedJobTestSupport.h"
#include "QZPersistedTask.h"

#include <gtest/gtest.h>

using QZTest::ControlledJob;
using QZTest::JobsCatalog;
using Code = QZPersistedJobMergeCode;

namespace {

std::shared_ptr<QZPersistedJobTest> sample(int32_t var2, const std::string& var1 = "x", uint32_t priority = 1) {
    auto job = std::make_shared<QZPersistedJobTest>();
    job->var1 = var1;
    job->var2 = var2;
    job->var3 = 0.5;
    job->priority = priority;
    return job;
}

TEST(QZPersistedJob, JobsGetConsecutiveSerialNumbers) {
    auto first = sample(1);
    auto second = sample(1);
    EXPECT_EQ(second->id, first->id + 1);
    EXPECT_GE(first->id, 1u);
    EXPECT_EQ(first->getState(), QZPersistedJobState::Created);
}

TEST(QZPersistedJob, ARowLoadsBackIntoTheSameKindWithItsFields) {
    auto catalog = std::make_shared<JobsCatalog>();
    auto job = sample(9, "text \"quoted\"", 2);
    job->options = 4;
    ASSERT_TRUE(job->saveToCatalog(catalog, false));
    ASSERT_NE(job->recid.load(), 0u);
    EXPECT_TRUE(job->hasState(QZPersistedJobState::Saved));
    EXPECT_FALSE(job->hasState(QZPersistedJobState::Saving));

    auto rows = catalog->rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].category, 100u);
    EXPECT_EQ(rows[0].jobClassName, "QZPersistedJobTest");
    EXPECT_EQ(rows[0].priority, 2u);
    EXPECT_EQ(rows[0].action, 4u);

    QZPersistedTask task(catalog, PersistedTaskCategory::PersistedJobs, rows[0].action, {});
    task.Id = rows[0].id;
    task.JobClassName = rows[0].jobClassName;
    task.JobParams = rows[0].jobParams;
    task.Priority = rows[0].priority;
    auto loaded = std::dynamic_pointer_cast<QZPersistedJobTest>(QZPersistedJob::loadFromCatalog(task));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->var1, job->var1);
    EXPECT_EQ(loaded->var2, 9);
    EXPECT_EQ(loaded->var3, 0.5);
    EXPECT_EQ(loaded->recid.load(), job->recid.load());
    EXPECT_EQ(loaded->priority.load(), 2u);
    EXPECT_EQ(loaded->options.load(), 4u);
    EXPECT_TRUE(loaded->hasState(QZPersistedJobState::Saved));
    EXPECT_NE(loaded->id, job->id);
    EXPECT_EQ(loaded->getCatalog(), catalog);
}

TEST(QZPersistedJob, LoadingRefusesWhatItCannotRead) {
    auto catalog = std::make_shared<JobsCatalog>();
    struct Case {
        PersistedTaskCategory category;
        const char* className;
        const char* params;
        bool loads;
    };
    const Case cases[] = {
        {PersistedTaskCategory::PersistedJobs, "QZPersistedJobTest", "", true},
        {PersistedTaskCategory::PersistedJobs, "QZPersistedJobTest", "{\"var2\":3}", true},
        {PersistedTaskCategory::PersistedJobs, "QZPersistedJobTest", "{\"var2\":", false},
        {PersistedTaskCategory::PersistedJobs, "QZPersistedJobTest", "{\"var2\":\"three\"}", false},
        {PersistedTaskCategory::PersistedJobs, "QZNoSuchJob", "{}", false},
        {PersistedTaskCategory::PersistedJobs, "", "{}", false},
        {PersistedTaskCategory::FileSystemCleanup, "QZPersistedJobTest", "{}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " " + c.params);
        QZPersistedTask task(catalog, c.category, 0, {});
        task.JobClassName = c.className;
        task.JobParams = c.params;
        EXPECT_EQ(static_cast<bool>(QZPersistedJob::loadFromCatalog(task)), c.loads);
    }
    QZPersistedTask orphan(std::weak_ptr<QZCatalog>(), PersistedTaskCategory::PersistedJobs, 0, {});
    orphan.JobClassName = "QZPersistedJobTest";
    EXPECT_FALSE(QZPersistedJob::loadFromCatalog(orphan)) << "the catalog is gone";
}

TEST(QZPersistedJob, SavingAndRemovingTouchOnlyRowsTheJobOwns) {
    auto catalog = std::make_shared<JobsCatalog>();
    auto neverSaved = sample(1);
    EXPECT_TRUE(neverSaved->removeFromCatalog());
    EXPECT_FALSE(neverSaved->hasState(QZPersistedJobState::Removing));

    auto hasRow = sample(1);
    hasRow->recid = 42;
    EXPECT_TRUE(hasRow->saveToCatalog(catalog, false));
    auto cancelled = sample(1);
    cancelled->cancelJob();
    EXPECT_TRUE(cancelled->saveToCatalog(catalog, false));
    EXPECT_FALSE(sample(1)->saveToCatalog(nullptr, false));
    EXPECT_TRUE(catalog->rows().empty());

    auto saved = sample(1);
    ASSERT_TRUE(saved->saveToCatalog(catalog, false));
    ASSERT_EQ(catalog->rows().size(), 1u);
    EXPECT_TRUE(saved->removeFromCatalog());
    EXPECT_TRUE(catalog->rows().empty());
    EXPECT_EQ(saved->recid.load(), 0u);
    EXPECT_TRUE(saved->hasState(QZPersistedJobState::Removed));
    EXPECT_FALSE(saved->hasState(QZPersistedJobState::Removing));

    auto orphan = sample(1);
    ASSERT_TRUE(orphan->saveToCatalog(catalog, false));
    catalog.reset();
    EXPECT_FALSE(orphan->removeFromCatalog()) << "the catalog is gone";
}

TEST(QZPersistedJob, SavingDirectlyMarksTheRowAsDirectSaved) {
    auto catalog = std::make_shared<JobsCatalog>();
    auto job = sample(5);
    auto connection = catalog->pool.get();
    ASSERT_EQ(job->saveToDatabase(*connection), QZDBError::NoError);
    EXPECT_EQ(job->recid.load(), 0u);
    ASSERT_EQ(catalog->rows().size(), 1u);
    EXPECT_EQ(catalog->rows()[0].action, QZPersistedJob::kDirectSaveOption);
}

TEST(QZPersistedJob, InterchangeableJobsKeepTheActiveOrHigherPriorityOne) {
    struct Case {
        const char* what;
        uint32_t queuedPriority, incomingPriority;
        bool queuedCancelled, incomingCancelled, queuedRunning, incomingRunning;
        Code expected;
    };
    const Case cases[] = {
        {"equal priorities", 1, 1, false, false, false, false, Code::KeepFirst},
        {"incoming higher", 1, 2, false, false, false, false, Code::KeepSecond},
        {"queued higher", 2, 1, false, false, false, false, Code::KeepFirst},
        {"queued running", 1, 2, false, false, true, false, Code::KeepFirst},
        {"incoming running", 2, 1, false, false, false, true, Code::KeepSecond},
        {"queued cancelled", 2, 1, true, false, true, false, Code::KeepSecond},
        {"incoming cancelled", 1, 2, false, true, false, false, Code::KeepFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto queued = sample(1, "x", c.queuedPriority);
        auto incoming = sample(1, "x", c.incomingPriority);
        if (c.queuedCancelled)
            queued->cancelJob();
        if (c.incomingCancelled)
            incoming->cancelJob();
        if (c.queuedRunning)
            queued->updateState(QZPersistedJobState::Running, 0);
        if (c.incomingRunning)
            incoming->updateState(QZPersistedJobState::Launching, 0);
        EXPECT_EQ(queued->getMergeCodeFromIdenticalJobs(incoming), c.expected);
    }
    EXPECT_EQ(sample(1)->getMergeCodeFromIdenticalJobs(nullptr), Code::KeepFirst);
}

TEST(QZPersistedJob, SampleJobMergesOnVar2) {
    struct Case {
        int32_t queued, incoming;
        Code expected;
    };
    for (const Case& c : {Case{3, 9, Code::UseMerged}, Case{3, 4, Code::KeepSecond}, Case{6, 3, Code::KeepFirst},
                          Case{6, 8, Code::UseMerged}, Case{4, 3, Code::NotMergeable}, Case{4, 8, Code::NotMergeable}}) {
        SCOPED_TRACE(std::to_string(c.queued) + " with " + std::to_string(c.incoming));
        std::shared_ptr<QZPersistedJob> merged;
        EXPECT_EQ(sample(c.queued, "a")->tryMergeWith(sample(c.incoming, "b", 2), merged), c.expected);
        EXPECT_EQ(static_cast<bool>(merged), c.expected == Code::UseMerged);
    }
    std::shared_ptr<QZPersistedJob> merged;
    sample(3, "a")->tryMergeWith(sample(9, "b", 2), merged);
    auto result = std::dynamic_pointer_cast<QZPersistedJobTest>(merged);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->var1, "a merged b");
    EXPECT_EQ(result->var2, 12);
    EXPECT_EQ(result->var3, 1.0);
    EXPECT_EQ(result->priority.load(), 2u);
    EXPECT_EQ(sample(3)->tryMergeWith(std::make_shared<ControlledJob>("other", 1), merged), Code::NotMergeable);
}

TEST(QZPersistedJob, LaunchingWithACancelledTokenNeverRuns) {
    auto job = std::make_shared<ControlledJob>("job", 1);
    ControlledJob::log().clear();
    pplx::cancellation_token_source source;
    source.cancel();
    pplx::task<bool> run = job->launchJob(source.get_token());
    EXPECT_FALSE(run.get());
    EXPECT_TRUE(job->hasState(QZPersistedJobState::Canceled));
    EXPECT_FALSE(job->hasState(QZPersistedJobState::Running | QZPersistedJobState::Launching));
    EXPECT_TRUE(ControlledJob::log().empty());

    job->resetCancelledJob();
    EXPECT_FALSE(job->hasState(QZPersistedJobState::Canceled));
    EXPECT_TRUE(job->hasState(QZPersistedJobState::Queued));
    EXPECT_FALSE(job->isJobCanceled());
}

TEST(QZPersistedJob, ARunEndsCompletedWhateverItYieldsAndCanceledWhenCancelled) {
    auto job = std::make_shared<ControlledJob>("job", 1, ControlledJob::Mode::Hold);
    pplx::task<bool> run = job->launchJob(pplx::cancellation_token::none());
    EXPECT_TRUE(job->hasState(QZPersistedJobState::Running));
    job->release(false);
    EXPECT_FALSE(run.get());
    EXPECT_TRUE(job->hasState(QZPersistedJobState::Completed));
    EXPECT_FALSE(job->hasState(QZPersistedJobState::Running));

    pplx::cancellation_token_source queue;
    auto cancelled = std::make_shared<ControlledJob>("cancelled", 1, ControlledJob::Mode::Hold);
    pplx::task<bool> second = cancelled->launchJob(queue.get_token());
    queue.cancel();
    EXPECT_TRUE(cancelled->lastToken.is_canceled()) << "the queue's token reaches the run";
    cancelled->release(true);
    EXPECT_TRUE(second.get());
    EXPECT_TRUE(cancelled->hasState(QZPersistedJobState::Canceled));
    EXPECT_FALSE(cancelled->hasState(QZPersistedJobState::Completed));
}

TEST(QZPersistedJob, ConsoleRowShowsTheJobFields) {
    auto job = sample(1);
    job->recid = 12;
    QZPaddedTable table;
    job->toString(table);
    const std::string text = table.toString(true, "");
    for (const char* expected : {"title", "Test Job", "recid", "12", "state", "0x00000001"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
}

} // namespace
