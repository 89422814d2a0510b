// Needs identifiers of the catalog over a real catalog database: ids by record and by key bytes, their Needs rows
// written with the transaction that assigned them, look-ups of unknown ids, and the filtered id selection.
#include "QZCatalog.h"

#include "QZCatalogSchema.h"
#include "QZCatalogSqlFunctions.h"
#include "QZDBResult.h"
#include "QZDBTransactionScope.h"
#include "QZDatabaseCatalog.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZTextNotificationListeners.h"
#include "QZTransactedCaches.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using QZInstrumentation::TextLevel;

// The fake catalog with the catalog's own needs ids in place of its in-memory stand-ins.
class NeedsCatalog : public QZTest::DatabaseCatalog {
public:
    NeedsCatalog() : DatabaseCatalog(true) {}
    using QZCatalog::getIdForNeeds;
    QZNeeds getNeedsForId(uint32_t id) override { return QZCatalog::getNeedsForId(id); }
    uint32_t getIdForNeeds(const QZNeeds& needs) override { return QZCatalog::getIdForNeeds(needs); }
    tl::expected<QZDBPooledConnection, QZDBError> getDBConnection() override {
        if (noConnection)
            return tl::make_unexpected(QZDBError::DBCannotOpen);
        return DatabaseCatalog::getDBConnection();
    }
    bool noConnection = false;
};

QZNeeds needsOf(std::initializer_list<std::pair<uint32_t, uint8_t>> devices) {
    QZNeeds needs;
    for (const auto& [device, latest] : devices)
        needs.getOrCreateDeviceNeeds(QZDeviceId(device)).first.Latest = NeedsBits(latest);
    return needs;
}

class QZCatalogNeedsIdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QZCatalogSchema::loadSchema(catalog->pool, false), QZDBError::NoError);
        catalog->getTransactedCaches().init(catalog);
    }

    QZDBError run(const std::string& sql) {
        auto connection = catalog->getDBConnection();
        return connection ? connection->runSeriesOfNonQueries(sql) : connection.error();
    }
    // The rows of Needs as "id:hex(need)" joined by ",".
    std::string rows() {
        auto connection = catalog->getDBConnection();
        QZSQLBlindTrustQueryBuilder builder("SELECT group_concat(Id||':'||hex(Need), ',') FROM (SELECT * FROM Needs "
                                            "ORDER BY Id)");
        std::shared_ptr<QZDBResult> result;
        return connection->queryRow(builder, result, false) == QZDBError::NoError ? result->fetchString(0) : "error";
    }
    static std::string hexOf(const QZNeeds& needs) {
        QZBJsonRWBase<QZBJsonVectorBuffer<128>> writer;
        needs.serializeToBJson(writer);
        std::string hex;
        for (uint8_t byte : writer.bytes()) {
            static const char digits[] = "0123456789ABCDEF";
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
        return hex;
    }

    std::shared_ptr<NeedsCatalog> catalog = std::make_shared<NeedsCatalog>();
};

TEST_F(QZCatalogNeedsIdsTest, EqualRecordsShareOneIdAndOneRow) {
    const QZNeeds a = needsOf({{3, 0x01}, {7, 0x02}});
    const QZNeeds b = needsOf({{3, 0x01}, {7, 0x06}}); // differs in one device's packed needs only
    EXPECT_EQ(catalog->getIdForNeeds(a), 0u) << "nothing is assigned by the look-up";

    auto first = catalog->assignIdForNeeds(a);
    ASSERT_TRUE(first);
    EXPECT_GT(*first, 0u);
    EXPECT_EQ(catalog->assignIdForNeeds(a), first);
    QZBJsonRWBase<QZBJsonVectorBuffer<128>> writer;
    a.serializeToBJson(writer);
    EXPECT_EQ(catalog->getIdForNeeds(writer), first) << "the key bytes name the same record";
    EXPECT_EQ(catalog->getIdForNeeds(a), *first);

    auto second = catalog->assignIdForNeeds(b);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    EXPECT_EQ(catalog->getNeedsForId(*first), a);
    EXPECT_EQ(catalog->getNeedsForId(*second), b);
    EXPECT_EQ(rows(), std::to_string(*first) + ":" + hexOf(a) + "," + std::to_string(*second) + ":" + hexOf(b));
}

TEST_F(QZCatalogNeedsIdsTest, TheEmptyRecordIsIdZeroAndNeverStored) {
    EXPECT_EQ(catalog->assignIdForNeeds(QZNeeds()), 0u);
    EXPECT_EQ(catalog->getIdForNeeds(QZNeeds()), 0u);
    QZTest::LogCapture capture;
    EXPECT_TRUE(catalog->getNeedsForId(0).empty());
    EXPECT_FALSE(catalog->takeNeedsRepairRequest());
    EXPECT_TRUE(capture.lines(TextLevel::Error).empty());
    EXPECT_EQ(rows(), "");
}

TEST_F(QZCatalogNeedsIdsTest, AnUnknownIdGivesTheEmptyRecordAndAsksForRepair) {
    QZTest::LogCapture capture;
    EXPECT_TRUE(catalog->getNeedsForId(41).empty());
    EXPECT_EQ(capture.lines(TextLevel::Error), std::vector<std::string>{"InvalidNeedsId - needsId: 41"});
    EXPECT_TRUE(catalog->takeNeedsRepairRequest());
    EXPECT_FALSE(catalog->takeNeedsRepairRequest()) << "taking the request clears it";
}

