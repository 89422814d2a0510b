// Tests of stamping media bucket by bucket with a fake needs calculator: only changed media are written, equal
// changes share one UPDATE, the ranges and inputs read are right, and a bucket that fails rolls its batch back,
// fails the run and leaves its job stored to run again.
#include "QZCatalog.h"

#include "QZDateTime.h"
#include "QZException.h"
#include "QZPersistedCatalogJobs.h"
#include "QZPersistedJobBucketRestamp.h"
#include "QZPersistedJobsService.h"
#include "QZRestampTestCatalog.h"
#include "QZServices.h"

#include <gtest/gtest.h>

#include <array>

using QZTest::RestampCatalog;
using QZTest::StampOutputs;

namespace {

std::array<QZNeedsCalculatorType, 64> selecting(std::initializer_list<size_t> indices) {
    std::array<QZNeedsCalculatorType, 64> types;
    types.fill(QZNeedsCalculatorType::None());
    for (size_t index : indices)
        types[index] = QZNeedsCalculatorType::All();
    return types;
}

class QZCatalogRestampTest : public ::testing::Test {
protected:
    std::shared_ptr<RestampCatalog> catalog = std::make_shared<RestampCatalog>();
};

TEST_F(QZCatalogRestampTest, WritesOnlyChangedMediaAndGroupsEqualChangesIntoOneUpdate) {
    const QZHash a = RestampCatalog::hashIn(7, 1), b = RestampCatalog::hashIn(7, 2), c = RestampCatalog::hashIn(7, 3),
                 d = RestampCatalog::hashIn(7, 4), other = RestampCatalog::hashIn(8, 5);
    catalog->insertMedia(1, a, 10, 0, 1);
    catalog->insertMedia(2, b, 10, 0, 1);
    catalog->insertMedia(3, c, 10, 0, 1);
    catalog->insertMedia(4, d, 10, 0, 1);
    catalog->insertMedia(5, other, 10, 0, 1);
    // a and b change alike, c differently, d not at all; `other` lies in the next bucket.
    catalog->outputs = {{a, {20, 1, 1}}, {b, {20, 1, 1}}, {c, {30, 0, 4}}, {d, {10, 0, 1}}, {other, {99, 9, 9}}};

    QZTest::UpdateCounter updates(*catalog);
    QZTest::FakeStampingCalculator fake(catalog.get(), catalog->outputs, catalog->seen);
    fake.setType(QZNeedsCalculatorType::All());
    ASSERT_EQ(catalog->stampMediaInBucket(fake, 7, 7, pplx::cancellation_token::none()), 0);

    EXPECT_EQ(catalog->seen.size(), 4u) << "one range scan over bucket 7 only";
    EXPECT_EQ(updates.count, 2) << "a and b share one statement; d is not written";
    struct Case {
        uint32_t id;
        uint32_t needsId, search;
        int64_t categories;
    };
    for (const Case& expected :
         {Case{1, 20, 1, 1}, Case{2, 20, 1, 1}, Case{3, 30, 0, 4}, Case{4, 10, 0, 1}, Case{5, 10, 0, 1}}) {
        const StampOutputs values = catalog->stored(expected.id);
        EXPECT_EQ(values.needsId, expected.needsId) << expected.id;
        EXPECT_EQ(values.searchAttributes, expected.search) << expected.id;
        EXPECT_EQ(values.effectiveCategories, expected.categories) << expected.id;
    }
    EXPECT_EQ(fake.changedColumns, QZCatalog::StampedColumn::NeedsId | QZCatalog::StampedColumn::SearchAttributes |
                                       QZCatalog::StampedColumn::EffectiveCategories);
    EXPECT_TRUE(fake.searchBit0Changed);
}

TEST_F(QZCatalogRestampTest, ReadsTheRowsInputs) {
    const QZHash folder = QZHash::computedFrom(std::string("folder"));
    const QZHash hash = RestampCatalog::hashIn(3, 1);
    catalog->insertMedia(1, hash, 0, 0, 0, folder);
    catalog->exec("UPDATE Media SET KeywordsStr=' sea , ,sky,', DateCreated=5000, DateRangeStart=7000, "
                  "DateRangeEnd=" +
                  std::to_string(QZDateTime::kEmptyTime) + " WHERE Id=1");
    catalog->exec("INSERT INTO MediaMLHelper (UniqueHash, FaceDetectionVersion) VALUES (MediaMLHash(x'" +
                  hash.toString() + "'), 6)");

    QZTest::FakeStampingCalculator fake(catalog.get(), catalog->outputs, catalog->seen);
    ASSERT_EQ(catalog->stampMediaInBucket(fake, 3, 3, pplx::cancellation_token::none()), 0);
    ASSERT_EQ(catalog->seen.size(), 1u);
    const QZMediaNeedsCalculator::Parts& parts = catalog->seen[0];
    EXPECT_EQ(parts.uniqueHash, hash);
    EXPECT_EQ(parts.containingFolder, folder);
    EXPECT_EQ(parts.keywords, (std::set<std::string>{"sea", "sky"}));
    EXPECT_EQ(parts.faceDetectionVersion, 6u) << "the ML helper is joined";
    // Only one end of the range is set: both ends are the creation date.
    EXPECT_EQ(parts.dateRange,
              QZDateRange(QZDateTime::fromUnixEpochMS(5000, INT_MIN), QZDateTime::fromUnixEpochMS(5000, INT_MIN)));
}

TEST_F(QZCatalogRestampTest, AFolderSyncPolicyReadsOnlyThatFoldersMedia) {
    const QZHash inside = QZHash::computedFrom(std::string("inside")),
                 outside = QZHash::computedFrom(std::string("outside"));
    catalog->insertMedia(1, RestampCatalog::hashIn(9, 1), 0, 0, 0, inside);
    catalog->insertMedia(2, RestampCatalog::hashIn(9, 2), 0, 0, 0, outside);
    QZTest::FakeStampingCalculator fake(catalog.get(), catalog->outputs, catalog->seen);
    fake.setType(QZNeedsCalculatorType::SyncPolicy(inside));
    ASSERT_EQ(catalog->stampMediaInBucket(fake, 9, 9, pplx::cancellation_token::none()), 0);
    ASSERT_EQ(catalog->seen.size(), 1u);
    EXPECT_EQ(catalog->seen[0].containingFolder, inside);
}

TEST_F(QZCatalogRestampTest, AFailingBucketRollsItsBatchBackAndFailsTheRun) {
    // Buckets 64, 65 and 66 form one batch; bucket 65 fails between two that succeed.
    const std::array<QZHash, 3> media = {RestampCatalog::hashIn(64, 1), RestampCatalog::hashIn(65, 2),
                                         RestampCatalog::hashIn(66, 3)};
    for (uint32_t i = 0; i < media.size(); ++i) {
        catalog->insertMedia(i + 1, media[i], 1);
        catalog->outputs[media[i]] = {2, 0, 0};
    }
    catalog->exec("CREATE TRIGGER FailStamp BEFORE UPDATE ON Media WHEN OLD.Id = 2 BEGIN SELECT RAISE(ABORT, "
                  "'refused'); END;");

    pplx::task<bool> run = catalog->stampMediaInBuckets(64, selecting({0, 1, 2}), pplx::cancellation_token::none());
    EXPECT_THROW(run.get(), Platform::QZException);
    for (uint32_t id = 1; id <= 3; ++id)
        EXPECT_EQ(catalog->stored(id).needsId, 1u) << "medium " << id << ": the whole batch rolled back";
}

TEST_F(QZCatalogRestampTest, ARunStampsItsSelectedBucketsAndACancelledRunStampsNothing) {
    const std::array<QZHash, 3> media = {RestampCatalog::hashIn(128, 1), RestampCatalog::hashIn(130, 2),
                                         RestampCatalog::hashIn(131, 3)};
    for (uint32_t i = 0; i < media.size(); ++i) {
        catalog->insertMedia(i + 1, media[i], 1);
        catalog->outputs[media[i]] = {5, 0, 0};
    }

    pplx::cancellation_token_source cancelled;
    cancelled.cancel();
    EXPECT_FALSE(catalog->stampMediaInBuckets(128, selecting({0, 2}), cancelled.get_token()).get());
    EXPECT_EQ(catalog->stored(1).needsId, 1u);

    EXPECT_TRUE(catalog->stampMediaInBuckets(128, selecting({0, 2}), pplx::cancellation_token::none()).get());
    EXPECT_EQ(catalog->stored(1).needsId, 5u);
    EXPECT_EQ(catalog->stored(2).needsId, 5u);
    EXPECT_EQ(catalog->stored(3).needsId, 1u) << "bucket 131 was not selected";
}

TEST_F(QZCatalogRestampTest, AFailedJobStaysStoredAndRunsAgainAtTheNextStart) {
    catalog->insertMedia(1, RestampCatalog::hashIn(200, 1), 1);
    catalog->outputs[RestampCatalog::hashIn(200, 1)] = {7, 0, 0};
    catalog->exec("CREATE TRIGGER FailStamp BEFORE UPDATE ON Media BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    auto rows = [this] {
        auto connection = catalog->pool.get();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection->getHandle(),
                           "SELECT count(*) FROM PersistedTasks WHERE JobClassName='QZPersistedJobBucketRestamp'", -1,
                           &statement, nullptr);
        sqlite3_step(statement);
        const int count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        return count;
    };

