// Applying sync trees: two catalogs over their own database files exchange trees until their Merkle trees agree,
// records that do not belong where they came are skipped while the rest applies, records taken over during the
// write travel back, and received records are written in batched transactions that a cancellation or a failed
// write ends.
#include "QZCatalog.h"

#include "QZCatalogMerkleTreeCalculator.h"
#include "QZDBResult.h"
#include "QZDBTransaction.h"
#include "QZDeletedResource.h"
#include "QZFolderDeviceLink.h"
#include "QZImportSession.h"
#include "QZRecordStoreCatalog.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZSyncTree.h"
#include "QZSystem.h"
#include "QZTestSupport.h"
#include "QZUnknownResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Catalog = QZTest::RecordStoreCatalog;
using Tree = std::shared_ptr<QZSyncTree>;
using Bytes = std::vector<uint8_t>;

// A catalog of device `id` with the indexes the Merkle tree reads.
std::shared_ptr<Catalog> device(uint32_t id) {
    auto catalog = std::make_shared<Catalog>();
    catalog->localDevice = QZDeviceId(id);
    auto connection = catalog->getDBConnection();
    for (const char* table : {"Account", "NetworkNode", "DeviceData", "System", "User", "Message"})
        EXPECT_EQ(connection->runSeriesOfNonQueries("CREATE INDEX " + std::string(table) + "Trev ON \"" + table +
                                                    "\" (TRev)"),
                  QZDBError::NoError);
    return catalog;
}

// ---- The peer connection's part, as far as these tests need it ----

QZMerkleTree merkleTree(Catalog& catalog) {
    QZCatalog::MerkleTreeCalculator calculator(true);
    std::shared_ptr<QZMerkleTree> tree =
        calculator.recalculateMerkleTree(&catalog, nullptr, pplx::cancellation_token::none());
    EXPECT_TRUE(tree);
    return tree ? *tree : QZMerkleTree();
}

constexpr std::pair<QZMerkleTree::ObjectBucket, QZBucketType> kTables[] = {
    {QZMerkleTree::Account, QZBucketTypeAccounts},
    {QZMerkleTree::NetworkNode, QZBucketTypeDevices},
    {QZMerkleTree::DeviceData, QZBucketTypeDeviceData},
    {QZMerkleTree::System, QZBucketTypeSystem},
    {QZMerkleTree::User, QZBucketTypeUser},
    {QZMerkleTree::Message, QZBucketTypeMessages},
};

bool sameTrees(const QZMerkleTree& a, const QZMerkleTree& b) {
    for (auto [slot, type] : kTables)
        if (a.getObjectBucket(slot).getRootHash() != b.getObjectBucket(slot).getRootHash())
            return false;
    return a.getRootHash() == b.getRootHash();
}

// The opening tree of a sync with `peer`: a bucket for every bucket whose hashes differ.
Tree differingBuckets(const QZMerkleTree& mine, const QZMerkleTree& theirs, QZDeviceId peer) {
    auto tree = std::make_shared<QZSyncTree>(pplx::cancellation_token::none(), peer);
    for (auto [slot, type] : kTables)
        if (mine.getObjectBucket(slot).getRootHash() != theirs.getObjectBucket(slot).getRootHash())
            tree->getOrCreateBucketMapForType(type).getOrCreateBucket(0);
    for (uint32_t bucket = 0; bucket < QZTwoLevelBuckets::kBuckets; ++bucket)
        if (mine.getResourceBuckets().getBucketHash4096(bucket) !=
            theirs.getResourceBuckets().getBucketHash4096(bucket))
            tree->getOrCreateBucketMapForType(QZBucketTypeResources).getOrCreateBucket(bucket);
    return tree;
}

Bytes serialize(QZPersistableObject& record) {
    QZRecordBJsonWriter writer;
    writer.Type(BJsonType::Object);
    record.serializeToJSON(writer, SerializationFlags(SerializeReplicated));
    writer.Type(BJsonType::End);
    return Bytes(writer.bytes().begin(), writer.bytes().end());
}

