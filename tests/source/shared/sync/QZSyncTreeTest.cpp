// Tests of sync trees, bucket maps and buckets: bucket lookup, content, clearing, next steps, the upsert list, records
// to load and sort orders, and the SQL texts of the bucket types.
#include "QZSyncTree.h"

#include "QZAuditEntry.h"
#include "QZFakeCatalog.h"
#include "QZSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

QZTRev stampOf(const QZHash& id, QZKindCode kind, uint32_t version) {
    QZTRev stamp(id, kind, QZDeviceId(1));
    stamp.setOrev(version);
    return stamp;
}

class QZSyncTreeTest : public ::testing::Test {
protected:
    std::shared_ptr<QZAuditEntry> resource(const std::string& seed, uint32_t id) {
        auto entry = std::make_shared<QZAuditEntry>(&catalog);
        entry->setUniqueHash(QZHash::computedFrom(seed));
        entry->setId(id);
        entry->setMarshalTRev(stampOf(entry->getUniqueHash(), 12, 3));
        return entry;
    }

    QZTest::FakeCatalog catalog;
    QZSyncTree tree{pplx::cancellation_token::none(), QZDeviceId(2)};
};

TEST_F(QZSyncTreeTest, BucketTypesHaveTheirSqlTexts) {
    struct Case {
        QZBucketType type;
        std::string name, table, idOrder, columns, shortColumns;
    };
    const Case cases[] = {
        {QZBucketTypeAccounts, "Accounts", "Account", "AccountId", "0, TRev, AccountId", "0, TRev"},
        {QZBucketTypeDevices, "Devices", "NetworkNode", "DeviceId", "0, TRev, DeviceId", "0, TRev"},
        {QZBucketTypeDeviceData, "DeviceData", "DeviceData", "DeviceId", "0, TRev, DeviceId", "0, TRev"},
        {QZBucketTypeSystem, "System", "System", "SystemId", "0, TRev, SystemId", "0, TRev"},
        {QZBucketTypeMessages, "Messages", "Message", "MessageId", "0, TRev, MessageId", "0, TRev"},
        {QZBucketTypeUser, "User", "User", "UserId", "0, TRev, UserId", "0, TRev"},
        {QZBucketTypeFDLs, "FDLs", "Resource", "<error>", "0", "0, TRev"},
        {QZBucketTypeResources, "Resources", "Resource", "UniqueHash",
         "bucket(UniqueHash), trev_from_parts(UniqueHash, TRevVer), Id",
         "bucket(UniqueHash), trev_from_parts(UniqueHash, TRevVer) TRev"},
        {static_cast<QZBucketType>(42), "Unknown", "Resource", "<error>", "0", "0, TRev"},
    };
    for (const Case& c : cases) {
        QZBucketMap map(c.type);
        EXPECT_EQ(QZSyncTree::bucketTypeToString(c.type), c.name);
        EXPECT_EQ(map.getTableName(), c.table) << c.name;
        EXPECT_EQ(map.getIdOrder(), c.idOrder) << c.name;
        EXPECT_EQ(map.getColumnList(), c.columns) << c.name;
        EXPECT_EQ(map.getShortColumnList(), c.shortColumns) << c.name;
    }
}

TEST_F(QZSyncTreeTest, CachedLookupSeesBucketsAddedAfterAMiss) {
    QZBucketMap& map = tree.getOrCreateBucketMapForType(QZBucketTypeResources);
    EXPECT_EQ(map.findBucketCached(677), map.getBuckets().end());
    map.getOrCreateBucket(677).getWants().insert(stampOf(QZHash::computedFrom(std::string("w")), 12, 1));
    auto found = map.findBucketCached(677);
    ASSERT_NE(found, map.getBuckets().end());
    EXPECT_EQ(found->second.getNumber(), 677u);
    EXPECT_EQ(map.findBucketCached(677), found);
    // One map per type, in order of creation.
    EXPECT_EQ(&tree.getOrCreateBucketMapForType(QZBucketTypeResources), &map);
    tree.getOrCreateBucketMapForType(QZBucketTypeUser);
    EXPECT_EQ(tree.bucketTypesString(), "Resources User");
    EXPECT_TRUE(tree.hasResourceBuckets());
}

TEST_F(QZSyncTreeTest, ContentAndNextStep) {
    QZBucketMap& map = tree.getOrCreateBucketMapForType(QZBucketTypeAccounts);
    QZBucket& bucket = map.getOrCreateBucket(0);
    EXPECT_TRUE(map.allBucketsEmpty());
    EXPECT_TRUE(map.areAnyBucketsEmpty());
    EXPECT_FALSE(tree.hasNextStep()); // only empty buckets

    // An empty haves list that was given is content.
    bucket.setHasHaves(true);
    EXPECT_FALSE(map.allBucketsEmpty());
    EXPECT_TRUE(tree.hasNextStep());
    map.clearHaves();
    EXPECT_FALSE(bucket.hasHaves());
    EXPECT_FALSE(tree.hasNextStep());

    bucket.getWants().insert(stampOf(QZHash::computedFrom(std::string("x")), 5, 1));
    EXPECT_TRUE(tree.hasNextStep());
    tree.setStopped(true);
    EXPECT_FALSE(tree.hasNextStep());
    tree.setStopped(false);
    map.clearWants();
    EXPECT_FALSE(tree.hasNextStep());

    pplx::cancellation_token_source source;
    QZSyncTree cancelled(source.get_token(), QZDeviceId(2));
    cancelled.getOrCreateBucketMapForType(QZBucketTypeAccounts).getOrCreateBucket(0).setHasHaves(true);
    EXPECT_TRUE(cancelled.hasNextStep());
    source.cancel();
    EXPECT_FALSE(cancelled.hasNextStep());
}

