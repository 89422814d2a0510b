// Tests of the Merkle tree calculator over a real catalog database: full and incremental trees against a
// straightforward recomputation after seeded random changes, dirty bits through transactions, request folding,
// cancellation and failures.
#include "QZCatalogMerkleTreeCalculator.h"

#include "QZCatalogSqlFunctions.h"
#include "QZDBConnectionPool.h"
#include "QZDBTransaction.h"
#include "QZFakeCatalog.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;
using Tree = std::shared_ptr<QZMerkleTree>;

// The fake catalog over a pooled database whose connections carry the catalog's SQL functions, with the record
// tables and revision indexes the calculator reads.
class MerkleCatalog : public QZTest::FakeCatalog {
public:
    MerkleCatalog() {
        QZDBConnectionPoolInitParams params;
        params.path = QZFSPath(dir.path() + "/Catalog.quozdb");
        params.name = "Catalog";
        params.onConnectionCreated = [](sqlite3* db) { QZCatalogSqlFunctions::registerSqlFunctions(db); };
        pool.initialize(params);
    }
    tl::expected<QZDBPooledConnection, QZDBError> getDBConnection() override { return pool.get(); }
    tl::expected<QZDBPooledConnection, QZDBError> getDBConnectionOrEmpty() override { return pool.getOrEmpty(); }

    QZTest::TempDir dir;
    QZDBConnectionPool pool;
};

struct TableInfo {
    QZBucketType type;
    const char* name;
    size_t slot;
};
const TableInfo kTables[] = {
    {QZBucketTypeAccounts, "Account", QZMerkleTree::Account},
    {QZBucketTypeDevices, "NetworkNode", QZMerkleTree::NetworkNode},
    {QZBucketTypeDeviceData, "DeviceData", QZMerkleTree::DeviceData},
    {QZBucketTypeSystem, "System", QZMerkleTree::System},
    {QZBucketTypeUser, "User", QZMerkleTree::User},
    {QZBucketTypeMessages, "Message", QZMerkleTree::Message},
};

uint32_t bucketOf(const Bytes& hash) {
    return uint8_t(hash[0]) * 16u + (uint8_t(hash[1]) >> 4);
}

QZHash sha1(const Bytes& bytes) {
    return QZHash::computedFrom(bytes);
}

class QZCatalogMerkleTreeCalculatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string schema = "CREATE TABLE Resource (Id Integer, UniqueHash blob PRIMARY KEY, TrevVer blob, "
                             "ExtensionData blob) WITHOUT ROWID;";
        for (const TableInfo& table : kTables)
            schema += std::string("CREATE TABLE \"") + table.name + "\" (TRev blob, Id integer PRIMARY KEY);" +
                      "CREATE INDEX " + table.name + "Trev ON \"" + table.name + "\" (TRev);";
        exec(schema);
    }

    void exec(const std::string& sql) {
        auto connection = catalog->pool.get();
        ASSERT_TRUE(connection);
        char* message = nullptr;
        ASSERT_EQ(sqlite3_exec(connection->getHandle(), sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << (message ? message : "") << " in " << sql;
    }

    // The rows of a one- or two-column statement as byte strings.
    std::vector<std::vector<Bytes>> rows(const std::string& sql) {
        auto connection = catalog->pool.get();
        EXPECT_TRUE(connection);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(connection->getHandle(), sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
        std::vector<std::vector<Bytes>> out;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<Bytes> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                auto bytes = static_cast<const char*>(sqlite3_column_blob(statement, i));
                row.emplace_back(bytes ? Bytes(bytes, size_t(sqlite3_column_bytes(statement, i))) : Bytes());
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return out;
    }

    // The tree computed straight from every row: stamps in byte order, buckets of resources by unique hash.
    QZMerkleTree reference() {
        QZMerkleTree tree;
        for (const TableInfo& table : kTables) {
            auto stamps = rows(std::string("SELECT TRev FROM \"") + table.name + "\"");
            std::vector<Bytes> sorted;
            for (auto& row : stamps)
                if (row[0].size() >= QZTRev::kSize)
                    sorted.push_back(row[0].substr(0, QZTRev::kSize));
            std::sort(sorted.begin(), sorted.end());
            Bytes all;
            for (const Bytes& stamp : sorted)
                all += stamp;
            tree.getObjectBucket(table.slot).setBucketHash(stamps.empty() ? QZHash() : sha1(all));
        }
        std::map<uint32_t, std::vector<std::pair<Bytes, Bytes>>> buckets;
        for (auto& row : rows("SELECT UniqueHash, TrevVer FROM Resource"))
            if (row[0].size() == QZHash::kSize)
                buckets[bucketOf(row[0])].emplace_back(row[0], row[1]);
        for (auto& [bucket, entries] : buckets) {
            std::sort(entries.begin(), entries.end());
            Bytes all;
            for (auto& [hash, kindAndVersion] : entries)
                if (kindAndVersion.size() >= QZTRevKindAndVersion::kSize)
                    all += hash + kindAndVersion.substr(0, QZTRevKindAndVersion::kSize);
            tree.getResourceBuckets().setBucketHash4096(bucket, sha1(all));
        }
        for (uint32_t group = 0; group < QZTwoLevelBuckets::kGroups; ++group)
            tree.getResourceBuckets().recalculateBucket16(group);
        return tree;
    }

    static void expectEqualTrees(const QZMerkleTree& actual, const QZMerkleTree& expected, bool withResources) {
        for (const TableInfo& table : kTables)
            EXPECT_EQ(actual.getObjectBucket(table.slot).getRootHash(),
                      expected.getObjectBucket(table.slot).getRootHash())
                << table.name;
        if (!withResources)
            return;
        for (uint32_t bucket = 0; bucket < QZTwoLevelBuckets::kBuckets; ++bucket)
            ASSERT_EQ(actual.getResourceBuckets().getBucketHash4096(bucket),
                      expected.getResourceBuckets().getBucketHash4096(bucket))
                << "bucket " << bucket;
        for (uint32_t group = 0; group < QZTwoLevelBuckets::kGroups; ++group)
            EXPECT_EQ(actual.getResourceBuckets().getBucketHash16(group),
                      expected.getResourceBuckets().getBucketHash16(group))
                << "group " << group;
        EXPECT_EQ(actual.getRootHash(), expected.getRootHash());
    }

    Bytes randomBytes(size_t size) {
        Bytes bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng() & 0xFF);
        return bytes;
    }

    static std::string literal(const Bytes& bytes) {
        static const char* digits = "0123456789ABCDEF";
        std::string text = "x'";
        for (unsigned char c : bytes) {
            text += digits[c >> 4];
            text += digits[c & 15];
        }
        return text + "'";
    }

    // Inserts a resource with a random hash in `bucket` (random bucket when negative); marks its bucket in `bits`.
    Bytes insertResource(QZMerkleTreeDirtyBits& bits, int bucket = -1) {
        Bytes hash = randomBytes(QZHash::kSize);
        if (bucket >= 0) {
            hash[0] = static_cast<char>(bucket >> 4);
            hash[1] = static_cast<char>((bucket & 15) << 4 | (uint8_t(hash[1]) & 15));
        }
        exec("INSERT OR REPLACE INTO Resource (Id, UniqueHash, TrevVer) VALUES (" + std::to_string(++nextId) + ", " +
             literal(hash) + ", " + literal(randomBytes(QZTRevKindAndVersion::kSize)) + ")");
        bits.getResourceBits().setDirty(bucketOf(hash));
        return hash;
    }

    void writeTableRow(QZMerkleTreeDirtyBits& bits, const TableInfo& table, int id) {
        exec(std::string("INSERT OR REPLACE INTO \"") + table.name + "\" (Id, TRev) VALUES (" + std::to_string(id) +
             ", " + literal(randomBytes(QZTRev::kSize)) + ")");
        bits.setTableDirty(table.type);
    }

    // One round of seeded random changes: inserts, updates and deletes of resources and table rows.
    void randomChanges(QZMerkleTreeDirtyBits& bits, std::vector<Bytes>& hashes) {
        for (int i = 0; i < 40; ++i)
            hashes.push_back(insertResource(bits));
        for (int i = 0; i < 40 && !hashes.empty(); ++i) {
            const Bytes& hash = hashes[rng() % hashes.size()];
            exec("UPDATE Resource SET TrevVer = " + literal(randomBytes(QZTRevKindAndVersion::kSize)) +
                 " WHERE UniqueHash = " + literal(hash));
            bits.getResourceBits().setDirty(bucketOf(hash));
        }
        for (int i = 0; i < 25 && !hashes.empty(); ++i) {
            size_t at = rng() % hashes.size();
            exec("DELETE FROM Resource WHERE UniqueHash = " + literal(hashes[at]));
            bits.getResourceBits().setDirty(bucketOf(hashes[at]));
            hashes.erase(hashes.begin() + static_cast<std::ptrdiff_t>(at));
        }
        const TableInfo& table = kTables[rng() % std::size(kTables)];
        writeTableRow(bits, table, static_cast<int>(rng() % 5));
        if (rng() % 2) {
            const TableInfo& emptied = kTables[rng() % std::size(kTables)];
            exec(std::string("DELETE FROM \"") + emptied.name + "\"");
            bits.setTableDirty(emptied.type);
        }
    }

    static QZMerkleTreeDirtyBits allDirty() {
        QZMerkleTreeDirtyBits bits;
        bits.initialize(true);
        return bits;
    }

    std::shared_ptr<MerkleCatalog> catalog = std::make_shared<MerkleCatalog>();
    std::mt19937 rng{20261218};
    int nextId = 0;
    pplx::cancellation_token none = pplx::cancellation_token::none();
};

TEST_F(QZCatalogMerkleTreeCalculatorTest, IncrementalTreesEqualFullRecomputationAfterRandomChanges) {
    QZMerkleTreeDirtyBits bits;
    std::vector<Bytes> hashes;
    for (int i = 0; i < 3000; ++i)
        hashes.push_back(insertResource(bits));
    for (const TableInfo& table : kTables)
        writeTableRow(bits, table, 1);

    QZCatalog::MerkleTreeCalculator full(true), objectsOnly(false);
    full.mergeDirtyBits(allDirty());
    objectsOnly.mergeDirtyBits(allDirty());
    Tree tree = full.recalculateMerkleTree(catalog.get(), nullptr, none);
    Tree objects = objectsOnly.recalculateMerkleTree(catalog.get(), nullptr, none);
    ASSERT_TRUE(tree && objects);
    expectEqualTrees(*tree, reference(), true);
    expectEqualTrees(*objects, reference(), false);

    for (int round = 0; round < 6; ++round) {
        QZMerkleTreeDirtyBits changed;
        randomChanges(changed, hashes);
        full.mergeDirtyBits(changed);
        objectsOnly.mergeDirtyBits(changed);
        Tree next = full.recalculateMerkleTree(catalog.get(), tree, none);
        Tree nextObjects = objectsOnly.recalculateMerkleTree(catalog.get(), objects, none);
        ASSERT_TRUE(next && nextObjects);
        EXPECT_EQ(next->getGeneration(), tree->getGeneration() + 1);
        const QZMerkleTree expected = reference();
        expectEqualTrees(*next, expected, true);
        expectEqualTrees(*nextObjects, expected, false);
        EXPECT_FALSE(full.getMerkleTreeDirtyBits().isDirty(true));
        tree = next;
        objects = nextObjects;
    }
    // One grouped scan of the whole table gives the same bucket digests as the per-bucket reads.
    auto connection = catalog->pool.get();
    ASSERT_TRUE(connection);
    sqlite3_stmt* grouped = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(connection->getHandle(),
                                 "SELECT bucket(UniqueHash), merkle_from_trev2(UniqueHash, TRevVer) FROM Resource "
                                 "WHERE bucket(UniqueHash) IS NOT NULL GROUP BY bucket(UniqueHash)",
                                 -1, &grouped, nullptr),
              SQLITE_OK);
    int groups = 0;
    while (sqlite3_step(grouped) == SQLITE_ROW) {
        ++groups;
        ASSERT_EQ(sqlite3_column_bytes(grouped, 1), int(QZHash::kSize));
        const uint32_t bucket = static_cast<uint32_t>(sqlite3_column_int(grouped, 0));
        EXPECT_EQ(QZHash(static_cast<const uint8_t*>(sqlite3_column_blob(grouped, 1))),
                  tree->getResourceBuckets().getBucketHash4096(bucket))
            << "bucket " << bucket;
    }
    sqlite3_finalize(grouped);
    EXPECT_GT(groups, 1000);

    // The object-only tree never holds resource hashes.
    EXPECT_EQ(objects->getResourceBuckets().getRootHash(), QZMerkleTree().getResourceBuckets().getRootHash());
    // A tree handed out is never changed: nothing dirty gives the same tree back.
    EXPECT_EQ(full.recalculateMerkleTree(catalog.get(), tree, none), tree);
}