// A record as the receiving catalog reads it off the wire: made by its revision's kind, read from binary JSON.
std::shared_ptr<QZPersistableObject> reread(QZPersistableObject& record, QZCatalog& to) {
    const Bytes bytes = serialize(record);
    auto copy =
        to.createObjectFromType(QZPersistableObject::getTypeFromKindCode(record.getMarshalTRev().getKindCode()));
    EXPECT_TRUE(copy) << record.getType()->className;
    if (!copy)
        return nullptr;
    QZBJsonCheckedIterator it(bytes.data(), bytes.data() + bytes.size());
    copy->deSerializeFromJSON(it, QZBJsonCheckedIterator(bytes.data() + bytes.size(), bytes.data() + bytes.size()),
                              SerializationFlags(SerializeReplicated));
    return copy;
}

// The tree as `to` receives it from `sender`: haves, wants and records; records to load stay behind.
Tree overTheWire(QZSyncTree& sent, QZCatalog& to, QZDeviceId sender) {
    auto received = std::make_shared<QZSyncTree>(pplx::cancellation_token::none(), sender);
    for (QZBucketMap& map : sent.getBucketMaps()) {
        for (auto& [number, bucket] : map.getBuckets()) {
            QZBucket& copy = received->getOrCreateBucketMapForType(map.getType()).getOrCreateBucket(number);
            copy.getHaves() = bucket.getHaves();
            copy.setHasHaves(bucket.hasHaves());
            copy.getWants() = bucket.getWants();
            for (const auto& record : bucket.getObjects())
                if (auto read = reread(*record, to))
                    copy.addObject(std::move(read));
        }
    }
    return received;
}

// One sync started by `a`: its haves of the differing buckets go to `b`, and the trees go back and forth through
// processSyncTree until one has no next step. The number of trees processed.
int sync(Catalog& a, Catalog& b) {
    Tree tree = differingBuckets(merkleTree(a), merkleTree(b), b.localDevice);
    if (tree->getBucketMaps().empty())
        return 0;
    a.fillHavesForBuckets(tree).wait();
    Catalog* from = &a;
    Catalog* to = &b;
    int steps = 0;
    while (tree->hasNextStep() && steps < 10) {
        tree = overTheWire(*tree, *to, from->localDevice);
        to->processSyncTree(tree).wait();
        EXPECT_FALSE(tree->isStopped()) << "step " << steps;
        std::swap(from, to);
        ++steps;
    }
    return steps;
}

// ---- Records and rows ----

std::shared_ptr<QZImportSession> writeSession(Catalog& catalog, const std::string& source) {
    auto record = std::make_shared<QZImportSession>(&catalog);
    record->setSource(QZString(source));
    EXPECT_EQ(catalog.upsertResource(QZ_SOURCE_LOCATION, record.get(), false, nullptr, false, QZDeviceId::Empty, false),
              QZDBError::NoError);
    return record;
}
void writeSystem(Catalog& catalog, uint32_t id, const std::string& value) {
    QZSystem system(&catalog);
    system.setSystemId(id);
    system.setName("setting " + std::to_string(id));
    system.setValue(value);
    EXPECT_EQ(catalog.upsertObject(QZ_SOURCE_LOCATION, &system, false, QZDeviceId::Empty, false), QZDBError::NoError);
}
// The Source of the stored session of `hash`; "-" when there is none.
std::string sourceOf(Catalog& catalog, const QZHash& hash) {
    auto stored = std::dynamic_pointer_cast<QZImportSession>(catalog.getResourceByHash(QZImportSession::Type, hash));
    return stored ? stored->getSource().serialize(SerializationFlags(8)) : "-";
}
int64_t scalar(Catalog& catalog, const std::string& sql) {
    auto connection = catalog.getDBConnection();
    QZSQLBlindTrustQueryBuilder builder(sql);
    std::shared_ptr<QZDBResult> row;
    return connection->queryRow(builder, row, false) == QZDBError::NoError ? row->fetchInt64(0) : -1;
}
// The stored revision of the resource of `hash`; empty without a row.
QZTRev storedRevision(Catalog& catalog, const QZHash& hash) {
    auto connection = catalog.getDBConnection();
    QZSQLBlindTrustQueryBuilder builder("SELECT TRevVer FROM Resource WHERE UniqueHash = x'" + hash.toString(false) +
                                        "'");
    std::shared_ptr<QZDBResult> row;
    return connection->queryRow(builder, row, false) == QZDBError::NoError ? QZTRev(hash, row->fetchTRevKV(0))
                                                                           : QZTRev();
}

