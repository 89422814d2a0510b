// Tests of the folder-device link: its identity bytes and hash (which every device must derive alike), the small
// intention that always reads All, setting comparisons, the empty policy, the text forms, the parsed filters and
// setFDL, whose synchronous form reports the write's error.
#include "QZFolderDeviceLink.h"
#include "QZBinaryStream.h"
#include "QZFakeCatalog.h"
#include "QZNetworkNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

QZHash countingHash() {
    std::array<uint8_t, 20> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    return QZHash(bytes);
}

TEST(QZFolderDeviceLink, IdentityIsTheFolderHashThenTheDeviceLittleEndian) {
    struct Case {
        QZHash folder;
        uint32_t device;
        std::vector<uint8_t> stream;
        const char* hash;
    };
    std::vector<uint8_t> withFolder{0x01};
    for (uint8_t i = 1; i <= 20; ++i)
        withFolder.push_back(i);
    withFolder.insert(withFolder.end(), {0x07, 0x00, 0x00, 0x00});
    const Case cases[] = {
        {countingHash(), 7, withFolder, "617bee3a9cb8ae2df2b35d6a38dd27c53311f623"},
        {QZHash(), 0xFFFF, {0x00, 0xFF, 0xFF, 0x00, 0x00}, "4d9ce675251b52afafb8f8616f0a32b068a83ba8"},
    };
    QZTest::FakeCatalog catalog;
    for (const Case& c : cases) {
        QZFolderDeviceLink link(&catalog);
        link.getFolder().setHash(c.folder);
        link.setDeviceId(QZDeviceId(c.device));
        link.setLargeIntention(2); // settings do not enter the identity
        QZBinaryStream stream;
        uint16_t bucket = 0xFFFF;
        link.hashCalculator(stream, bucket);
        EXPECT_EQ(std::vector<uint8_t>(stream.buffer(), stream.buffer() + stream.length()), c.stream);
        EXPECT_EQ(bucket, 0xFFFF);
        link.calculateHash();
        EXPECT_EQ(link.getUniqueHash().toString(false), c.hash);
    }
}

TEST(QZFolderDeviceLink, SmallIntentionAlwaysReadsAll) {
    QZTest::FakeCatalog catalog;
    QZFolderDeviceLink link(&catalog);
    EXPECT_EQ(link.QZFolderDeviceLink_Base::getSmallIntention(), 0u);
    EXPECT_EQ(link.getSmallIntention(), QZFilterIntention::All);
    EXPECT_EQ(link.getSmallToString(), "intent: All");
    EXPECT_TRUE(link.isEmptyPolicy());
    link.setMediumIntention(2);
    link.setMediumKeywords("sea,sun");
    link.setMediumRatingFilter("Red");
    link.setMediumStarFilter("4,5");
    EXPECT_EQ(link.getMediumToString(), "intent: Custom, keywords: sea,sun, ratings: Red, stars: 4,5");
    link.setLargeIntention(9);
    EXPECT_EQ(link.getLargeToString(), "intent: ");
    EXPECT_FALSE(link.isEmptyPolicy());
}

TEST(QZFolderDeviceLink, EqualSettingsIgnoreFlagsTimesAndTheStoredSmallIntention) {
    QZTest::FakeCatalog catalog;
    QZFolderDeviceLink a(&catalog), b(&catalog);
    a.setLargeStarFilter("5");
    b.copySettingsFrom(&a);
    EXPECT_TRUE(a.isEqualSettings(&b));
    EXPECT_EQ(b.QZFolderDeviceLink_Base::getSmallIntention(), 1u) << "copied as read";
    b.setOverrideChildMDLs(true);
    b.setKeepLocallyImportedOriginals(true);
    b.setLastOverwriteTime(QZDateTime::fromUnixEpochMS(5, 0));
    EXPECT_TRUE(a.isEqualSettings(&b));
    b.setSmallKeywords("x");
    EXPECT_FALSE(a.isEqualSettings(&b));
}

TEST(QZFolderDeviceLink, ClearPolicyReportsOnlyRealChanges) {
    QZTest::FakeCatalog catalog;
    QZFolderDeviceLink stored(&catalog);
    stored.setSmallIntention(QZFilterIntention::All);
    EXPECT_FALSE(stored.clearPolicy());
    QZFolderDeviceLink fresh(&catalog);
    EXPECT_TRUE(fresh.isEmptyPolicy());
    EXPECT_TRUE(fresh.clearPolicy()) << "stores 1 over a stored 0";
    fresh.setLargeRatingFilter("Blue");
    EXPECT_TRUE(fresh.clearPolicy());
    EXPECT_TRUE(fresh.getLargeRatingFilter().empty());
}

