// Tests of the end-of-commit requests: a transaction's restamp requests become one set of merged bucket jobs at
// its commit and none at a rollback, and face recounts run once per bucket with the flag of the first request.
#include "QZCatalog.h"

#include "QZAppServiceCallbacks.h"
#include "QZDBTransactionScope.h"
#include "QZEnvironment.h"
#include "QZPersistedCatalogJobs.h"
#include "QZPersistedJobBucketRestamp.h"
#include "QZPersistedJobsService.h"
#include "QZPersistedJobTestSupport.h"
#include "QZRestampTestCatalog.h"
#include "QZServices.h"

#include <gtest/gtest.h>

#include <map>

using QZTest::RestampCatalog;

namespace {

// Jobs are queued and stored but never run, so that the test sees what a commit queued.
class QZCatalogEndOfCommitTest : public QZTest::QueuedRestampJobsTest<RestampCatalog> {
protected:
    // Runs `requests` in one transaction that commits (or rolls back).
    template <class F> void inTransaction(bool commit, F requests) {
        QZDBTransactionScope scope(catalog.get(), true);
        requests();
        if (commit) {
            ASSERT_EQ(scope.complete(), QZDBError::NoError);
        }
    }
};

TEST_F(QZCatalogEndOfCommitTest, BucketRequestsOfACommitBecomeOneMergedJobPerGroup) {
    const auto a = QZNeedsCalculatorType::FaceDetection();
    const auto b = QZNeedsCalculatorType::CalculateHasForDevice(QZDeviceId(5));
    inTransaction(true, [&] {
        catalog->queueBucketRestampAtEndOfCommit(QZ_SOURCE_LOCATION, 5, a);
        catalog->queueBucketRestampAtEndOfCommit(QZ_SOURCE_LOCATION, 5, b);
        catalog->queueBucketRestampAtEndOfCommit(QZ_SOURCE_LOCATION, 4090, 4095, a);
        catalog->queueBucketRestampAtEndOfCommit(QZ_SOURCE_LOCATION, 0, a);
    });
    auto jobs = queuedJobs();
    ASSERT_EQ(jobs.size(), 2u);
    QZNeedsCalculatorType both = a;
    both |= b;
    EXPECT_EQ(jobs[0]->bucketTypes[5], both);
    EXPECT_EQ(jobs[0]->bucketTypes[0], a);
    EXPECT_FALSE(jobs[0]->bucketTypes[1].any());
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ(jobs[4032]->bucketTypes[i].any(), i >= 58) << i;

    // A second commit's requests merge into the queued job of their group.
    inTransaction(true, [&] { catalog->queueBucketRestampAtEndOfCommit(QZ_SOURCE_LOCATION, 6, b); });
    jobs = queuedJobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0]->bucketTypes[5], both);
    EXPECT_EQ(jobs[0]->bucketTypes[6], b);
}

TEST_F(QZCatalogEndOfCommitTest, ARolledBackTransactionQueuesNothing) {
    inTransaction(false, [&] {
        catalog->queueBucketRestampAtEndOfCommit(QZ_SOURCE_LOCATION, 5, QZNeedsCalculatorType::All());
        catalog->queueCatalogRestampAtEndOfCommit(QZ_SOURCE_LOCATION);
    });
    EXPECT_TRUE(queuedJobs().empty());
    // The next transaction starts clean.
    inTransaction(true, [&] {
        catalog->queueBucketRestampAtEndOfCommit(QZ_SOURCE_LOCATION, 70, QZNeedsCalculatorType::AutoTPO());
    });
    auto jobs = queuedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_FALSE(jobs[64]->bucketTypes[5].any());
    EXPECT_EQ(jobs[64]->bucketTypes[6], QZNeedsCalculatorType::AutoTPO());
}

TEST_F(QZCatalogEndOfCommitTest, CatalogRequestsRestampEveryBucketOnlyWhenTheySelectSomething) {
    inTransaction(
        true, [&] { catalog->queueCatalogRestampAtEndOfCommit(QZ_SOURCE_LOCATION, QZNeedsCalculatorType::None()); });
    EXPECT_TRUE(queuedJobs().empty());
    inTransaction(true, [&] {
        catalog->queueCatalogRestampAtEndOfCommit(QZ_SOURCE_LOCATION, QZNeedsCalculatorType::SyncPolicy());
        catalog->queueCatalogRestampAtEndOfCommit(QZ_SOURCE_LOCATION, QZNeedsCalculatorType::Categories());
    });
    auto jobs = queuedJobs();
    ASSERT_EQ(jobs.size(), 64u);
    QZNeedsCalculatorType both = QZNeedsCalculatorType::SyncPolicy();
    both |= QZNeedsCalculatorType::Categories();
    EXPECT_EQ(jobs[4032]->bucketTypes[63], both);
}

TEST_F(QZCatalogEndOfCommitTest, FaceRecountsRunOncePerBucketWithTheFirstRequestsFlag) {
    const QZHash first = RestampCatalog::hashIn(1, 1), second = RestampCatalog::hashIn(1, 2),
                 third = RestampCatalog::hashIn(2, 3);
    catalog->insertMedia(1, first, 0);
    catalog->insertMedia(2, second, 0);
    catalog->insertMedia(3, third, 0);
    catalog->exec("UPDATE Media SET FaceRectangleCount=0, PeopleCount=0");
    // Each medium: a tagged face, an ignored tagged face and an untagged face.
    for (const QZHash& media : {first, second, third})
        catalog->exec("INSERT INTO FaceRectangle (MediaHash, PersonHash, Ignore) VALUES (x'" + media.toString() +
                      "', x'01', 0), (x'" + media.toString() + "', x'02', 1), (x'" + media.toString() + "', x'', 0)");
    auto counts = [this](uint32_t id) {
        auto connection = catalog->pool.get();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection->getHandle(), "SELECT FaceRectangleCount, PeopleCount FROM Media WHERE Id=?", -1,
                           &statement, nullptr);
        sqlite3_bind_int(statement, 1, static_cast<int>(id));
        sqlite3_step(statement);
        std::pair<int, int> result{sqlite3_column_int(statement, 0), sqlite3_column_int(statement, 1)};
        sqlite3_finalize(statement);
        return result;
    };

    inTransaction(false, [&] { catalog->queueRecalculateFaceRectanglesAtEndOfTransaction(first, true); });
    EXPECT_EQ(counts(1), std::make_pair(0, 0)) << "nothing on rollback";

    QZTest::UpdateCounter updates(*catalog);
    inTransaction(true, [&] {
        // Bucket 1 recounts rectangles (its first request's flag), bucket 2 people without ignored faces.
        catalog->queueRecalculateFaceRectanglesAtEndOfTransaction(first, true);
        catalog->queueRecalculateFaceRectanglesAtEndOfTransaction(first, false);
        catalog->queueRecalculateFaceRectanglesAtEndOfTransaction(second, false);
        catalog->queueRecalculateFaceRectanglesAtEndOfTransaction(third, false);
    });
    EXPECT_EQ(updates.count, 2) << "one statement per bucket";
    EXPECT_EQ(counts(1), std::make_pair(3, 2));
    EXPECT_EQ(counts(2), std::make_pair(3, 2));
    EXPECT_EQ(counts(3), std::make_pair(0, 1)) << "the ignored face is not counted; rectangles are not recounted";
}

} // namespace