// A hash in `bucket` whose other bytes hold `number`.
QZHash hashIn(uint16_t bucket, uint32_t number) {
    std::array<uint8_t, QZHash::kSize> bytes{};
    bytes[0] = static_cast<uint8_t>(bucket >> 4);
    bytes[1] = static_cast<uint8_t>((bucket & 0xF) << 4);
    for (size_t i = 0; i < 4; ++i)
        bytes[16 + i] = static_cast<uint8_t>(number >> (8 * i));
    bytes[19] |= 1; // never the empty hash
    return QZHash(bytes);
}

TEST(QZCatalogSyncApplyTest, TwoCatalogsConvergeThroughExchangedSyncTrees) {
    auto a = device(1);
    auto b = device(2);
    auto inA = writeSession(*a, "camera");
    auto shared = writeSession(*a, "phone");
    auto inB = writeSession(*b, "scanner");
    writeSystem(*a, 3, "dark");
    writeSystem(*b, 4, "metric");
    ASSERT_FALSE(sameTrees(merkleTree(*a), merkleTree(*b)));

    EXPECT_EQ(sync(*a, *b), 3) << "haves to b; b's records and wants to a; a's answers to b";
    ASSERT_TRUE(sameTrees(merkleTree(*a), merkleTree(*b)));
    EXPECT_EQ(sourceOf(*b, inA->getUniqueHash()), "camera");
    EXPECT_EQ(sourceOf(*a, inB->getUniqueHash()), "scanner");
    EXPECT_EQ(storedRevision(*b, inA->getUniqueHash()), inA->getMarshalTRev()) << "stored as the sender stamped it";
    EXPECT_EQ(scalar(*a, "SELECT COUNT(*) FROM System"), 2);
    EXPECT_EQ(scalar(*b, "SELECT COUNT(*) FROM System WHERE SystemId = 3 AND Value = 'dark'"), 1);

    // Changes on both sides: a newer version, a new record and a setting here, a deletion there.
    inA->setSource(QZString("camera 2"));
    ASSERT_EQ(a->upsertResource(QZ_SOURCE_LOCATION, inA.get(), false, nullptr, false, QZDeviceId::Empty, false),
              QZDBError::NoError);
    auto later = writeSession(*a, "tablet");
    writeSystem(*a, 4, "imperial");
    auto sharedInB = b->getResourceByHash(QZImportSession::Type, shared->getUniqueHash());
    ASSERT_TRUE(sharedInB);
    ASSERT_EQ(QZResource::deleteResource(QZ_SOURCE_LOCATION, b.get(), sharedInB->getId(), shared->getUniqueHash(),
                                         false, QZFSPath()),
              QZDBError::NoError);

    EXPECT_GT(sync(*b, *a), 0);
    ASSERT_TRUE(sameTrees(merkleTree(*a), merkleTree(*b)));
    EXPECT_EQ(sourceOf(*b, inA->getUniqueHash()), "camera 2");
    EXPECT_EQ(sourceOf(*b, later->getUniqueHash()), "tablet");
    EXPECT_EQ(sourceOf(*a, shared->getUniqueHash()), "-") << "the deletion reached a";
    EXPECT_EQ(storedRevision(*a, shared->getUniqueHash()).getKindCode(), QZDeletedResource::Type->kindCode);
    EXPECT_EQ(scalar(*b, "SELECT COUNT(*) FROM System WHERE SystemId = 4 AND Value = 'imperial'"), 1);

    EXPECT_EQ(sync(*a, *b), 0) << "agreeing catalogs have nothing to exchange";
}

