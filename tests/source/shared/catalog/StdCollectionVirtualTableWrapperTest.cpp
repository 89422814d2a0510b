// Set-valued tables: bound collections read as tables, inline and table forms selecting the same rows.
#include "QZDBTestDatabase.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class StdCollectionVirtualTableWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(db.run("CREATE TABLE t(Id INTEGER PRIMARY KEY, Hash BLOB)"), QZDBError::NoError);
        ASSERT_EQ(db.run("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM n WHERE x<200) "
                         "INSERT INTO t SELECT x, zeroblob(20) FROM n"),
                  QZDBError::NoError);
    }
    // The ids the condition on Id selects, ascending.
    template <class C> std::vector<int> select(bool in, const C& values, int limit, QZDBError* error = nullptr) {
        QZSQLSELECTQueryBuilder builder("Id", "t", false, false);
        builder.maxDirectInListSize = limit;
        builder.addWhereAND(builder.bindCollection("Id", in, values));
        builder.addOrdering("Id", true);
        std::shared_ptr<QZDBResult> result;
        std::vector<int> ids;
        QZDBError status = db.connection.query(builder, result, true);
        if (error)
            *error = status;
        if (status != QZDBError::NoError)
            return ids;
        while (result->fetchNextRow() == QZDBError::NoError)
            ids.push_back(result->fetchInt(0));
        return ids;
    }
    QZTest::TestDatabase db;
};

TEST_F(StdCollectionVirtualTableWrapperTest, InlineAndTableFormsSelectTheSameRows) {
    struct Case {
        const char* name;
        std::set<int> values;
    };
    const Case cases[] = {
        {"empty", {}}, {"one", {7}}, {"five", {1, 2, 3, 500, 200}}, {"six", {2, 4, 6, 8, 10, 999}}, {"many", {}},
    };
    for (const Case& c : cases) {
        std::set<int> values = c.values;
        if (std::string(c.name) == "many")
            for (int i = 0; i < 150; i += 3)
                values.insert(i);
        for (bool in : {true, false}) {
            std::vector<int> inline_ = select(in, values, 100000);
            std::vector<int> table = select(in, values, 0);
            EXPECT_EQ(inline_, table) << c.name << (in ? " in" : " not in");
            std::vector<int> expected;
            for (int id = 1; id <= 200; ++id)
                if ((values.count(id) != 0) == in)
                    expected.push_back(id);
            EXPECT_EQ(table, expected) << c.name << (in ? " in" : " not in");
        }
    }
}

TEST_F(StdCollectionVirtualTableWrapperTest, EveryContainerReadsBack) {
    vector_set<long long> int64s;
    vector_set<unsigned int> uint32s;
    std::set<unsigned int> stdUint32s;
    std::set<QZDeviceId> devices;
    for (int i = 1; i <= 10; ++i) {
        int64s.emplace(i);
        uint32s.emplace(i);
        stdUint32s.insert(i);
        devices.insert(QZDeviceId(i));
    }
    EXPECT_EQ(select(true, int64s, 5).size(), 10u);
    EXPECT_EQ(select(true, uint32s, 5).size(), 10u);
    EXPECT_EQ(select(true, stdUint32s, 5).size(), 10u);
    EXPECT_EQ(select(true, devices, 5).size(), 10u);
}

TEST_F(StdCollectionVirtualTableWrapperTest, LargeUnsignedValuesMatchInBothForms) {
    ASSERT_EQ(db.run("CREATE TABLE u(v)"), QZDBError::NoError);
    ASSERT_EQ(db.run("INSERT INTO u VALUES (4294967295), (-1), (5)"), QZDBError::NoError);
    std::set<unsigned int> values{0xFFFFFFFFu, 1, 2, 3, 4, 5};
    for (int limit : {100, 0}) {
        QZSQLSELECTQueryBuilder builder("group_concat(v)", "u", false, false);
        builder.maxDirectInListSize = limit;
        builder.addWhereAND(builder.bindCollection("v", true, values));
        std::shared_ptr<QZDBResult> result;
        ASSERT_EQ(db.connection.queryRow(builder, result, false), QZDBError::NoError);
        EXPECT_EQ(result->fetchString(0), "4294967295,5") << limit;
    }
}

TEST_F(StdCollectionVirtualTableWrapperTest, HashTablesMatchOnlyWholeHashes) {
    std::set<QZHash> hashes;
    for (uint8_t i = 1; i <= 8; ++i) {
        uint8_t bytes[20] = {i};
        hashes.insert(QZHash(bytes));
    }
    hashes.insert(QZHash());
    QZSQLSELECTQueryBuilder builder("COUNT(*)", "StdSetHashTable(" + std::string("?1") + ")", false, false);
    builder.bindVariant(QZSQLVariant::pointer(&hashes, "StdSetHashTable"));
    std::shared_ptr<QZDBResult> result;
    ASSERT_EQ(db.connection.queryRow(builder, result, true), QZDBError::NoError);
    EXPECT_EQ(result->fetchInt(0), 9);
    result.reset();

    struct Case {
        std::string blob;
        int expected;
    };
    const Case cases[] = {
        {"x'03" + std::string(38, '0') + "'", 1},
        {"x'03" + std::string(36, '0') + "'", 0},
        {"x'03" + std::string(40, '0') + "'", 0},
        {"x'ff" + std::string(38, '0') + "'", 0},
    };
    for (const Case& c : cases) {
        QZSQLSELECTQueryBuilder lookup("COUNT(*)", "StdSetHashTable(?1)", false, false);
        lookup.bindVariant(QZSQLVariant::pointer(&hashes, "StdSetHashTable"));
        lookup.addWhereAND("value=" + c.blob);
        ASSERT_EQ(db.connection.queryRow(lookup, result, false), QZDBError::NoError);
        EXPECT_EQ(result->fetchInt(0), c.expected) << c.blob;
        result.reset();
    }
}

TEST_F(StdCollectionVirtualTableWrapperTest, AWrongPointerTypeGivesNoRows) {
    std::set<int> values{1, 2, 3, 4, 5, 6};
    QZSQLSELECTQueryBuilder builder("COUNT(*)", "StdSetHashTable(?1)", false, false);
    builder.bindVariant(QZSQLVariant::pointer(&values, "StdSetInt32Table"));
    std::shared_ptr<QZDBResult> result;
    ASSERT_EQ(db.connection.queryRow(builder, result, true), QZDBError::NoError);
    EXPECT_EQ(result->fetchInt(0), 0);
}

TEST_F(StdCollectionVirtualTableWrapperTest, PastTheVariableLimitTheStatementIsRefused) {
    std::set<int> values;
    for (int i = 0; i < 40000; ++i)
        values.insert(i);
    QZDBError error = QZDBError::NoError;
    EXPECT_TRUE(select(true, values, 100000, &error).empty());
    EXPECT_EQ(error, QZDBError::InvalidQuery);
    // The table form takes any size with one placeholder.
    EXPECT_EQ(select(true, values, 5).size(), 200u);
}

} // namespace
