// Result rows: stepping and the typed fetchers' missing and NULL values.
#include "QZDBTestDatabase.h"
#include "QZSQLINSERTQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class QZDBResultTest : public ::testing::Test {
protected:
    std::shared_ptr<QZDBResult> row(const std::string& sql) {
        QZSQLBlindTrustQueryBuilder builder(sql);
        std::shared_ptr<QZDBResult> result;
        EXPECT_EQ(db.connection.queryRow(builder, result, true), QZDBError::NoError) << sql;
        return result;
    }
    QZTest::TestDatabase db;
};

TEST_F(QZDBResultTest, NoRows) {
    QZSQLBlindTrustQueryBuilder builder("SELECT 1 WHERE 0");
    std::shared_ptr<QZDBResult> result;
    ASSERT_EQ(db.connection.query(builder, result, true), QZDBError::NoError);
    EXPECT_FALSE(result->end());
    EXPECT_EQ(result->fetchNextRow(), QZDBError::NoMoreRows);
    EXPECT_TRUE(result->end());
    QZSQLBlindTrustQueryBuilder again("SELECT 1 WHERE 0");
    ASSERT_EQ(db.connection.query(again, result, true), QZDBError::NoError);
    EXPECT_EQ(result->fetchUntilEmpty(), QZDBError::NoError);
}

TEST_F(QZDBResultTest, MissingAndNullValues) {
    auto r = row("SELECT NULL AS n, 2 AS two, 0 AS zero, x'" + std::string(38, 'a') + "' AS short, x'" +
                 std::string(40, 'b') + "' AS hash, x'' AS empty, 1 AS one");
    EXPECT_EQ(r->getColumnId("absent"), -1);
    EXPECT_EQ(uint32_t(r->fetchDeviceId("n")), 0u);
    EXPECT_EQ(uint32_t(r->fetchDeviceId("absent")), 0xFFFFu);
    EXPECT_TRUE(r->fetchDateTime("n").empty());
    EXPECT_TRUE(r->fetchDateTime("absent").empty());
    EXPECT_EQ(r->fetchDateTime(-1).time, 0);
    EXPECT_EQ(r->fetchDateTime("zero").time, 0);
    EXPECT_EQ(r->fetchDateTime("zero").localTZA, INT_MIN);
    EXPECT_EQ(r->fetchFakeDateTime("zero").localTZA, 0);
    EXPECT_FALSE(r->fetchBool("two"));
    EXPECT_TRUE(r->fetchBool("one"));
    EXPECT_TRUE(r->fetchHash("short").empty());
    EXPECT_TRUE(r->fetchHash("empty").empty());
    EXPECT_FALSE(r->fetchHash("hash").empty());
    EXPECT_EQ(r->fetchHash("hash").data()[0], 0xbb);
    EXPECT_EQ(r->fetchString("n"), "");
    EXPECT_EQ(r->fetchString("two"), "2");
    EXPECT_EQ(r->fetchInt(99), 0);
    EXPECT_EQ(r->fetchBLOB("n").first, nullptr);
    EXPECT_TRUE(r->fetchTRev("hash").empty());
    EXPECT_TRUE(r->fetchJson(0).isNull());
}

TEST_F(QZDBResultTest, PrefixedColumnNamesFindTheLastColumn) {
    ASSERT_EQ(db.run("CREATE TABLE a(x)"), QZDBError::NoError);
    ASSERT_EQ(db.run("CREATE TABLE b(x)"), QZDBError::NoError);
    ASSERT_EQ(db.run("INSERT INTO a VALUES (1)"), QZDBError::NoError);
    ASSERT_EQ(db.run("INSERT INTO b VALUES (2)"), QZDBError::NoError);
    auto r = row("SELECT a.x AS \"a.x\", b.x AS \"b.x\" FROM a, b");
    EXPECT_EQ(r->fetchInt("x"), 2);
    EXPECT_EQ(r->fetchInt("a.x"), 1);
}

TEST_F(QZDBResultTest, BoundValuesReadBackTyped) {
    ASSERT_EQ(db.run("CREATE TABLE t(i, u, big, d, h, s, b)"), QZDBError::NoError);
    uint8_t bytes[20] = {1, 2, 3};
    QZSQLINSERTQueryBuilder insert("t", false, false);
    insert.addColumn("i", insert.bind(-7));
    insert.addColumn("u", insert.bind(0xFFFFFFFFu));
    insert.addColumn("big", insert.bind(1LL << 40));
    insert.addColumn("d", insert.bind(2.25));
    insert.addColumn("h", insert.bind(QZHash(bytes)));
    insert.addColumn("s", insert.bind(std::string("it's")));
    insert.addColumn("b", insert.bind(QZHash()));
    ASSERT_EQ(db.connection.nonQuery(insert, true), QZDBError::NoError);
    auto r = row("SELECT * FROM t");
    EXPECT_EQ(r->fetchInt("i"), -7);
    EXPECT_EQ(r->fetchUInt("u"), 0xFFFFFFFFu);
    EXPECT_EQ(r->fetchInt64("big"), 1LL << 40);
    EXPECT_EQ(r->fetchDouble("d"), 2.25);
    EXPECT_EQ(r->fetchHash("h"), QZHash(bytes));
    EXPECT_EQ(r->fetchString("s"), "it's");
    EXPECT_EQ(db.scalar("SELECT typeof(b) || length(b) FROM t"), "blob0");
    EXPECT_EQ(r->fetchT<long long>(r->getColumnId("big")), 1LL << 40);
    EXPECT_EQ(r->fetchT<QZBlob>(r->getColumnId("h")).size(), 20u);
}

} // namespace