TEST(QZCatalogSyncApplyTest, RecordsThatDoNotBelongWhereTheyCameAreSkippedAndTheRestApplies) {
    const QZDeviceId peer(2);
    struct Case {
        const char* name;
        QZBucketType mapType;
        uint32_t bucket;
        std::function<std::shared_ptr<QZPersistableObject>(QZCatalog&)> make;
        const char* reason; // null: written
    };
    auto session = [](const QZHash& hash, QZTRev stamp) {
        return [hash, stamp](QZCatalog& catalog) -> std::shared_ptr<QZPersistableObject> {
            auto record = std::make_shared<QZImportSession>(&catalog);
            record->setUniqueHash(hash);
            record->setSource(QZString("sent"));
            record->setMarshalTRev(stamp);
            return record;
        };
    };
    auto unknown = [](const QZHash& hash, QZKindCode code) {
        return [hash, code](QZCatalog& catalog) -> std::shared_ptr<QZPersistableObject> {
            auto record = std::make_shared<QZUnknownResource>(&catalog);
            record->setUniqueHash(hash);
            record->setMarshalTRev(QZTRev(hash, code, QZDeviceId(2)));
            return record;
        };
    };
    auto system = [](uint32_t id) {
        return [id](QZCatalog& catalog) -> std::shared_ptr<QZPersistableObject> {
            auto record = std::make_shared<QZSystem>(&catalog);
            record->setSystemId(id);
            record->setValue("sent");
            record->setMarshalTRev(QZTRev(id, QZSystem::Type->kindCode, QZDeviceId(2)));
            return record;
        };
    };
    const QZHash h = hashIn(5, 77);
    const QZKindCode sessionKind = QZImportSession::Type->kindCode;
    const Case cases[] = {
        {"a session in its bucket", QZBucketTypeResources, 5, session(h, QZTRev(h, sessionKind, peer)), nullptr},
        {"a kind this version does not know travels on", QZBucketTypeResources, 5, unknown(h, 200), nullptr},
        {"a system record in its table's bucket", QZBucketTypeSystem, 0, system(3), nullptr},
        {"a hash of another bucket", QZBucketTypeResources, 6, session(h, QZTRev(h, sessionKind, peer)),
         "hash outside its bucket"},
        {"a revision naming another record", QZBucketTypeResources, 5,
         session(h, QZTRev(hashIn(5, 78), sessionKind, peer)), "hash outside its bucket"},
        {"a revision of another kind", QZBucketTypeResources, 5, session(h, QZTRev(h, QZSystem::Type->kindCode, peer)),
         "revision of another kind"},
        {"no revision", QZBucketTypeResources, 5, session(h, QZTRev()), "no revision"},
        {"an abstract kind", QZBucketTypeResources, 5, unknown(h, 0), "unknown kind"},
        {"a kind code beyond the kind table", QZBucketTypeResources, 5, unknown(h, 252), "unknown kind"},
        {"a table record among the resources", QZBucketTypeResources, 0, system(3), "kind of another bucket type"},
        {"a resource in a table's bucket", QZBucketTypeSystem, 0, session(h, QZTRev(h, sessionKind, peer)),
         "kind of another bucket type"},
        {"a table record in another bucket of its table", QZBucketTypeSystem, 1, system(3), "hash outside its bucket"},
        {"a folder-device link in the map of links that never travel", QZBucketTypeFDLs, 5,
         [h](QZCatalog& catalog) -> std::shared_ptr<QZPersistableObject> {
             auto record = std::make_shared<QZFolderDeviceLink>(&catalog);
             record->setUniqueHash(h);
             record->setMarshalTRev(QZTRev(h, QZFolderDeviceLink::Type->kindCode, QZDeviceId(2)));
             return record;
         },
         "kind of another bucket type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto catalog = device(1);
        const QZHash good = hashIn(9, 1);
        auto tree = std::make_shared<QZSyncTree>(pplx::cancellation_token::none(), peer);
        tree->getOrCreateBucketMapForType(c.mapType).getOrCreateBucket(c.bucket).addObject(c.make(*catalog));
        tree->getOrCreateBucketMapForType(QZBucketTypeResources)
            .getOrCreateBucket(9)
            .addObject(session(good, QZTRev(good, sessionKind, peer))(*catalog));

        QZTest::LogCapture capture;
        catalog->processSyncTree(tree).wait();
        EXPECT_FALSE(tree->isStopped()) << "a skipped record does not fail the step";
        EXPECT_EQ(sourceOf(*catalog, good), "sent") << "the rest of the tree applies";
        const int64_t written =
            scalar(*catalog, "SELECT COUNT(*) FROM Resource WHERE UniqueHash <> x'" + good.toString(false) + "'") +
            scalar(*catalog, "SELECT COUNT(*) FROM System");
        EXPECT_EQ(written, c.reason ? 0 : 1);
        const std::vector<std::string> lines = capture.lines(QZInstrumentation::TextLevel::Warning);
        const bool reported = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("SyncRecordRejected") != std::string::npos &&
                   line.find(std::string("reason: ") + (c.reason ? c.reason : "")) != std::string::npos;
        });
        EXPECT_EQ(reported, c.reason != nullptr);
    }
}

