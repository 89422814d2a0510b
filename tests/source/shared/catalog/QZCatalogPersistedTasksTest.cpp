// Tests of the catalog's PersistedTasks table: delivery to the one delegate of a category in Id order, delivery
// after commit only, the opening hold-back, and removal.
#include "QZCatalog.h"

#include "QZCatalogDelegate_PersistedTasks.h"
#include "QZDBTransactionScope.h"
#include "QZPersistedJobTestSupport.h"
#include "QZPersistedTask.h"

#include <gtest/gtest.h>

using QZTest::JobsCatalog;

namespace {

class RecordingDelegate : public QZCatalogDelegate_PersistedTasks {
public:
    void runTask(const QZPersistedTask& task) override { received.push_back(task.Data); }
    std::vector<std::string> received;
};

class QZCatalogPersistedTasksTest : public ::testing::Test {
protected:
    QZPersistedTask add(const std::string& data, bool delegate,
                        PersistedTaskCategory category = PersistedTaskCategory::FileSystemCleanup) {
        QZPersistedTask task(catalog, category, 1, data);
        EXPECT_EQ(catalog->addPersistedTask(task, delegate), QZDBError::NoError);
        return task;
    }

    std::shared_ptr<JobsCatalog> catalog = std::make_shared<JobsCatalog>();
    RecordingDelegate first;
    RecordingDelegate second;
};

TEST_F(QZCatalogPersistedTasksTest, SubscribingDeliversTheCategorysRowsInIdOrder) {
    EXPECT_EQ(catalog->subscribeToPersistedTaskCategory(PersistedTaskCategory::FileSystemCleanup, &first),
              QZDBError::NoError);
    EXPECT_TRUE(first.received.empty());
    catalog->unsubscribeFromPersistedTaskCategory(PersistedTaskCategory::FileSystemCleanup);

    for (const char* data : {"a", "b", "c"})
        add(data, false);
    EXPECT_NE(add("job", false, PersistedTaskCategory::PersistedJobs).Id, 0u);
    EXPECT_TRUE(first.received.empty()) << "no delegate, nothing delivered";

    catalog->subscribeToPersistedTaskCategory(PersistedTaskCategory::FileSystemCleanup, &first);
    EXPECT_EQ(first.received, (std::vector<std::string>{"a", "b", "c"}));

    catalog->subscribeToPersistedTaskCategory(PersistedTaskCategory::FileSystemCleanup, &second);
    add("d", true);
    EXPECT_EQ(first.received.size(), 3u) << "a second subscription replaces the first";
    EXPECT_EQ(second.received, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(QZCatalogPersistedTasksTest, RowsAreHandedOverOnlyWhenTheirTransactionCommits) {
    catalog->subscribeToPersistedTaskCategory(PersistedTaskCategory::FileSystemCleanup, &first);
    {
        QZDBTransactionScope scope(catalog.get(), true);
        add("rolled back", true);
    }
    EXPECT_TRUE(first.received.empty());
    EXPECT_TRUE(catalog->rows().empty()) << "the row went with the rollback";
    {
        QZDBTransactionScope scope(catalog.get(), true);
        add("committed", true);
        EXPECT_TRUE(first.received.empty()) << "not before the commit";
        EXPECT_EQ(scope.complete(), QZDBError::NoError);
    }
    EXPECT_EQ(first.received, std::vector<std::string>{"committed"});
    add("no transaction", true);
    add("not delegated", false);
    EXPECT_EQ(first.received, (std::vector<std::string>{"committed", "no transaction"}));
}

TEST_F(QZCatalogPersistedTasksTest, RowsAddedWhileOpeningComeOnlyWithTheDeliveryOfAllRows) {
    catalog->subscribeToPersistedTaskCategory(PersistedTaskCategory::FileSystemCleanup, &first);
    catalog->subscribeToPersistedTaskCategory(PersistedTaskCategory::PersistedJobs, &second);
    catalog->setOpeningPersistedTasks(true);
    add("opening", true);
    add("job", true, PersistedTaskCategory::PersistedJobs);
    catalog->setOpeningPersistedTasks(false);
    EXPECT_TRUE(first.received.empty());
    EXPECT_EQ(catalog->delegatePersistedTasks(PersistedTaskCategory::All), QZDBError::NoError);
    EXPECT_EQ(first.received, std::vector<std::string>{"opening"});
    EXPECT_EQ(second.received, std::vector<std::string>{"job"});
}

TEST_F(QZCatalogPersistedTasksTest, RemovingDeletesTheRowAndAMissingRowIsNoError) {
    QZPersistedTask task = add("a", false);
    add("b", false);
    EXPECT_EQ(catalog->removePersistedTask(task), QZDBError::NoError);
    EXPECT_EQ(catalog->removePersistedTask(task), QZDBError::NoError);
    ASSERT_EQ(catalog->rows().size(), 1u);
    EXPECT_NE(catalog->rows()[0].id, task.Id);
}

TEST_F(QZCatalogPersistedTasksTest, TheBinaryPayloadRoundTrips) {
    QZPersistedTask task(catalog, PersistedTaskCategory::PersistedJobs, 0, {});
    task.Params.Int32(0, 1234);
    ASSERT_EQ(catalog->addPersistedTask(task, false), QZDBError::NoError);
    std::vector<std::vector<uint8_t>> payloads;
    class Payloads : public QZCatalogDelegate_PersistedTasks {
    public:
        explicit Payloads(std::vector<std::vector<uint8_t>>& out) : out(out) {}
        void runTask(const QZPersistedTask& row) override {
            out.emplace_back(row.Params.bytes().begin(), row.Params.bytes().end());
        }
        std::vector<std::vector<uint8_t>>& out;
    } delegate(payloads);
    catalog->subscribeToPersistedTaskCategory(PersistedTaskCategory::PersistedJobs, &delegate);
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(payloads[0], std::vector<uint8_t>(task.Params.bytes().begin(), task.Params.bytes().end()));
}

TEST_F(QZCatalogPersistedTasksTest, TheFirstTickMarksTheSmallTablesForAMerkleRefresh) {
    EXPECT_FALSE(catalog->getMerkleTreeDirtyBits(false).isTableDirty(QZBucketTypeAccounts));
    catalog->tick();
    for (bool withResources : {false, true}) {
        QZMerkleTreeDirtyBits bits = catalog->getMerkleTreeDirtyBits(withResources);
        for (int type = QZBucketTypeAccounts; type <= QZBucketTypeUser; ++type)
            EXPECT_TRUE(bits.isTableDirty(static_cast<QZBucketType>(type))) << type;
        EXPECT_FALSE(bits.isTableDirty(QZBucketTypeFDLs));
    }
}

} // namespace
