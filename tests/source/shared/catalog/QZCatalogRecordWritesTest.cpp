// Record writes against a real catalog database: new local records, changes, replicated revisions (newer, older,
// equal), tombstones, supersession, counters, deletions in progress and the masking of secrets in the trace.
#include "QZCatalog.h"
#include "QZDBTransaction.h"
#include "QZDBTransactionScope.h"
#include "QZDeletedResource.h"
#include "QZImportSession.h"
#include "QZInstrumentation_base.h"
#include "QZMedia.h"
#include "QZMerkleTreeDirtyBits.h"
#include "QZNetworkNode.h"
#include "QZRecordStoreCatalog.h"
#include "QZSystem.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using Counter = QZCatalogUpsertCounterType;

class QZCatalogRecordWritesTest : public ::testing::Test {
protected:
    std::shared_ptr<QZTest::RecordStoreCatalog> catalog = std::make_shared<QZTest::RecordStoreCatalog>();

    QZDBError upsert(QZResource& resource, bool replicated = false, bool* stolen = nullptr) {
        return catalog->upsertResource(QZ_SOURCE_LOCATION, &resource, replicated, stolen, false,
                                       replicated ? QZDeviceId(9) : QZDeviceId::Empty, false);
    }
    std::shared_ptr<QZImportSession> session(const std::string& source) {
        auto record = std::make_shared<QZImportSession>(catalog.get());
        record->setSource(QZString(source));
        record->setStartDateTime(QZDateTime::fromUnixEpochMS(1700000000000, 0));
        return record;
    }
    // A record as another device sends it: its hash and revision set, every field marked.
    std::shared_ptr<QZImportSession> replicatedSession(const QZHash& hash, const QZTRev& revision,
                                                       const std::string& source) {
        auto record = session(source);
        record->setUniqueHash(hash);
        record->setMarshalTRev(revision);
        record->setModifiedFields(std::bitset<128>().set());
        return record;
    }
    // The stored revision of the Resource row of `hash`; none without a row.
    std::optional<QZTRev> storedRevision(const QZHash& hash) {
        auto connection = catalog->getDBConnection();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection->getHandle(), "SELECT TRevVer FROM Resource WHERE UniqueHash = ?", -1, &statement,
                           nullptr);
        sqlite3_bind_blob(statement, 1, hash.data(), int(QZHash::kSize), SQLITE_TRANSIENT);
        std::optional<QZTRev> revision;
        if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_bytes(statement, 0) == 13)
            revision =
                QZTRev(hash, QZTRevKindAndVersion(static_cast<const uint8_t*>(sqlite3_column_blob(statement, 0))));
        sqlite3_finalize(statement);
        return revision;
    }
    int64_t scalar(const std::string& sql) {
        auto connection = catalog->getDBConnection();
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(connection->getHandle(), sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        int64_t value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    }
    int64_t kindRows(const std::string& table, const QZHash& hash) {
        return scalar("SELECT COUNT(*) FROM " + table + " WHERE UniqueHash = x'" + hash.toString(false) + "'");
    }
    uint64_t counted(Counter type, const QZPersistableObjectTypeEntry* kind = nullptr) {
        return catalog->getUpsertCounters(kind)[type];
    }
};

TEST_F(QZCatalogRecordWritesTest, ANewLocalRecordGetsTheNextIdAndAStolenRevisionOfVersionTwo) {
    catalog->setNextResourceId(40);
    auto record = session("Card");
    bool stolen = false;
    ASSERT_EQ(upsert(*record, false, &stolen), QZDBError::NoError);
    EXPECT_TRUE(stolen);
    EXPECT_EQ(record->getId(), 41u);
    EXPECT_TRUE(record->getModifiedFields().none());
    const QZTRev revision = record->getMarshalTRev();
    EXPECT_EQ(revision.getOrev(), 2u);
    EXPECT_EQ(revision.getDeviceId(), catalog->localDevice);
    EXPECT_EQ(revision.getKindCode(), QZImportSession::Type->kindCode);
    ASSERT_TRUE(storedRevision(record->getUniqueHash()));
    EXPECT_EQ(*storedRevision(record->getUniqueHash()), revision);
    EXPECT_EQ(kindRows("ImportSession", record->getUniqueHash()), 1);
    EXPECT_EQ(scalar("SELECT Id FROM ImportSession"), 41);

    for (Counter type : {Counter::Began, Counter::Stolen, Counter::KindRowInserted, Counter::Completed})
        EXPECT_EQ(counted(type, QZImportSession::Type), 1u) << int(type);
    EXPECT_EQ(counted(Counter::Completed), 1u);
}