TEST(QZCatalogSyncApplyTest, ARecordTakenOverDuringTheWriteIsSentBackInTheSameReply) {
    for (bool fetchAfterUpsert : {true, false}) {
        SCOPED_TRACE(fetchAfterUpsert ? "loaded after the write" : "loaded with the reply");
        auto a = device(1);
        auto b = device(2);
        auto sent = writeSession(*a, "camera");
        Tree tree = differingBuckets(merkleTree(*a), merkleTree(*b), b->localDevice);
        a->fillHavesForBuckets(tree).wait();
        // The reply of b (its wants) answered by a: the tree that carries the record to b.
        Tree toB = overTheWire(*tree, *b, a->localDevice);
        b->processSyncTree(toB).wait();
        Tree toA = overTheWire(*toB, *a, b->localDevice);
        a->processSyncTree(toA).wait();
        toB = overTheWire(*toA, *b, a->localDevice);
        toB->setUpsertInBatches(fetchAfterUpsert);
        QZBucket& bucket =
            toB->getOrCreateBucketMapForType(QZBucketTypeResources).getOrCreateBucket(sent->getBucketId());
        ASSERT_EQ(bucket.getObjects().size(), 1u);
        bucket.getObjects()[0]->setForceSteal(true); // b takes the record over as it writes it

        b->processSyncTree(toB).wait();
        ASSERT_FALSE(toB->isStopped());
        const QZTRev taken = storedRevision(*b, sent->getUniqueHash());
        EXPECT_EQ(taken.getDeviceId(), b->localDevice);
        EXPECT_NE(taken, sent->getMarshalTRev());
        const QZBucket::Objects& reply = bucket.getObjects();
        ASSERT_EQ(reply.size(), 1u) << "sent back once";
        EXPECT_EQ(reply[0]->getMarshalTRev(), taken);

        a->processSyncTree(overTheWire(*toB, *a, b->localDevice)).wait();
        EXPECT_EQ(storedRevision(*a, sent->getUniqueHash()), taken);
        EXPECT_TRUE(sameTrees(merkleTree(*a), merkleTree(*b)));
    }
}