TEST_F(QZCatalogMerkleTreeCalculatorTest, EveryDirtyBucketIsRecomputedHoweverMany) {
    QZMerkleTreeDirtyBits bits;
    for (int bucket = 0; bucket < 4096; ++bucket)
        insertResource(bits, bucket);
    exec("INSERT INTO Resource (Id, UniqueHash, TrevVer) VALUES (0, x'0102', x'00')"); // a hash without bucket
    QZCatalog::MerkleTreeCalculator full(true);
    full.mergeDirtyBits(allDirty());
    Tree tree = full.recalculateMerkleTree(catalog.get(), nullptr, none);
    ASSERT_TRUE(tree);
    expectEqualTrees(*tree, reference(), true);

    // 3,096 dirty buckets, of which the last 1,096 lost every resource: they must read as empty afterwards.
    QZMerkleTreeDirtyBits changed;
    for (int bucket = 1000; bucket < 4096; ++bucket)
        changed.getResourceBits().setDirty(static_cast<uint32_t>(bucket));
    exec("DELETE FROM Resource WHERE length(UniqueHash) = 20 AND bucket(UniqueHash) >= 3000");
    full.mergeDirtyBits(changed);
    Tree next = full.recalculateMerkleTree(catalog.get(), tree, none);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->getResourceBuckets().getBucketHash4096(4095).empty());
    expectEqualTrees(*next, reference(), true);

    // Emptying one bucket through the listed path gives it the empty hash too.
    QZMerkleTreeDirtyBits one;
    one.getResourceBits().setDirty(7);
    exec("DELETE FROM Resource WHERE length(UniqueHash) = 20 AND bucket(UniqueHash) = 7");
    full.mergeDirtyBits(one);
    Tree last = full.recalculateMerkleTree(catalog.get(), next, none);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->getResourceBuckets().getBucketHash4096(7).empty());
    expectEqualTrees(*last, reference(), true);
}

