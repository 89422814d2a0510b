// Tests of the bucket restamp job: its stored parameters survive a round trip and damaged ones are rejected whole,
// jobs of one group merge into the union, queueing makes one job per selected group, and its console row.
#include "QZPersistedJobBucketRestamp.h"

#include "QZAppServiceCallbacks.h"
#include "QZEnvironment.h"
#include "QZPaddedTable.h"
#include "QZPersistedCatalogJobs.h"
#include "QZPersistedJobTestSupport.h"
#include "QZPersistedJobsService.h"
#include "QZServices.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

std::shared_ptr<QZPersistedJobBucketRestamp> readBack(const Writer& writer) {
    auto job = std::make_shared<QZPersistedJobBucketRestamp>();
    std::span<const uint8_t> bytes = writer.bytes();
    QZBJsonCheckedIterator it(bytes.data(), bytes.data() + bytes.size());
    QZBJsonCheckedIterator end(bytes.data() + bytes.size(), bytes.data() + bytes.size());
    job->deserializeFromBJson(it, end);
    return job;
}

TEST(QZPersistedJobBucketRestampTest, ParametersSurviveARoundTrip) {
    QZPersistedJobBucketRestamp job;
    job.bucketBase = 4032;
    job.bucketTypes[0] = QZNeedsCalculatorType::CalculateHasForDevice(QZDeviceId(0x1234));
    job.bucketTypes[0] |= QZNeedsCalculatorType::FaceDetection();
    job.bucketTypes[10] = QZNeedsCalculatorType::SyncPolicy(QZHash::computedFrom(std::string("folder")));
    job.bucketTypes[63] = QZNeedsCalculatorType::CameraUpgrade(7);
    Writer writer;
    job.serializeToBJson(writer);

    auto loaded = readBack(writer);
    EXPECT_EQ(loaded->bucketBase, 4032);
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ(loaded->bucketTypes[i], job.bucketTypes[i]) << i;
    EXPECT_TRUE(loaded->bucketTypes[10].isByFolderSyncPolicy());
    EXPECT_EQ(loaded->bucketTypes[63].previewVersion(), 7);
}

TEST(QZPersistedJobBucketRestampTest, DamagedParametersAreRejectedWhole) {
    struct Case {
        const char* name;
        int32_t base;
        uint32_t index;
    };
    for (const Case& c :
         {Case{"index past the group", 64, 64}, Case{"large index", 64, 100000}, Case{"base not a group base", 65, 1},
          Case{"base past the buckets", 4096, 1}, Case{"negative base", -64, 1}}) {
        Writer writer;
        writer.Int32(0, c.base);
        writer.Type(10, BJsonType::Object);
        writer.Int32(1, 2);
        QZNeedsCalculatorType::All().serializeToBJson(writer);
        writer.Uint32(1, c.index);
        QZNeedsCalculatorType::AutoTPO().serializeToBJson(writer);
        writer.Type(BJsonType::End);

        auto loaded = readBack(writer);
        EXPECT_EQ(loaded->bucketBase, 0) << c.name;
        for (const QZNeedsCalculatorType& type : loaded->bucketTypes)
            EXPECT_FALSE(type.any()) << c.name;
    }
}

TEST(QZPersistedJobBucketRestampTest, JobsOfOneGroupMergeIntoTheUnion) {
    auto queued = std::make_shared<QZPersistedJobBucketRestamp>();
    auto incoming = std::make_shared<QZPersistedJobBucketRestamp>();
    queued->bucketBase = incoming->bucketBase = 128;
    queued->priority = 5;
    queued->bucketTypes[1] = QZNeedsCalculatorType::FaceDetection();
    queued->bucketTypes[2] = QZNeedsCalculatorType::AutoTPO();
    incoming->bucketTypes[2] = QZNeedsCalculatorType::Categories();
    incoming->bucketTypes[3] = QZNeedsCalculatorType::All();

    std::shared_ptr<QZPersistedJob> merged;
    ASSERT_EQ(queued->tryMergeWith(incoming, merged), QZPersistedJobMergeCode::UseMerged);
    auto result = std::dynamic_pointer_cast<QZPersistedJobBucketRestamp>(merged);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->bucketBase, 128);
    EXPECT_EQ(result->priority, 1u) << "a merged job has the default priority";
    QZNeedsCalculatorType two = QZNeedsCalculatorType::AutoTPO();
    two |= QZNeedsCalculatorType::Categories();
    EXPECT_EQ(result->bucketTypes[1], QZNeedsCalculatorType::FaceDetection());
    EXPECT_EQ(result->bucketTypes[2], two);
    EXPECT_EQ(result->bucketTypes[3], QZNeedsCalculatorType::All());
    EXPECT_FALSE(result->bucketTypes[4].any());

    incoming->bucketBase = 192;
    merged.reset();
    EXPECT_EQ(queued->tryMergeWith(incoming, merged), QZPersistedJobMergeCode::NotMergeable);
    EXPECT_FALSE(merged);
}

TEST(QZPersistedJobBucketRestampTest, ConsoleRowShowsARangeForEqualSelectors) {
    QZPersistedJobBucketRestamp all;
    all.bucketBase = 64;
    all.bucketTypes.fill(QZNeedsCalculatorType::All());
    QZPaddedTable table;
    all.toString(table);
    const std::string text = table.toString(true, "");
    EXPECT_NE(text.find("64-127"), std::string::npos) << text;
    EXPECT_NE(text.find("All"), std::string::npos) << text;
}

using QZPersistedJobBucketRestampQueueTest = QZTest::QueuedRestampJobsTest<QZTest::JobsCatalog>;

TEST_F(QZPersistedJobBucketRestampQueueTest, QueueingMakesOneJobPerSelectedGroup) {
    std::vector<QZNeedsCalculatorType> none(4096, QZNeedsCalculatorType::None());
    EXPECT_TRUE(QZPersistedJobBucketRestamp::queueRestampWithTypes(QZ_SOURCE_LOCATION, catalog, 1, std::move(none)));
    EXPECT_TRUE(queuedJobs().empty());

    std::vector<QZNeedsCalculatorType> last(4096, QZNeedsCalculatorType::None());
    last[4095] = QZNeedsCalculatorType::AutoTPO();
    EXPECT_TRUE(QZPersistedJobBucketRestamp::queueRestampWithTypes(QZ_SOURCE_LOCATION, catalog, 2, std::move(last)));
    auto jobs = queuedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[4032]->bucketTypes[63], QZNeedsCalculatorType::AutoTPO());
    EXPECT_EQ(jobs[4032]->priority, 2u);
    EXPECT_EQ(catalog->rows().size(), 1u) << "the job is stored";
}

TEST_F(QZPersistedJobBucketRestampQueueTest, RestampAllWithAnEmptySelectorRestampsEverything) {
    EXPECT_TRUE(
        QZPersistedJobBucketRestamp::queueRestampAll(QZ_SOURCE_LOCATION, catalog, 1, QZNeedsCalculatorType::None()));
    auto jobs = queuedJobs();
    ASSERT_EQ(jobs.size(), 64u);
    for (const auto& [base, job] : jobs)
        for (const QZNeedsCalculatorType& type : job->bucketTypes)
            ASSERT_EQ(type, QZNeedsCalculatorType::All()) << base;
}

} // namespace