// Counts the writes per transaction without touching the database: every resource write is accepted, or refused
// at `failAt`, or ends as "nothing further" with the transaction marked to roll back at `abandonAt`; the token
// source is cancelled after write `cancelAfter`.
class BatchCatalog : public Catalog {
public:
    QZDBError upsertResource(const SourceLocation&, QZResource*, bool replicated, bool*, bool, QZDeviceId device,
                             bool) override {
        EXPECT_TRUE(replicated);
        EXPECT_EQ(device, QZDeviceId(2));
        ++writes;
        std::shared_ptr<QZDBTransaction> transaction = getCurrentTransaction();
        EXPECT_TRUE(transaction) << "every write runs inside the batch's transaction";
        if (!transaction)
            return QZDBError::UnknownError;
        auto* count = static_cast<size_t*>(transaction->getTransactionVariable("batch"));
        if (!count) {
            count = new size_t(0);
            transaction->addTransactionVariable(
                "batch", count,
                [this](void* value, QZDBPooledConnection&) {
                    committed.push_back(*static_cast<size_t*>(value));
                    delete static_cast<size_t*>(value);
                },
                [this](void* value, QZDBPooledConnection&) {
                    rolledBack.push_back(*static_cast<size_t*>(value));
                    delete static_cast<size_t*>(value);
                });
            transaction->addTransactionCallback(
                [this](TransactionCompletionStatus status) { statuses.push_back(status); });
        }
        ++*count;
        if (writes == cancelAfter)
            source.cancel();
        if (writes == abandonAt) {
            transaction->setRollbackOnly(); // as a nested scope left incomplete does
            return QZDBError::NoMoreRows;
        }
        return writes == failAt ? QZDBError::ConstraintError : QZDBError::NoError;
    }

    pplx::cancellation_token_source source;
    size_t writes = 0;
    size_t cancelAfter = 0;
    size_t failAt = 0;
    size_t abandonAt = 0;
    std::vector<size_t> committed;
    std::vector<size_t> rolledBack;
    std::vector<TransactionCompletionStatus> statuses;
};

// A record of a kind this version keeps in Resource only, as device 2 sent it.
std::shared_ptr<QZUnknownResource> unknownRecord(QZCatalog& catalog, const QZHash& hash) {
    auto record = std::make_shared<QZUnknownResource>(&catalog);
    record->setUniqueHash(hash);
    record->setMarshalTRev(QZTRev(hash, QZUnknownResource::Type->kindCode, QZDeviceId(2)));
    return record;
}