TEST_F(QZCatalogMerkleTreeCalculatorTest, FailedRunsKeepTheirWorkForTheNextRun) {
    QZMerkleTreeDirtyBits bits;
    insertResource(bits);
    QZCatalog::MerkleTreeCalculator full(true);
    full.mergeDirtyBits(allDirty());

    pplx::cancellation_token_source source;
    source.cancel();
    EXPECT_EQ(full.recalculateMerkleTree(catalog.get(), nullptr, source.get_token()), nullptr);
    EXPECT_EQ(full.getMerkleTreeDirtyBits(), allDirty());

    // Without a connection.
    auto noDatabase = std::make_shared<QZTest::FakeCatalog>();
    EXPECT_EQ(full.recalculateMerkleTree(noDatabase.get(), nullptr, none), nullptr);
    EXPECT_EQ(full.getMerkleTreeDirtyBits(), allDirty());

    // A failing statement.
    exec("DROP TABLE Message");
    EXPECT_EQ(full.recalculateMerkleTree(catalog.get(), nullptr, none), nullptr);
    EXPECT_EQ(full.getMerkleTreeDirtyBits(), allDirty());
    exec("CREATE TABLE Message (TRev blob, Id integer PRIMARY KEY); CREATE INDEX MessageTrev ON Message (TRev);");

    Tree tree = full.recalculateMerkleTree(catalog.get(), nullptr, none);
    ASSERT_TRUE(tree);
    expectEqualTrees(*tree, reference(), true);
}

TEST_F(QZCatalogMerkleTreeCalculatorTest, CommittedTransactionsFeedBothCalculators) {
    {
        QZDBTransaction transaction(catalog);
        ASSERT_EQ(transaction.beginTransaction(false), QZDBError::NoError);
        QZMerkleTreeDirtyBits& bits = catalog->getTransactedMerkleTreeDirtyBits(transaction);
        EXPECT_EQ(&catalog->getTransactedMerkleTreeDirtyBits(transaction), &bits);
        insertResource(bits, 0x2A5);
        // Nothing reaches the calculators before the commit.
        EXPECT_FALSE(catalog->getMerkleTreeDirtyBits(true).isDirty(true));
        ASSERT_EQ(transaction.commitTransaction(), QZDBError::NoError);
    }
    EXPECT_TRUE(catalog->getMerkleTreeDirtyBits(true).getResourceBits().isBucketDirty(0x2A5));
    EXPECT_TRUE(catalog->getMerkleTreeDirtyBits(false).getResourceBits().isBucketDirty(0x2A5));
    {
        QZDBTransaction transaction(catalog);
        ASSERT_EQ(transaction.beginTransaction(false), QZDBError::NoError);
        catalog->getTransactedMerkleTreeDirtyBits(transaction).setTableDirty(QZBucketTypeUser);
        ASSERT_EQ(transaction.rollbackTransaction(), QZDBError::NoError);
    }
    EXPECT_FALSE(catalog->getMerkleTreeDirtyBits(true).isTableDirty(QZBucketTypeUser));
}