TEST(QZFolderDeviceLink, FiltersAreParsedOnceUntilTheNextUpsert) {
    QZTest::FakeCatalog catalog;
    QZFolderDeviceLink link(&catalog);
    link.setLargeStarFilter("-1,x,5,");
    link.setMediumRatingFilter("Red,Blue");
    link.setSmallKeywords("a,b");
    link.prepareForSharedAccess();
    const QZFDLTypedResults& typed = link.getTypedResults();
    EXPECT_EQ(typed.stars[0], (std::set<int>{-1, 0, 5}));
    EXPECT_EQ(typed.ratings[1], (std::set<std::string>{"Red", "Blue"}));
    EXPECT_EQ(typed.keywords[2], (std::set<std::string>{"a", "b"}));
    link.setLargeStarFilter("3");
    link.prepareForSharedAccess();
    EXPECT_EQ(link.getTypedResults().stars[0], (std::set<int>{-1, 0, 5}));
    link.preUpsert(QZUpsertData());
    EXPECT_FALSE(link.isParsed());
    link.prepareForSharedAccess();
    EXPECT_EQ(link.getTypedResults().stars[0], (std::set<int>{3}));
}

TEST(QZFolderDeviceLink, SetFDLCreatesThenUpdatesTheSameLink) {
    QZTest::FakeCatalog catalog;
    const QZHash folder = countingHash();
    QZFDLSyncSetting setting;
    setting.large.intention = QZFilterIntention::Custom;
    setting.large.custom.stars = {5, -1};
    setting.large.custom.colourLabels = {4, 1};
    setting.large.custom.keywords = "sea";
    setting.medium.intention = QZFilterIntention::All;
    setting.overrideChildren = true;
    EXPECT_EQ(setFDL(&catalog, QZDeviceId(3), folder, setting, QZ_SOURCE_LOCATION, false).get(), QZDBError::NoError);
    auto link = catalog.getFDL(folder, QZDeviceId(3));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getLargeStarFilter(), "-1,5");
    EXPECT_EQ(link->getLargeRatingFilter(), "Red,Blue");
    EXPECT_EQ(link->getLargeKeywords(), "sea");
    EXPECT_EQ(link->getMediumIntention(), 1u);
    EXPECT_TRUE(link->getOverrideChildMDLs());
    const QZDateTime overwritten = link->getLastOverwriteTime();
    EXPECT_FALSE(overwritten.empty());

    // An empty custom setting leaves the intention None and the old filter texts; no override keeps the time.
    QZFDLSyncSetting second;
    second.large.intention = QZFilterIntention::Custom;
    EXPECT_EQ(setFDL(&catalog, QZDeviceId(3), folder, second, QZ_SOURCE_LOCATION, false).get(), QZDBError::NoError);
    link = catalog.getFDL(folder, QZDeviceId(3));
    EXPECT_EQ(link->getLargeIntention(), 0u);
    EXPECT_EQ(link->getLargeStarFilter(), "-1,5");
    EXPECT_EQ(link->getMediumIntention(), 0u);
    EXPECT_FALSE(link->getOverrideChildMDLs());
    EXPECT_EQ(link->getLastOverwriteTime(), overwritten);
    size_t links = 0;
    for (const auto& [hash, resource] : catalog.resources)
        links += dynamic_cast<const QZFolderDeviceLink*>(resource.get()) != nullptr;
    EXPECT_EQ(links, 1u);
}

TEST(QZFolderDeviceLink, AsynchronousSetFDLCarriesTheWriteResult) {
    QZTest::FakeCatalog catalog;
    QZFDLSyncSetting setting;
    setting.medium.intention = QZFilterIntention::All;
    EXPECT_EQ(setFDL(&catalog, QZDeviceId(3), countingHash(), setting, QZ_SOURCE_LOCATION, true).get(),
              QZDBError::NoError);
    auto link = catalog.getFDL(countingHash(), QZDeviceId(3));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getMediumIntention(), 1u);
    catalog.upsertError = QZDBError::UnknownError;
    setting.medium.intention = QZFilterIntention::None;
    EXPECT_EQ(setFDL(&catalog, QZDeviceId(3), countingHash(), setting, QZ_SOURCE_LOCATION, true).get(),
              QZDBError::UnknownError);
}