TEST(QZCatalogSyncApplyTest, ReceivedRecordsAreWrittenInTransactionsOfAtMostFiftyThousand) {
    using Status = TransactionCompletionStatus;
    struct Case {
        const char* name;
        size_t cancelAfter;
        size_t failAt;
        std::vector<size_t> committed;
        std::vector<size_t> rolledBack;
        std::vector<Status> statuses;
        bool stopped;
        size_t cursor;
    };
    const Case cases[] = {
        {"three transactions",
         0,
         0,
         {50000, 50000, 20000},
         {},
         {Status::Committed, Status::Committed, Status::Committed},
         false,
         120000},
        {"cancelled between two batches: the first stays", 50000, 0, {50000}, {}, {Status::Committed}, true, 50000},
        {"a failed write rolls its batch back without reloading",
         0,
         60001,
         {50000},
         {10001},
         {Status::Committed, Status::RolledBackNoReload},
         true,
         50000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto catalog = std::make_shared<BatchCatalog>();
        catalog->cancelAfter = c.cancelAfter;
        catalog->failAt = c.failAt;
        auto tree = std::make_shared<QZSyncTree>(catalog->source.get_token(), QZDeviceId(2));
        QZBucketMap& map = tree->getOrCreateBucketMapForType(QZBucketTypeResources);
        for (uint32_t i = 0; i < 120000; ++i) {
            const auto bucket = static_cast<uint16_t>(i % QZTwoLevelBuckets::kBuckets);
            map.getOrCreateBucket(bucket).addObject(unknownRecord(*catalog, hashIn(bucket, i)));
        }

        catalog->processSyncTree(tree).wait();
        EXPECT_EQ(catalog->committed, c.committed);
        EXPECT_EQ(catalog->rolledBack, c.rolledBack);
        EXPECT_EQ(catalog->statuses, c.statuses);
        EXPECT_EQ(tree->isStopped(), c.stopped);
        EXPECT_EQ(tree->getUpsertCursor(), c.cursor) << "the next record to write";
        EXPECT_TRUE(map.getBuckets().at(0).getObjects().empty()) << "the received records left their buckets";
    }
}

TEST(QZCatalogSyncApplyTest, TreesWithoutANextStepOrWithoutRecordsWriteNothing) {
    auto catalog = device(1);
    auto writeOnly = std::make_shared<QZSyncTree>(pplx::cancellation_token::none(), QZDeviceId(2));
    writeOnly->getOrCreateBucketMapForType(QZBucketTypeResources).getOrCreateBucket(3);
    catalog->processSyncTree(writeOnly).wait();
    EXPECT_FALSE(writeOnly->isStopped()) << "empty buckets: no next step, nothing done";

    // The opening haves: nothing to write, straight to the reply, which lists what the peer has and this lacks.
    auto opening = std::make_shared<QZSyncTree>(pplx::cancellation_token::none(), QZDeviceId(2));
    QZBucket& bucket = opening->getOrCreateBucketMapForType(QZBucketTypeResources).getOrCreateBucket(5);
    const QZHash hash = hashIn(5, 1);
    bucket.getHaves().insert(QZTRev(hash, QZImportSession::Type->kindCode, QZDeviceId(2)));
    bucket.setHasHaves(true);
    EXPECT_TRUE(catalog->upsertObjectsInSyncTree(opening).get());
    catalog->processSyncTree(opening).wait();
    EXPECT_FALSE(opening->isStopped());
    EXPECT_EQ(bucket.getWants().size(), 1u);
    EXPECT_TRUE(bucket.getHaves().empty());
    EXPECT_FALSE(bucket.hasHaves());
    EXPECT_EQ(scalar(*catalog, "SELECT COUNT(*) FROM Resource"), 0);

    // A cancelled exchange stops before the reply without recording a failure.
    pplx::cancellation_token_source source;
    auto cancelled = std::make_shared<QZSyncTree>(source.get_token(), QZDeviceId(2));
    cancelled->getOrCreateBucketMapForType(QZBucketTypeResources).getOrCreateBucket(5).setHasHaves(true);
    source.cancel();
    catalog->processSyncTree(cancelled).wait();
    EXPECT_FALSE(cancelled->isStopped());
    EXPECT_TRUE(cancelled->getBucketMaps()[0].getBuckets().at(5).hasHaves()) << "left as it came";
}

TEST(QZCatalogSyncApplyTest, AWriteThatLeavesTheTransactionToRollBackFailsTheBatch) {
    auto catalog = std::make_shared<BatchCatalog>();
    catalog->abandonAt = 1;
    auto tree = std::make_shared<QZSyncTree>(pplx::cancellation_token::none(), QZDeviceId(2));
    QZBucket& bucket = tree->getOrCreateBucketMapForType(QZBucketTypeResources).getOrCreateBucket(5);
    bucket.addObject(unknownRecord(*catalog, hashIn(5, 1)));
    bucket.addObject(unknownRecord(*catalog, hashIn(5, 2)));
    catalog->processSyncTree(tree).wait();
    EXPECT_TRUE(catalog->committed.empty());
    EXPECT_EQ(catalog->rolledBack, std::vector<size_t>{2});
    EXPECT_TRUE(tree->isStopped()) << "rolled back records are not reported as written";
    EXPECT_EQ(tree->getUpsertCursor(), 0u);
}

} // namespace