TEST_F(QZCatalogRecordWritesTest, TheFirstInsertionWithoutAStartUpValueFollowsTheLargestStoredId) {
    auto first = session("a");
    ASSERT_EQ(upsert(*first), QZDBError::NoError);
    EXPECT_EQ(first->getId(), 2u) << "an empty catalog: the largest Id is 0";
    auto second = session("b");
    ASSERT_EQ(upsert(*second), QZDBError::NoError);
    EXPECT_EQ(second->getId(), 3u);
}

TEST_F(QZCatalogRecordWritesTest, AChangedFieldUpdatesTheRowAndStealsOnceMore) {
    auto record = session("Card");
    ASSERT_EQ(upsert(*record), QZDBError::NoError);
    const QZTRev first = record->getMarshalTRev();

    ASSERT_EQ(upsert(*record), QZDBError::NoError) << "nothing changed";
    EXPECT_EQ(counted(Counter::NothingWritten, QZImportSession::Type), 1u);
    EXPECT_EQ(record->getMarshalTRev(), first);

    // A copy read from the catalog changes one field; the others keep their stored values.
    auto copy = std::dynamic_pointer_cast<QZImportSession>(
        catalog->getResourceByHash(QZImportSession::Type, record->getUniqueHash()));
    ASSERT_TRUE(copy);
    copy->setSource(QZString("Phone"));
    ASSERT_EQ(upsert(*copy), QZDBError::NoError);
    EXPECT_EQ(copy->getMarshalTRev().getOrev(), first.getOrev() + 1);
    EXPECT_EQ(*storedRevision(record->getUniqueHash()), copy->getMarshalTRev());
    EXPECT_EQ(counted(Counter::KindRowUpdated, QZImportSession::Type), 1u);

    auto stored = std::dynamic_pointer_cast<QZImportSession>(
        catalog->getResourceByHash(QZImportSession::Type, record->getUniqueHash()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->getSource().serialize(SerializationFlags(8)), "Phone");
    EXPECT_EQ(stored->getStartDateTime(), record->getStartDateTime());
    EXPECT_EQ(stored->getId(), record->getId());
}

TEST_F(QZCatalogRecordWritesTest, AnUpdateThatChangesNoRowInsertsTheKindRowAnew) {
    auto record = session("Card");
    ASSERT_EQ(upsert(*record), QZDBError::NoError);
    auto connection = catalog->getDBConnection();
    ASSERT_EQ(connection->runSeriesOfNonQueries("DELETE FROM ImportSession"), QZDBError::NoError);
    record->setSource(QZString("Phone"));
    ASSERT_EQ(upsert(*record), QZDBError::NoError);
    EXPECT_EQ(kindRows("ImportSession", record->getUniqueHash()), 1);
    EXPECT_EQ(counted(Counter::KindRowUpdated, QZImportSession::Type), 1u);
    EXPECT_EQ(counted(Counter::KindRowInserted, QZImportSession::Type), 2u);
    auto stored = std::dynamic_pointer_cast<QZImportSession>(
        catalog->getResourceByHash(QZImportSession::Type, record->getUniqueHash()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->getSource().serialize(SerializationFlags(8)), "Phone");
    EXPECT_EQ(stored->getStartDateTime(), record->getStartDateTime());
}

TEST_F(QZCatalogRecordWritesTest, ReplicatedRevisionsAreAppliedByTheirOrder) {
    const QZHash hash = QZHash::computedFrom(std::string("session"));
    const QZTRev sent = QZTRev(hash, QZImportSession::Type->kindCode, QZDeviceId(9)).next(QZDeviceId(9), 23, 4);

    // No stored row: written as it came, with the sender's revision.
    auto incoming = replicatedSession(hash, sent, "first");
    bool stolen = true;
    ASSERT_EQ(upsert(*incoming, true, &stolen), QZDBError::NoError);
    EXPECT_FALSE(stolen);
    EXPECT_EQ(*storedRevision(hash), sent);
    EXPECT_EQ(kindRows("ImportSession", hash), 1);

    struct Case {
        const char* name;
        QZTRev revision;
        const char* source;
        const char* storedSource; // after the write
        Counter counted;
    };
    const QZTRev newer = sent.next(QZDeviceId(9), 23, 1);
    QZTRev older = sent;
    older.setOrev(sent.getOrev() - 1);
    const Case cases[] = {
        {"equal revision", sent, "equal", "first", Counter::IdenticalRevision},
        {"older revision", older, "older", "first", Counter::NothingWritten},
        {"newer revision", newer, "newer", "newer", Counter::KindRowUpdated},
    };
    for (const Case& c : cases) {
        const uint64_t before = counted(c.counted, QZImportSession::Type);
        auto record = replicatedSession(hash, c.revision, c.source);
        ASSERT_EQ(upsert(*record, true), QZDBError::NoError) << c.name;
        EXPECT_EQ(counted(c.counted, QZImportSession::Type), before + 1) << c.name;
        auto stored =
            std::dynamic_pointer_cast<QZImportSession>(catalog->getResourceByHash(QZImportSession::Type, hash));
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(stored->getSource().serialize(SerializationFlags(8)), c.storedSource) << c.name;
    }
    EXPECT_EQ(*storedRevision(hash), newer) << "the sender's revision is stored as it came";
    EXPECT_EQ(counted(Counter::Stolen, QZImportSession::Type), 0u);
}

TEST_F(QZCatalogRecordWritesTest, ATombstoneReplacesTheKindRowAndKeepsTheResourceRow) {
    auto record = session("Card");
    ASSERT_EQ(upsert(*record), QZDBError::NoError);
    const QZTRev live = record->getMarshalTRev();
    const QZHash hash = record->getUniqueHash();

    ASSERT_EQ(QZResource::deleteResource(QZ_SOURCE_LOCATION, catalog.get(), record->getId(), hash, false,
                                         QZFSPath("/p/card")),
              QZDBError::NoError);
    EXPECT_EQ(
        std::count(catalog->calls.begin(), catalog->calls.end(), "beginDelete " + std::to_string(record->getId())), 2)
        << "the tombstone write and the deletion processing of the stored record";
    EXPECT_EQ(kindRows("ImportSession", hash), 0);
    ASSERT_TRUE(storedRevision(hash));
    EXPECT_EQ(storedRevision(hash)->getKindCode(), QZDeletedResource::Type->kindCode);
    EXPECT_EQ(storedRevision(hash)->getOrev(), live.getOrev() + 20);
    EXPECT_EQ(scalar("SELECT Id FROM Resource"), record->getId()) << "the row id stays";
    EXPECT_FALSE(catalog->isDeleteInProgress(record->getId()));
    EXPECT_EQ(catalog->getResourceTypeByHashSlowly(hash), QZDeletedResource::Type);

    // The live record loaded before the deletion is dropped.
    record->setSource(QZString("late"));
    ASSERT_EQ(upsert(*record), QZDBError::NoError);
    EXPECT_EQ(kindRows("ImportSession", hash), 0);

    // A newer live record from another device is inserted anew over the tombstone.
    const QZTRev newer = storedRevision(hash)->next(QZDeviceId(9), 23, 1);
    auto incoming = replicatedSession(hash, newer, "back");
    ASSERT_EQ(upsert(*incoming, true), QZDBError::NoError);
    EXPECT_EQ(kindRows("ImportSession", hash), 1);
    EXPECT_EQ(storedRevision(hash)->getKindCode(), QZImportSession::Type->kindCode);
}

TEST_F(QZCatalogRecordWritesTest, AnOlderReplicatedTombstoneIsNotWritten) {
    auto record = session("Card");
    ASSERT_EQ(upsert(*record), QZDBError::NoError);
    const QZHash hash = record->getUniqueHash();
    auto tombstone = std::make_shared<QZDeletedResource>(catalog.get());
    tombstone->setUniqueHash(hash);
    QZTRev older(hash, QZDeletedResource::Type->kindCode, QZDeviceId(9));
    older.setOrev(1);
    tombstone->setMarshalTRev(older);
    ASSERT_EQ(upsert(*tombstone, true), QZDBError::NoError);
    EXPECT_EQ(kindRows("ImportSession", hash), 1);
    EXPECT_EQ(storedRevision(hash)->getKindCode(), QZImportSession::Type->kindCode);
    EXPECT_EQ(
        std::count(catalog->calls.begin(), catalog->calls.end(), "beginDelete " + std::to_string(record->getId())), 0)
        << "the live record is not deletion-processed for a tombstone that is not written";
}

TEST_F(QZCatalogRecordWritesTest, SupersessionChainsEndAtTheLastRecordOrAtTheFirstRepeat) {
    const auto h = [](const char* text) { return QZHashAndKind{QZHash::computedFrom(std::string(text)), 2}; };
    catalog->addSupercession(h("a"), h("b"));
    catalog->addSupercession(h("b"), h("c"));
    catalog->addSupercession(h("a"), h("x")); // an existing entry stays
    catalog->addSupercession(h("p"), h("q"));
    catalog->addSupercession(h("q"), h("p"));
    struct Case {
        const char* start;
        const char* end;
        bool cycle;
    };
    const Case cases[] = {{"a", "c", false}, {"c", "c", false}, {"p", "p", true}, {"z", "z", false}};
    for (const Case& c : cases) {
        bool cycle = !c.cycle;
        EXPECT_EQ(catalog->getSupercededHash(h(c.start), &cycle, nullptr).hash, h(c.end).hash) << c.start;
        EXPECT_EQ(cycle, c.cycle) << c.start;
    }
    const std::pair<QZHashAndKind, QZHashAndKind> link{h("c"), h("d")};
    EXPECT_EQ(catalog->getSupercededHash(h("a"), nullptr, &link).hash, h("d").hash) << "the link not yet in the map";
}

TEST_F(QZCatalogRecordWritesTest, ReferencesToSupersededRecordsFollowTheSuccessor) {
    const QZHash oldFolder = QZHash::computedFrom(std::string("old folder"));
    const QZHash newFolder = QZHash::computedFrom(std::string("new folder"));
    catalog->addSupercession({oldFolder, 1}, {newFolder, 1});
    QZMedia media(catalog.get());
    media.getContainingFolder().setHash(oldFolder);
    EXPECT_TRUE(catalog->updateResourceForSupercession(media));
    EXPECT_EQ(media.getContainingFolder().getHash(), newFolder);
    EXPECT_FALSE(catalog->updateResourceForSupercession(media));
}

TEST_F(QZCatalogRecordWritesTest, ARolledBackTransactionCountsOnceAndKeepsNothing) {
    auto first = session("a");
    auto second = session("b");
    {
        QZDBTransactionScope scope(catalog.get(), false);
        ASSERT_EQ(upsert(*first), QZDBError::NoError);
        ASSERT_EQ(upsert(*second), QZDBError::NoError);
    }
    EXPECT_EQ(counted(Counter::TransactionNotCommitted), 1u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Resource"), 0);
    EXPECT_EQ(catalog->getCacheCommitCount(), 0u);

    ASSERT_EQ(upsert(*session("c")), QZDBError::NoError);
    EXPECT_EQ(catalog->getCacheCommitCount(), 1u);
    EXPECT_EQ(counted(Counter::TransactionNotCommitted), 1u);
}

TEST_F(QZCatalogRecordWritesTest, CommittedWritesMarkTheirMerkleBucketsAndRolledBackOnesDoNot) {
    auto kept = session("kept");
    ASSERT_EQ(upsert(*kept), QZDBError::NoError);
    QZSystem system(catalog.get());
    system.setSystemId(4);
    system.setName("theme");
    ASSERT_EQ(catalog->upsertObject(QZ_SOURCE_LOCATION, &system, false, QZDeviceId::Empty, false), QZDBError::NoError);

    EXPECT_TRUE(catalog->getMerkleTreeDirtyBits(false).isTableDirty(QZBucketTypeSystem));
    const QZMerkleTreeDirtyBits full = catalog->getMerkleTreeDirtyBits(true);
    EXPECT_TRUE(full.isTableDirty(QZBucketTypeSystem));
    EXPECT_TRUE(full.getResourceBits().isBucketDirty(kept->getBucketId()));

    auto dropped = session("dropped");
    const QZMerkleTreeDirtyBits before = catalog->getMerkleTreeDirtyBits(true);
    {
        QZDBTransactionScope scope(catalog.get(), false);
        ASSERT_EQ(upsert(*dropped), QZDBError::NoError);
        // A reload after the rollback would start both trees over (all dirty).
        catalog->getCurrentTransaction()->disableReloadOnRollback();
    }
    EXPECT_EQ(catalog->getMerkleTreeDirtyBits(true), before) << "a rolled-back write marks nothing";
}

TEST_F(QZCatalogRecordWritesTest, CommittedWritesStampTheFieldUpdateTimes) {
    const auto zero = std::chrono::steady_clock::time_point();
    EXPECT_EQ(catalog->getLastUpdateTimeForTable(QZImportSession::Type), zero) << "never written";
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(upsert(*session("a")), QZDBError::NoError);
    EXPECT_GE(catalog->getLastUpdateTimeForTable(QZImportSession::Type), before);
    EXPECT_GE(catalog->getLastUpdateTimeForField(QZImportSession::Type, QZImportSession::kFieldSource), before);
    EXPECT_GE(catalog->getLastUpdateTimeForField(QZImportSession::Type, 99), before) << "beyond the fields: now";
    EXPECT_GE(catalog->getLastUpdateTimeForField(QZImportSession::Type, -1), before);
}

TEST_F(QZCatalogRecordWritesTest, DeletionsInProgressNest) {
    catalog->beginDelete(5);
    catalog->beginDelete(5);
    catalog->endDelete(5);
    EXPECT_TRUE(catalog->isDeleteInProgress(5));
    catalog->endDelete(5);
    EXPECT_FALSE(catalog->isDeleteInProgress(5));
    catalog->endDelete(6); // without an entry: nothing
    EXPECT_FALSE(catalog->isDeleteInProgress(6));
}

TEST_F(QZCatalogRecordWritesTest, ObjectsAreInsertedUpdatedAndReplicatedByRevision) {
    QZSystem system(catalog.get());
    system.setSystemId(3);
    system.setName("theme");
    system.setValue("dark");
    ASSERT_EQ(catalog->upsertObject(QZ_SOURCE_LOCATION, &system, false, QZDeviceId::Empty, false), QZDBError::NoError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM System WHERE SystemId = 3 AND Value = 'dark'"), 1);
    const QZTRev first = system.getMarshalTRev();
    EXPECT_FALSE(first.empty());

    system.setValue("light");
    ASSERT_EQ(catalog->upsertObject(QZ_SOURCE_LOCATION, &system, false, QZDeviceId::Empty, false), QZDBError::NoError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM System WHERE SystemId = 3 AND Value = 'light'"), 1);
    EXPECT_EQ(system.getMarshalTRev().getOrev(), first.getOrev() + 1);

    auto stored = std::dynamic_pointer_cast<QZSystem>(catalog->getObjectByID(QZSystem::Type, 3));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->getValue(), "light");
    EXPECT_EQ(stored->getMarshalTRev(), system.getMarshalTRev());

    // From another device: an older revision is dropped, a newer one written.
    QZSystem older(catalog.get());
    older.setSystemId(3);
    older.setValue("old");
    older.setMarshalTRev(first);
    ASSERT_EQ(catalog->upsertObject(QZ_SOURCE_LOCATION, &older, true, QZDeviceId(9), false), QZDBError::NoError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM System WHERE Value = 'light'"), 1);
    QZSystem newer(catalog.get());
    newer.setSystemId(3);
    newer.setName("theme");
    newer.setValue("remote");
    newer.setMarshalTRev(system.getMarshalTRev().next(QZDeviceId(9), QZSystem::Type->kindCode, 1));
    ASSERT_EQ(catalog->upsertObject(QZ_SOURCE_LOCATION, &newer, true, QZDeviceId(9), false), QZDBError::NoError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM System WHERE Value = 'remote'"), 1);
    EXPECT_EQ(counted(Counter::NothingWritten, QZSystem::Type), 1u);
}

class QZCatalogRecordWritesTraceTest : public QZTraceFixture {};

TEST_F(QZCatalogRecordWritesTraceTest, SecretsOfADeviceNeverReachTheTrace) {
    auto catalog = std::make_shared<QZTest::RecordStoreCatalog>();
    QZInstrumentation::EnableEtm(4);
    QZNetworkNode node(catalog.get());
    node.setDeviceId(QZDeviceId(12));
    node.setS3Key("s3-secret-key");
    node.setGuestModePin("guest-pin-4711");
    ASSERT_EQ(catalog->upsertObject(QZ_SOURCE_LOCATION, &node, false, QZDeviceId::Empty, false), QZDBError::NoError);
    auto read = std::dynamic_pointer_cast<QZNetworkNode>(catalog->getObjectByID(QZNetworkNode::Type, 12));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getS3Key(), "s3-secret-key") << "stored as it is";
    read->setS3Key("s3-other-key");
    ASSERT_EQ(catalog->upsertObject(QZ_SOURCE_LOCATION, read.get(), false, QZDeviceId::Empty, false),
              QZDBError::NoError);
    const std::vector<QZEtmDecodedRecord> written = records(); // flushes the file
    std::ifstream in(QZInstrumentation_base::getCurrentEtmPath().path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    bool bindingsTraced = false;
    for (const QZEtmDecodedRecord& record : written)
        bindingsTraced = bindingsTraced || record.name() == "Catalog::SqlBinding";
    EXPECT_TRUE(bindingsTraced);
    for (const char* secret : {"s3-secret-key", "s3-other-key", "guest-pin-4711"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
}

} // namespace