TEST_F(QZCatalogNeedsIdsTest, InsideATransactionTheRowWaitsForTheCommit) {
    const QZNeeds a = needsOf({{2, 0x10}});
    const QZNeeds b = needsOf({{2, 0x20}});
    uint32_t id = 0;
    {
        QZDBTransactionScope scope(catalog.get(), true);
        auto assigned = catalog->assignIdForNeeds(a);
        ASSERT_TRUE(assigned);
        id = *assigned;
        EXPECT_EQ(catalog->assignIdForNeeds(a), assigned);
        EXPECT_EQ(rows(), "") << "no row before the commit";
        EXPECT_EQ(catalog->getNeedsForId(id), a) << "but the record is known inside the transaction";
        ASSERT_EQ(scope.complete(), QZDBError::NoError);
    }
    EXPECT_EQ(rows(), std::to_string(id) + ":" + hexOf(a));
    EXPECT_EQ(catalog->getNeedsForId(id), a);

    // A rolled-back assignment leaves neither a row nor a record, and its id is not handed out again.
    uint32_t dropped = 0;
    {
        QZDBTransactionScope scope(catalog.get(), true);
        dropped = catalog->assignIdForNeeds(b).value_or(0);
        EXPECT_GT(dropped, id);
    }
    EXPECT_EQ(rows(), std::to_string(id) + ":" + hexOf(a));
    EXPECT_EQ(catalog->getIdForNeeds(b), 0u);
    auto again = catalog->assignIdForNeeds(b);
    ASSERT_TRUE(again);
    EXPECT_GT(*again, dropped);
}

TEST_F(QZCatalogNeedsIdsTest, AFailedRowWriteIsAnErrorNotIdZero) {
    ASSERT_EQ(run("CREATE TRIGGER RefuseNeeds BEFORE INSERT ON Needs BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
              QZDBError::NoError);
    const QZNeeds a = needsOf({{4, 0x01}});
    auto outside = catalog->assignIdForNeeds(a);
    ASSERT_FALSE(outside);
    EXPECT_NE(outside.error(), QZDBError::NoError);
    EXPECT_EQ(catalog->getIdForNeeds(a), 0u) << "no id is kept for a record without its row";

    // Inside a transaction the failed write fails the commit, which takes the id back.
    {
        QZDBTransactionScope scope(catalog.get(), true);
        ASSERT_TRUE(catalog->assignIdForNeeds(a));
        EXPECT_NE(scope.complete(), QZDBError::NoError);
    }
    EXPECT_EQ(catalog->getIdForNeeds(a), 0u);

    ASSERT_EQ(run("DROP TRIGGER RefuseNeeds"), QZDBError::NoError);
    auto written = catalog->assignIdForNeeds(a);
    ASSERT_TRUE(written);
    EXPECT_EQ(rows(), std::to_string(*written) + ":" + hexOf(a));
}

TEST_F(QZCatalogNeedsIdsTest, WithoutAConnectionNoIdIsHandedOut) {
    catalog->noConnection = true;
    auto id = catalog->assignIdForNeeds(needsOf({{1, 1}}));
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error(), QZDBError::DBCannotOpen);
    catalog->noConnection = false;
    EXPECT_EQ(catalog->getIdForNeeds(needsOf({{1, 1}})), 0u);
}

TEST_F(QZCatalogNeedsIdsTest, FilteredIdsAscendAndSeeTheOpenTransaction) {
    std::vector<uint32_t> ids;
    for (uint8_t bits : {0x01, 0x02, 0x04, 0x08})
        ids.push_back(catalog->assignIdForNeeds(needsOf({{9, bits}})).value_or(0));
    auto everything = [](const QZNeeds&, uint32_t) { return true; };
    auto nothing = [](const QZNeeds&, uint32_t) { return false; };
    EXPECT_TRUE(catalog->getFilteredNeedsIds(nothing).empty());
    vector_set<uint32_t> all = catalog->getFilteredNeedsIds(everything);
    EXPECT_EQ(std::vector<uint32_t>(all.begin(), all.end()), ids);

    QZDBTransactionScope scope(catalog.get(), true);
    const uint32_t pending = catalog->assignIdForNeeds(needsOf({{9, 0x10}})).value_or(0);
    vector_set<uint32_t> large = catalog->getFilteredNeedsIds([](const QZNeeds& needs, uint32_t) {
        return needs.getDeviceNeedsOrEmpty(QZDeviceId(9)).Latest.value() >= 0x04;
    });
    EXPECT_EQ(std::vector<uint32_t>(large.begin(), large.end()), (std::vector<uint32_t>{ids[2], ids[3], pending}));
    ASSERT_EQ(scope.complete(), QZDBError::NoError);
}

TEST_F(QZCatalogNeedsIdsTest, ThreadsPresentingOneRecordGetOneIdAndOneRow) {
    const QZNeeds a = needsOf({{6, 0x03}});
    std::vector<uint32_t> ids(4, 0);
    std::vector<std::thread> threads;
    for (uint32_t& id : ids)
        threads.emplace_back([&] { id = catalog->assignIdForNeeds(a).value_or(0); });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_GT(ids[0], 0u);
    EXPECT_EQ(ids, std::vector<uint32_t>(4, ids[0]));
    EXPECT_EQ(rows(), std::to_string(ids[0]) + ":" + hexOf(a));
}

} // namespace
