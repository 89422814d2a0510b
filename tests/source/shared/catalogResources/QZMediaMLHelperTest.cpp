// Tests of the machine-learning companion: the hash derivation with its borrow rule, the restamps its version
// changes queue, and the full-text upkeep of its hooks (none on an attached catalog).
#include "QZMediaMLHelper.h"
#include "QZFakeCatalog.h"
#include "QZMedia.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

QZHash hashEndingIn(uint8_t first, uint8_t last2, uint8_t last1) {
    std::array<uint8_t, QZHash::kSize> bytes{};
    bytes[0] = first;
    bytes[5] = 9;
    bytes[18] = last2;
    bytes[19] = last1;
    return QZHash(bytes.data());
}

class QZMediaMLHelperTest : public ::testing::Test {
protected:
    QZDBError persist(QZMediaMLHelper& helper) {
        return helper.persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false);
    }
    QZTest::FakeCatalog catalog;
};

} // namespace

TEST_F(QZMediaMLHelperTest, HelperHashIsTheMediaHashMinusOne) {
    struct Case {
        QZHash media;
        QZHash helper;
    } cases[] = {
        {hashEndingIn(0x40, 0x05, 0x00), hashEndingIn(0x40, 0x04, 0xFF)},
        {hashEndingIn(0x40, 0x05, 0x01), hashEndingIn(0x40, 0x04, 0x00)}, // the byte that reaches 0 borrows
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QZMedia::getHelperTypeHash(c.media, QZMedia::QZMediaHelperType_ML), c.helper);
        EXPECT_EQ(QZMediaMLHelper::mediaHashOf(c.helper), c.media);
    }
    // A run of zero bytes borrows all the way.
    const QZHash zeros = hashEndingIn(0x40, 0x00, 0x00);
    const QZHash below = QZMediaMLHelper::helperHashOf(zeros);
    EXPECT_EQ(below.data()[5], 8);
    EXPECT_EQ(below.data()[18], 0xFF);
    EXPECT_EQ(below.data()[19], 0xFF);
    EXPECT_EQ(QZMediaMLHelper::mediaHashOf(below), zeros);
    EXPECT_TRUE(QZMediaMLHelper(&catalog).getMediaHash().empty());
}

TEST_F(QZMediaMLHelperTest, VersionChangesQueueRestampsOfTheBucket) {
    QZMediaMLHelper helper(&catalog);
    helper.setMediaHash(hashEndingIn(0xAB, 1, 2));
    helper.setModifiedFields({});
    helper.setOcrDetectionVersion(3u);
    ASSERT_EQ(persist(helper), QZDBError::NoError);
    EXPECT_TRUE(catalog.bucketRestamps.empty());

    helper.setFaceDetectionVersion(5u);
    helper.setImageTaggerVersion(std::pair<int, int>(2, 0));
    ASSERT_EQ(persist(helper), QZDBError::NoError);
    ASSERT_EQ(catalog.bucketRestamps.size(), 2u);
    EXPECT_EQ(catalog.bucketRestamps[0].first, 0xAB0);
    EXPECT_EQ(catalog.bucketRestamps[0].second, QZNeedsCalculatorType::FaceDetection());
    EXPECT_EQ(catalog.bucketRestamps[1].second, QZNeedsCalculatorType::ImageTagged());

    EXPECT_FALSE(helper.setImageTaggerVersion(std::pair<int, int>(2, 0)));
    EXPECT_TRUE(helper.getModifiedFields().none());
    EXPECT_TRUE(helper.setImageTaggerVersion(std::pair<int, int>(2, 1)));
    catalog.bucketRestamps.clear();
    ASSERT_EQ(persist(helper), QZDBError::NoError);
    ASSERT_EQ(catalog.bucketRestamps.size(), 1u);
    EXPECT_EQ(catalog.bucketRestamps[0].second, QZNeedsCalculatorType::ImageTagged());
}

TEST_F(QZMediaMLHelperTest, KeywordsFollowTheFullTextTables) {
    struct Case {
        bool attached;
        std::vector<std::string> expected;
    } cases[] = {
        {false,
         {"updateOCRKeywords insert id=1", "updateImageTaggerKeywords insert id=1", "updateOCRKeywords update id=1"}},
        {true, {}},
    };
    for (const Case& c : cases) {
        QZTest::FakeCatalog local;
        local.attached = c.attached;
        QZMediaMLHelper helper(&local);
        helper.setMediaHash(hashEndingIn(1, 2, 3));
        helper.setOcrKeywords("stop");
        helper.setImageTaggerKeywords(QZBlob(std::vector<uint8_t>{1, 2}));
        ASSERT_EQ(helper.persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
                  QZDBError::NoError);
        helper.setOcrKeywords("go");
        ASSERT_EQ(helper.persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
                  QZDBError::NoError);
        std::vector<std::string> keywordCalls;
        for (const std::string& call : local.calls)
            if (call.find("Keywords") != std::string::npos)
                keywordCalls.push_back(call);
        EXPECT_EQ(keywordCalls, c.expected) << c.attached;
    }
}

TEST_F(QZMediaMLHelperTest, DeletionStopsAtTheFirstError) {
    QZMediaMLHelper helper(&catalog);
    helper.setId(4);
    EXPECT_EQ(helper.wasJustDeleted(QZUpsertData()), QZDBError::NoError);
    EXPECT_EQ(catalog.calls, (std::vector<std::string>{"clearOCRKeywords id=4", "clearImageTaggerKeywords id=4"}));
    catalog.calls.clear();
    catalog.clearOCRError = QZDBError::UnknownError;
    EXPECT_EQ(helper.wasJustDeleted(QZUpsertData()), QZDBError::UnknownError);
    EXPECT_EQ(catalog.calls, (std::vector<std::string>{"clearOCRKeywords id=4"}));
}
