// Sync-tree replies over real catalog databases: haves filled per bucket, the merge walk of a peer's haves with this
// catalog's rows, the wanted records loaded, two catalogs agreeing on what each lacks, and bad trees and failures.
#include "QZCatalog.h"

#include "QZDBResult.h"
#include "QZMedia.h"
#include "QZRecordStoreCatalog.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZSyncTree.h"
#include "QZSystem.h"
#include "QZUnknownResource.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Catalog = QZTest::RecordStoreCatalog;

// A hash from up to 40 hexadecimal digits, zeros after: "0011" lies in bucket 1, "0010" is that bucket's first.
QZHash hashOf(const std::string& prefix) {
    return QZHash::fromHashString(prefix + std::string(40 - prefix.size(), '0'), false);
}
// The hash of a numbered record: the number in its first four bytes, least significant first.
QZHash numberHash(uint32_t number) {
    std::array<uint8_t, QZHash::kSize> bytes{};
    for (size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(number >> (8 * i));
    return QZHash(bytes);
}
QZTRev stampOf(const QZHash& hash, uint32_t version, uint8_t kind) {
    std::array<uint8_t, QZTRevKindAndVersion::kSize> bytes{};
    for (size_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(version >> (8 * (3 - i)));
        bytes[8 + i] = i == 3 ? 3 : 0; // device 3
    }
    bytes[5] = 0x10; // a program time
    bytes[12] = kind;
    return QZTRev(hash, QZTRevKindAndVersion(bytes.data()));
}
QZTRev media(const std::string& prefix, uint32_t version) {
    return stampOf(hashOf(prefix), version, 2);
}
QZTRev systemStamp(uint32_t id, uint32_t version) {
    return stampOf(numberHash(id), version, 9);
}

// A stamp as the first four hex digits of its hash and its version: "0011v2".
std::string nameOf(const QZTRev& stamp) {
    return stamp.toString().substr(0, 4) + "v" + std::to_string(stamp.getOrev());
}
std::string names(const std::set<QZTRev>& stamps) {
    std::string text;
    for (const QZTRev& stamp : stamps)
        text += (text.empty() ? "" : " ") + nameOf(stamp);
    return text;
}
std::string names(const std::vector<QZBucket::ObjectToFetch>& entries) {
    std::string text;
    for (const QZBucket::ObjectToFetch& entry : entries)
        text += (text.empty() ? "" : " ") + nameOf(entry.trev);
    return text;
}
std::string names(const QZBucket::Objects& objects) {
    std::string text;
    for (const auto& object : objects)
        text += (text.empty() ? "" : " ") + nameOf(object->getMarshalTRev());
    return text;
}

std::string hex(const QZHash& hash) {
    return "x'" + hash.toString(false) + "'";
}
std::string kindAndVersionHex(const QZTRev& stamp) {
    return "x'" + stamp.toString().substr(2 * QZHash::kSize) + "'";
}

class QZCatalogSyncRepliesTest : public ::testing::Test {
protected:
    static void run(Catalog& catalog, const std::string& sql) {
        auto connection = catalog.getDBConnection();
        ASSERT_TRUE(connection);
        ASSERT_EQ(connection->runSeriesOfNonQueries(sql), QZDBError::NoError) << sql;
    }
    // A Resource row alone; `extension` is an SQL value.
    static void addResourceRow(Catalog& catalog, uint32_t id, const QZTRev& stamp, const std::string& extension) {
        run(catalog, "INSERT INTO Resource (Id, UniqueHash, TrevVer, ExtensionData) VALUES (" + std::to_string(id) +
                         ", " + hex(stamp.getHashId()) + ", " + kindAndVersionHex(stamp) + ", " + extension + ")");
    }
    // A media record: its typed row and its Resource row.
    static void addMedia(Catalog& catalog, uint32_t id, const QZTRev& stamp) {
        run(catalog,
            "INSERT INTO Media (Id, UniqueHash) VALUES (" + std::to_string(id) + ", " + hex(stamp.getHashId()) + ")");
        addResourceRow(catalog, id, stamp, "NULL");
    }
    static void addSystem(Catalog& catalog, uint32_t id, uint32_t version) {
        run(catalog, "INSERT INTO System (TRev, SystemId, Name) VALUES (" + systemStamp(id, version).toSQLString() +
                         ", " + std::to_string(id) + ", 'name " + std::to_string(id) + "')");
    }
    static int64_t count(Catalog& catalog, const std::string& sql) {
        auto connection = catalog.getDBConnection();
        QZSQLBlindTrustQueryBuilder builder(sql);
        std::shared_ptr<QZDBResult> result;
        return connection->queryRow(builder, result, false) == QZDBError::NoError ? result->fetchInt64(0) : -1;
    }

    static std::shared_ptr<QZSyncTree> makeTree() {
        return std::make_shared<QZSyncTree>(pplx::cancellation_token::none(), QZDeviceId(9));
    }
    static QZBucket& bucketOf(QZSyncTree& tree, QZBucketType type, uint32_t number) {
        return tree.getOrCreateBucketMapForType(type).getOrCreateBucket(number);
    }
    // Bucket 1 and 2 of the resources and the System table's bucket.
    static std::shared_ptr<QZSyncTree> makeExchangeTree() {
        std::shared_ptr<QZSyncTree> tree = makeTree();
        bucketOf(*tree, QZBucketTypeResources, 1);
        bucketOf(*tree, QZBucketTypeResources, 2);
        bucketOf(*tree, QZBucketTypeSystem, 0);
        return tree;
    }

    std::shared_ptr<Catalog> a = std::make_shared<Catalog>();
    std::shared_ptr<Catalog> b = std::make_shared<Catalog>();
};

TEST_F(QZCatalogSyncRepliesTest, TheMergeWalkKeepsWhatThePeerHasAndSendsWhatItLacks) {
    struct Case {
        const char* name;
        std::vector<QZTRev> mine;
        std::vector<QZTRev> theirs;
        std::string wants;
        std::string sent;
    };
    const Case cases[] = {
        {"nothing here: every peer stamp stays wanted", {}, {media("0011", 1), media("0012", 1)}, "0011v1 0012v1", ""},
        {"an empty haves list: every record is sent", {media("0011", 1), media("0012", 2)}, {}, "", "0011v1 0012v2"},
        {"the same version: nothing either way", {media("0011", 1)}, {media("0011", 1)}, "", ""},
        {"newer at the peer: wanted, nothing sent", {media("0011", 1)}, {media("0011", 2)}, "0011v2", ""},
        {"older at the peer: mine sent, no want", {media("0011", 2)}, {media("0011", 1)}, "", "0011v2"},
        {"interleaved",
         {media("0011", 1), media("0013", 1), media("0015", 2), media("0017", 1)},
         {media("0012", 1), media("0013", 1), media("0015", 1), media("0016", 1)},
         "0012v1 0016v1",
         "0011v1 0015v2 0017v1"},
        {"the bucket's first hash is read", {media("0010", 1)}, {}, "", "0010v1"},
        {"neighbouring buckets are not read", {media("000f", 1), media("0011", 1), media("0021", 1)}, {}, "", "0011v1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(*b, "DELETE FROM Media; DELETE FROM Resource");
        uint32_t id = 1;
        for (const QZTRev& stamp : c.mine)
            addMedia(*b, id++, stamp);
        std::shared_ptr<QZSyncTree> tree = makeTree();
        QZBucket& bucket = bucketOf(*tree, QZBucketTypeResources, 1);
        bucket.getHaves().insert(c.theirs.begin(), c.theirs.end());
        bucket.setHasHaves(true);

        ASSERT_EQ(b->fetchReplyForBucketHaves(tree), QZDBError::NoError);
        EXPECT_EQ(names(bucket.getWants()), c.wants);
        EXPECT_TRUE(bucket.getHaves().empty());
        EXPECT_EQ(names(bucket.getObjectsToFetch()), c.sent);
    }
}

TEST_F(QZCatalogSyncRepliesTest, TwoCatalogsAgreeOnWhatEachLacksAndLoadIt) {
    addMedia(*a, 1, media("0011", 1)); // only here
    addMedia(*a, 2, media("0012", 2)); // newer here
    addMedia(*a, 3, media("0013", 1)); // older here
    addMedia(*a, 4, media("0021", 1)); // alike
    addMedia(*b, 7, media("0012", 1));
    addMedia(*b, 8, media("0013", 3));
    addMedia(*b, 9, media("0014", 1)); // only there
    addMedia(*b, 10, media("0021", 1));
    // Numbered records whose number order is not their hash order: 256 is 00 01 ..., 2 is 02 00 ...
    for (auto [id, version] : {std::pair{1u, 1u}, {2u, 2u}, {256u, 1u}})
        addSystem(*a, id, version);
    for (auto [id, version] : {std::pair{1u, 1u}, {2u, 1u}, {3u, 1u}, {256u, 1u}})
        addSystem(*b, id, version);

    // One direction: the first catalog's haves, answered by the second.
    auto exchange = [](Catalog& from, Catalog& to) {
        std::shared_ptr<QZSyncTree> tree = makeExchangeTree();
        from.fillHavesForBuckets(tree).wait();
        EXPECT_FALSE(tree->isStopped());
        EXPECT_EQ(to.fetchReplyForBucketHaves(tree), QZDBError::NoError);
        return tree;
    };
    std::shared_ptr<QZSyncTree> ab = makeExchangeTree();
    a->fillHavesForBuckets(ab).wait();
    EXPECT_EQ(names(bucketOf(*ab, QZBucketTypeResources, 1).getHaves()), "0011v1 0012v2 0013v1");
    EXPECT_EQ(names(bucketOf(*ab, QZBucketTypeResources, 2).getHaves()), "0021v1");
    EXPECT_EQ(names(bucketOf(*ab, QZBucketTypeSystem, 0).getHaves()), "0001v1 0100v1 0200v2");

    ab = exchange(*a, *b);
    std::shared_ptr<QZSyncTree> ba = exchange(*b, *a);
    struct Expected {
        QZBucketType type;
        uint32_t bucket;
        std::string lackedByB; // B's wants, A's sends
        std::string lackedByA;
    };
    const Expected expected[] = {
        {QZBucketTypeResources, 1, "0011v1 0012v2", "0013v3 0014v1"},
        {QZBucketTypeResources, 2, "", ""},
        {QZBucketTypeSystem, 0, "0200v2", "0300v1"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(QZSyncTree::bucketTypeToString(e.type) + " " + std::to_string(e.bucket));
        EXPECT_EQ(names(bucketOf(*ab, e.type, e.bucket).getWants()), e.lackedByB);
        EXPECT_EQ(names(bucketOf(*ab, e.type, e.bucket).getObjectsToFetch()), e.lackedByA);
        EXPECT_EQ(names(bucketOf(*ba, e.type, e.bucket).getWants()), e.lackedByA);
        EXPECT_EQ(names(bucketOf(*ba, e.type, e.bucket).getObjectsToFetch()), e.lackedByB);
    }

    // The second catalog loads what it sends; the first answers the second's wants.
    ASSERT_EQ(b->fetchObjectsForSyncTree(ab), QZDBError::NoError);
    EXPECT_EQ(names(bucketOf(*ab, QZBucketTypeResources, 1).getObjects()), "0013v3 0014v1");
    EXPECT_EQ(names(bucketOf(*ab, QZBucketTypeSystem, 0).getObjects()), "0300v1");
    auto sentMedia = std::dynamic_pointer_cast<QZMedia>(bucketOf(*ab, QZBucketTypeResources, 1).getObjects().at(1));
    ASSERT_TRUE(sentMedia);
    EXPECT_EQ(sentMedia->getId(), 9u);
    EXPECT_EQ(sentMedia->getUniqueHash(), hashOf("0014"));
    auto sentSystem = std::dynamic_pointer_cast<QZSystem>(bucketOf(*ab, QZBucketTypeSystem, 0).getObjects().at(0));
    ASSERT_TRUE(sentSystem);
    EXPECT_EQ(sentSystem->getName(), "name 3");
    EXPECT_EQ(bucketOf(*ab, QZBucketTypeResources, 1).getObjectsToFetch().size(), 2u); // the list stays

    ab->getOrCreateBucketMapForType(QZBucketTypeResources).clearData();
    ab->getOrCreateBucketMapForType(QZBucketTypeSystem).clearData();
    ASSERT_EQ(a->fetchReplyForBucketWants(ab), QZDBError::NoError);
    const QZBucket::Objects& answered = bucketOf(*ab, QZBucketTypeResources, 1).getObjects();
    EXPECT_EQ(names(answered), "0011v1 0012v2");
    auto wantedMedia = std::dynamic_pointer_cast<QZMedia>(answered.at(1));
    ASSERT_TRUE(wantedMedia);
    EXPECT_EQ(wantedMedia->getId(), 2u);
    EXPECT_EQ(wantedMedia->getUniqueHash(), hashOf("0012"));
    EXPECT_EQ(names(bucketOf(*ab, QZBucketTypeSystem, 0).getObjects()), "0200v2");
    auto wantedSystem = std::dynamic_pointer_cast<QZSystem>(bucketOf(*ab, QZBucketTypeSystem, 0).getObjects().at(0));
    ASSERT_TRUE(wantedSystem);
    EXPECT_EQ(wantedSystem->getName(), "name 2");
}

TEST_F(QZCatalogSyncRepliesTest, WantsAreAnsweredOnlyInTheWantedVersion) {
    // More wants than fit an inline IN list, so the wanted set is read through its set-valued table.
    std::shared_ptr<QZSyncTree> tree = makeTree();
    QZBucket& bucket = bucketOf(*tree, QZBucketTypeResources, 1);
    const char* prefixes[] = {"0011", "0012", "0013", "0014", "0015", "0016", "0017"};
    uint32_t id = 1;
    for (const char* prefix : prefixes) {
        addMedia(*b, id++, media(prefix, 2));
        bucket.getWants().insert(media(prefix, std::string(prefix) == "0013" ? 3 : 2));
    }
    ASSERT_EQ(b->fetchReplyForBucketWants(tree), QZDBError::NoError);
    EXPECT_EQ(names(bucket.getObjects()), "0011v2 0012v2 0014v2 0015v2 0016v2 0017v2");
}

TEST_F(QZCatalogSyncRepliesTest, AResourceWithoutItsTypedRowIsLeftOutAndRepaired) {
    const QZTRev orphan = media("0011", 1);
    addMedia(*b, 2, media("0012", 1));
    const std::string orphanRows = "SELECT count(*) FROM Resource WHERE UniqueHash = " + hex(orphan.getHashId());

    addResourceRow(*b, 1, orphan, "NULL");
    std::shared_ptr<QZSyncTree> wants = makeTree();
    QZBucket& wanted = bucketOf(*wants, QZBucketTypeResources, 1);
    wanted.getWants() = {orphan, media("0012", 1)};
    ASSERT_EQ(b->fetchReplyForBucketWants(wants), QZDBError::NoError);
    EXPECT_EQ(names(wanted.getObjects()), "0012v1");
    EXPECT_EQ(count(*b, orphanRows), 0);

    addResourceRow(*b, 1, orphan, "NULL");
    std::shared_ptr<QZSyncTree> sends = makeTree();
    QZBucket& sending = bucketOf(*sends, QZBucketTypeResources, 1);
    sending.addObjectToFetch(orphan, 1, orphan.getHashId());
    sending.addObjectToFetch(media("0012", 1), 0, hashOf("0012")); // no id: found by hash
    ASSERT_EQ(b->fetchObjectsForSyncTree(sends), QZDBError::NoError);
    EXPECT_EQ(names(sending.getObjects()), "0012v1");
    EXPECT_EQ(count(*b, orphanRows), 0);
}

TEST_F(QZCatalogSyncRepliesTest, RecordsKeptInResourceTravelWithTheirExtensionData) {
    const QZTRev unknown = stampOf(hashOf("0011"), 1, 8);
    const QZTRev laterKind = stampOf(hashOf("0012"), 1, 200); // a kind this version has no class for
    const QZTRev malformed = stampOf(hashOf("0013"), 1, 8);
    addResourceRow(*b, 1, unknown, "x'1110'");
    addResourceRow(*b, 2, laterKind, "x'1111'");
    addResourceRow(*b, 3, malformed, "x'95'");

    std::shared_ptr<QZSyncTree> tree = makeTree();
    QZBucket& bucket = bucketOf(*tree, QZBucketTypeResources, 1);
    bucket.getWants() = {unknown, laterKind, malformed};
    ASSERT_EQ(b->fetchReplyForBucketWants(tree), QZDBError::NoError);
    ASSERT_EQ(names(bucket.getObjects()), "0011v1 0012v1");
    for (const auto& object : bucket.getObjects()) {
        auto resource = std::dynamic_pointer_cast<QZUnknownResource>(object);
        ASSERT_TRUE(resource);
        EXPECT_EQ(resource->getMarshalExtensionData().bytes().size(), 2u);
    }
    EXPECT_EQ(bucket.getObjects().at(1)->getMarshalTRev(), laterKind);

    bucket.getObjects().clear();
    for (uint32_t id : {1u, 2u, 3u})
        bucket.addObjectToFetch(id == 1 ? unknown : id == 2 ? laterKind : malformed, id, QZHash());
    ASSERT_EQ(b->fetchObjectsForSyncTree(tree), QZDBError::NoError);
    EXPECT_EQ(names(bucket.getObjects()), "0011v1 0012v1");
    EXPECT_EQ(count(*b, "SELECT count(*) FROM Resource"), 3); // nothing repaired away
}

TEST_F(QZCatalogSyncRepliesTest, BadTreesGetEmptyAnswersOrErrors) {
    addMedia(*b, 1, media("0011", 1));
    addMedia(*b, 2, media("0021", 1));

    // Bucket numbers beyond the last, and bucket types without rows, hold nothing.
    std::shared_ptr<QZSyncTree> tree = makeTree();
    QZBucket& beyond = bucketOf(*tree, QZBucketTypeResources, 4096 + 1);
    beyond.getHaves() = {media("0011", 1)};
    beyond.setHasHaves(true);
    QZBucket& links = bucketOf(*tree, QZBucketTypeFDLs, 0);
    links.getHaves() = {media("0011", 1)};
    links.setHasHaves(true);
    ASSERT_EQ(b->fetchReplyForBucketHaves(tree), QZDBError::NoError);
    EXPECT_EQ(names(beyond.getWants()), "0011v1");
    EXPECT_TRUE(beyond.getObjectsToFetch().empty());
    EXPECT_TRUE(links.getObjectsToFetch().empty());

    std::shared_ptr<QZSyncTree> wants = makeTree();
    QZBucket& unknownWant = bucketOf(*wants, QZBucketTypeResources, 4096 + 1);
    unknownWant.getWants() = {media("0031", 1)};
    QZBucket& stray = bucketOf(*wants, static_cast<QZBucketType>(99), 0);
    stray.getWants() = {media("0011", 1)};
    ASSERT_EQ(b->fetchReplyForBucketWants(wants), QZDBError::NoError);
    EXPECT_TRUE(unknownWant.getObjects().empty());
    EXPECT_TRUE(stray.getObjects().empty());

    std::shared_ptr<QZSyncTree> filled = makeTree();
    bucketOf(*filled, QZBucketTypeResources, 4096 + 1);
    b->fillHavesForBuckets(filled).wait();
    EXPECT_FALSE(filled->isStopped());
    EXPECT_TRUE(bucketOf(*filled, QZBucketTypeResources, 4096 + 1).getHaves().empty());

    // A wanted record whose bucket is not in the tree.
    std::shared_ptr<QZSyncTree> misplaced = makeTree();
    bucketOf(*misplaced, QZBucketTypeResources, 1).getWants() = {media("0021", 1)};
    EXPECT_EQ(b->fetchReplyForBucketWants(misplaced), QZDBError::FetchFailed);
}

TEST_F(QZCatalogSyncRepliesTest, FailuresAreReported) {
    // No database: no connection.
    auto detached = std::make_shared<QZTest::FakeCatalog>();
    std::shared_ptr<QZSyncTree> tree = makeExchangeTree();
    detached->fillHavesForBuckets(tree).wait();
    EXPECT_FALSE(tree->isStopped());
    EXPECT_FALSE(bucketOf(*tree, QZBucketTypeResources, 1).hasHaves());
    bucketOf(*tree, QZBucketTypeResources, 1).setHasHaves(true);
    EXPECT_EQ(detached->fetchReplyForBucketHaves(tree), QZDBError::FetchFailed);
    EXPECT_EQ(detached->fetchReplyForBucketWants(tree), QZDBError::UnknownError);
    EXPECT_EQ(detached->fetchObjectsForSyncTree(tree), QZDBError::UnknownError);

    // A table that cannot be read.
    run(*b, "DROP TABLE System");
    std::shared_ptr<QZSyncTree> broken = makeExchangeTree();
    b->fillHavesForBuckets(broken).wait();
    EXPECT_TRUE(broken->isStopped());
    EXPECT_TRUE(bucketOf(*broken, QZBucketTypeResources, 1).hasHaves()); // the maps before it were filled
    EXPECT_NE(b->fetchReplyForBucketHaves(broken), QZDBError::NoError);
    bucketOf(*broken, QZBucketTypeSystem, 0).getWants() = {systemStamp(1, 1)};
    EXPECT_NE(b->fetchReplyForBucketWants(broken), QZDBError::NoError);
}

} // namespace