TEST(QZFolderDeviceLink, SynchronousSetFDLReportsTheWriteError) {
    QZTest::FakeCatalog catalog;
    catalog.upsertError = QZDBError::UnknownError;
    EXPECT_EQ(setFDL(&catalog, QZDeviceId(3), countingHash(), QZFDLSyncSetting(), QZ_SOURCE_LOCATION, false).get(),
              QZDBError::UnknownError);
    EXPECT_TRUE(catalog.resources.empty());
}

TEST(QZFolderDeviceLink, StoringQueuesTheRestampsItsChangesNeed) {
    struct Case {
        const char* name;
        bool knownDevice;
        std::function<void(QZFolderDeviceLink&)> change;
        std::vector<QZNeedsCalculatorType> restamps;
    };
    const auto syncPolicy = std::vector<QZNeedsCalculatorType>{QZNeedsCalculatorType::SyncPolicy()};
    const Case cases[] = {
        {"time only",
         true,
         [](QZFolderDeviceLink& l) { l.setLastOverwriteTime(QZDateTime::fromUnixEpochMS(1, 0)); },
         {}},
        {"keep previews", true, [](QZFolderDeviceLink& l) { l.setKeepLocallyImportedPreviews(true); }, syncPolicy},
        {"filter", true, [](QZFolderDeviceLink& l) { l.setSmallStarFilter("5"); }, syncPolicy},
        {"unknown device", false, [](QZFolderDeviceLink& l) { l.setMediumIntention(1); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QZTest::FakeCatalog catalog;
        if (c.knownDevice)
            catalog.devices[3] = std::make_shared<QZNetworkNode>(&catalog);
        auto link = catalog.createFDL(countingHash(), QZDeviceId(3), false, false, false);
        ASSERT_EQ(link->persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
                  QZDBError::NoError);
        EXPECT_EQ(catalog.restamps, std::vector<QZNeedsCalculatorType>{QZNeedsCalculatorType::All()}) << "new link";
        EXPECT_EQ(catalog.restampCallers, std::vector<std::string>{"postUpsert"});
        catalog.restamps.clear();
        c.change(*link);
        ASSERT_EQ(link->persistToDB(QZ_SOURCE_LOCATION, true, nullptr, false, QZDeviceId(3), false),
                  QZDBError::NoError);
        EXPECT_EQ(catalog.restamps, c.restamps);
    }
}

TEST(QZFolderDeviceLink, OverrideDeletesChildSettingsAndDeletionRestamps) {
    QZTest::FakeCatalog catalog;
    catalog.devices[3] = std::make_shared<QZNetworkNode>(&catalog);
    auto link = catalog.createFDL(countingHash(), QZDeviceId(3), false, false, false);
    link->setOverrideChildMDLs(true);
    ASSERT_EQ(link->persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
              QZDBError::NoError);
    EXPECT_NE(std::find(catalog.calls.begin(), catalog.calls.end(),
                        "deleteSyncPolicyChildren " + countingHash().toString(false) + " 3"),
              catalog.calls.end());
    catalog.restamps.clear();
    EXPECT_EQ(link->wasJustDeleted(QZUpsertData()), QZDBError::NoError);
    EXPECT_EQ(catalog.restamps, std::vector<QZNeedsCalculatorType>{QZNeedsCalculatorType::SyncPolicy()});
    catalog.devices.clear();
    catalog.restamps.clear();
    link->wasJustDeleted(QZUpsertData());
    EXPECT_TRUE(catalog.restamps.empty());
}

TEST(QZFolderDeviceLink, CopiesAndText) {
    QZTest::FakeCatalog catalog;
    QZFolderDeviceLink link(&catalog);
    link.getFolder().setHash(countingHash());
    link.setDeviceId(QZDeviceId(12));
    EXPECT_TRUE(link.cloneFolderDeviceLink()->getModifiedFields().none());
    EXPECT_EQ(link.clone()->getModifiedFields(), link.getModifiedFields());
    EXPECT_EQ(link.toString().rfind("Folder:0102030405060708090a0b0c0d0e0f1011121314 Device:12 ", 0), 0u);
}

} // namespace