    auto service = QZPersistedJobsService::createInstance();
    QZServices::get()->setPersistedJobsService(service.get());
    service->onCatalogAttached(catalog);
    std::vector<QZNeedsCalculatorType> types(4096, QZNeedsCalculatorType::None());
    types[200] = QZNeedsCalculatorType::All();
    ASSERT_TRUE(QZPersistedJobBucketRestamp::queueRestampWithTypes(QZ_SOURCE_LOCATION, catalog, 1, std::move(types)));
    EXPECT_TRUE(service->getPersistedCatalogJobs(catalog)->isIdle());
    EXPECT_EQ(rows(), 1) << "the failed job keeps its row";
    EXPECT_EQ(catalog->stored(1).needsId, 1u);
    service->onCatalogRemoved(catalog);

    // At the next start the job is loaded again and now succeeds.
    catalog->exec("DROP TRIGGER FailStamp");
    service = QZPersistedJobsService::createInstance();
    QZServices::get()->setPersistedJobsService(service.get());
    service->onCatalogAttached(catalog);
    EXPECT_EQ(catalog->stored(1).needsId, 7u);
    EXPECT_EQ(rows(), 0);
    service->onCatalogRemoved(catalog);
    QZServices::get()->setPersistedJobsService(nullptr);
}

} // namespace