TEST_F(QZCatalogMerkleTreeCalculatorTest, ConcurrentRequestsShareOneComputation) {
    QZMerkleTreeDirtyBits bits;
    for (int i = 0; i < 50; ++i)
        insertResource(bits);
    catalog->replaceMerkleTreeDebug(true, nullptr, allDirty()).get();
    Tree first = catalog->getMerkleTree(true, none).get();
    ASSERT_TRUE(first);
    {
        SCOPED_TRACE("first");
        expectEqualTrees(*first, reference(), true);
    }

    // A committed change; both requests wait for the throttle and get the one tree it computes.
    {
        QZDBTransaction transaction(catalog);
        ASSERT_EQ(transaction.beginTransaction(false), QZDBError::NoError);
        insertResource(catalog->getTransactedMerkleTreeDirtyBits(transaction));
        ASSERT_EQ(transaction.commitTransaction(), QZDBError::NoError);
    }
    pplx::task<Tree> a = catalog->getMerkleTree(true, none);
    pplx::task<Tree> b = catalog->getMerkleTree(true, none);
    Tree second = a.get();
    ASSERT_TRUE(second);
    EXPECT_EQ(b.get(), second);
    EXPECT_EQ(second->getGeneration(), first->getGeneration() + 1);
    {
        SCOPED_TRACE("second");
        expectEqualTrees(*second, reference(), true);
    }

    // Nothing dirty and the tree current: answered at once with the same tree.
    pplx::task<Tree> again = catalog->getMerkleTree(true, none);
    EXPECT_TRUE(again.is_done());
    EXPECT_EQ(again.get(), second);

    // A cancelled request gives no tree and leaves the work for the next one, which, with no tree to
    // start from, computes every part.
    {
        QZDBTransaction transaction(catalog);
        ASSERT_EQ(transaction.beginTransaction(false), QZDBError::NoError);
        insertResource(catalog->getTransactedMerkleTreeDirtyBits(transaction));
        ASSERT_EQ(transaction.commitTransaction(), QZDBError::NoError);
    }
    pplx::cancellation_token_source source;
    source.cancel();
    pplx::task<Tree> cancelled = catalog->getMerkleTree(true, source.get_token());
    EXPECT_EQ(cancelled.get(), nullptr);
    EXPECT_TRUE(catalog->getMerkleTreeDirtyBits(true).isDirty(true));
    Tree third = catalog->getMerkleTree(true, none).get();
    ASSERT_TRUE(third);
    {
        SCOPED_TRACE("third");
        expectEqualTrees(*third, reference(), true);
    }
}

TEST_F(QZCatalogMerkleTreeCalculatorTest, ObjectOnlyTreeLeavesResourcesZero) {
    QZMerkleTreeDirtyBits bits;
    insertResource(bits);
    writeTableRow(bits, kTables[0], 1);
    catalog->replaceMerkleTreeDebug(false, nullptr, allDirty()).get();
    Tree tree = catalog->getMerkleTree(false, none).get();
    ASSERT_TRUE(tree);
    expectEqualTrees(*tree, reference(), false);
    const uint8_t* hashes = tree->getResourceBuckets().getBucketHash4096Ptr(0);
    EXPECT_TRUE(
        std::all_of(hashes, hashes + QZTwoLevelBuckets::kBuckets * QZHash::kSize, [](uint8_t b) { return b == 0; }));
}

TEST_F(QZCatalogMerkleTreeCalculatorTest, ThrottleWaitsAfterOpenAndBetweenRuns) {
    struct Case {
        bool callbacks, active5, active30;
        int64_t floor;
    };
    for (const Case& c : {Case{false, false, false, 1000}, Case{true, true, false, 1000}, Case{true, false, true, 500},
                          Case{true, false, false, 15}})
        EXPECT_EQ(QZCatalog::MerkleTreeCalculator::throttleFloor(c.callbacks, c.active5, c.active30), c.floor);

    QZCatalog::MerkleTreeCalculator calculator(true);
    EXPECT_TRUE(calculator.readyToRecalculateMerkleTree(catalog.get()));
    calculator.reset(); // the open: everything dirty, quiet for a while
    EXPECT_FALSE(calculator.readyToRecalculateMerkleTree(catalog.get()));
    EXPECT_EQ(calculator.getMerkleTreeDirtyBits(), allDirty());
    EXPECT_TRUE(calculator.shouldRecalculateMerkleTree(nullptr));

    // A finished run holds the next one back for at least the floor.
    QZCatalog::MerkleTreeCalculator ran(false);
    ran.mergeDirtyBits(allDirty());
    ASSERT_TRUE(ran.recalculateMerkleTree(catalog.get(), nullptr, none));
    EXPECT_FALSE(ran.readyToRecalculateMerkleTree(catalog.get()));
}

} // namespace