TEST_F(QZSyncTreeTest, UpsertListTakesRecordsMapByMapAndBucketByBucket) {
    auto a = resource("a", 1), b = resource("b", 2), c = resource("c", 3);
    tree.getOrCreateBucketMapForType(QZBucketTypeResources).getOrCreateBucket(900).addObject(b);
    tree.getOrCreateBucketMapForType(QZBucketTypeResources).getOrCreateBucket(5).addObject(a);
    tree.getOrCreateBucketMapForType(QZBucketTypeSystem).getOrCreateBucket(0).addObject(c);
    const QZBucketMap& resources = tree.getBucketMaps().front();

    ASSERT_TRUE(tree.makeUpsertList());
    ASSERT_EQ(tree.getUpsertList().size(), 3u);
    EXPECT_EQ(tree.getUpsertList()[0], a);
    EXPECT_EQ(tree.getUpsertList()[1], b);
    EXPECT_EQ(tree.getUpsertList()[2], c);
    EXPECT_EQ(tree.getUpsertCursor(), 0u);
    EXPECT_TRUE(resources.getBuckets().at(5).getObjects().empty());
    EXPECT_FALSE(tree.makeUpsertList());
}

TEST_F(QZSyncTreeTest, RecordsToLoadGoToTheirKindsBucket) {
    auto entry = resource("entry", 7);
    auto system = std::make_shared<QZSystem>(&catalog);
    system->setId(9);
    system->setMarshalTRev(QZTRev(uint32_t(9), 9, QZDeviceId(1)));
    tree.addObjectToFetch(entry);
    tree.addObjectToFetch(system);
    EXPECT_TRUE(tree.hasObjectsToFetch());

    QZBucketMap& resources = tree.getOrCreateBucketMapForType(QZBucketTypeResources);
    auto found = resources.findBucketCached(entry->getBucketId());
    ASSERT_NE(found, resources.getBuckets().end());
    ASSERT_EQ(found->second.getObjectsToFetch().size(), 1u);
    const QZBucket::ObjectToFetch& fetch = found->second.getObjectsToFetch()[0];
    EXPECT_EQ(fetch.trev, entry->getMarshalTRev());
    EXPECT_EQ(fetch.id, 7u);
    EXPECT_EQ(fetch.hash, entry->getUniqueHash());
    EXPECT_EQ(fetch.type->kindCode, 12);
    // Records to load are no content.
    EXPECT_TRUE(resources.allBucketsEmpty());

    QZBucketMap& systems = tree.getOrCreateBucketMapForType(QZBucketTypeSystem);
    ASSERT_EQ(systems.getBuckets().size(), 1u);
    const QZBucket& bucket0 = systems.getBuckets().at(0);
    ASSERT_EQ(bucket0.getObjectsToFetch().size(), 1u);
    EXPECT_EQ(bucket0.getObjectsToFetch()[0].hash, system->getHashIdentifier());
    EXPECT_EQ(bucket0.getObjectsToFetch()[0].type->kindCode, 9);
}

TEST_F(QZSyncTreeTest, SortsCompareHashBytesUnsigned) {
    auto low = resource("low", 1), high = resource("high", 2);
    // Stamp the first bytes so the order is known: 0x7F... before 0x80....
    std::array<uint8_t, QZHash::kSize> bytes = low->getUniqueHash().bytes();
    bytes[0] = 0x7F;
    low->setUniqueHash(QZHash(bytes));
    bytes[0] = 0x80;
    high->setUniqueHash(QZHash(bytes));

    QZBucket bucket(0);
    bucket.addObject(high);
    bucket.addObject(low);
    bucket.sortResources();
    EXPECT_EQ(bucket.getObjects()[0], low);
    bucket.addObject(std::make_shared<QZSystem>(&catalog)); // no unique hash: first
    bucket.sortResources();
    EXPECT_EQ(bucket.getObjects()[1], low);
    EXPECT_EQ(bucket.getObjects()[2], high);

    auto one = std::make_shared<QZSystem>(&catalog), two = std::make_shared<QZSystem>(&catalog);
    one->setId(0x0180); // hash identifier bytes 80 01 ...
    two->setId(0x0201); // 01 02 ...
    QZBucket objects(0);
    objects.addObject(one);
    objects.addObject(two);
    objects.sortObjects();
    EXPECT_EQ(objects.getObjects()[0], two);
    EXPECT_EQ(objects.getObjects()[1], one);
}

} // namespace
