// Set-valued tables: bound collections read as tables, inline and table forms selecting the same rows.
#include "QZDBTestDatabase.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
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

// Reads a bound collection directly through its table: the rows of `select` (one column, as text; NULL as
// "NULL", blobs as hex) joined by ",", "<none>" without rows; `where` and `tail` are appended when not empty.
class CollectionTableRead : public StdCollectionVirtualTableWrapperTest {
protected:
    template <class C>
    std::string read(const C& collection, const std::string& where = "", const std::string& select = "value",
                     const std::string& tail = "") {
        const char* table = QZSQLCollectionTable<C>::name;
        QZSQLSELECTQueryBuilder builder("ifnull(group_concat(CASE WHEN typeof(v)='blob' THEN 'x'||hex(v) WHEN v IS "
                                        "NULL THEN 'NULL' ELSE v END, ','), "
                                        "'<none>')",
                                        "(SELECT " + select + " AS v FROM " + std::string(table) + "(?1)" +
                                            (where.empty() ? "" : " WHERE " + where) + tail + ")",
                                        false, false);
        builder.bindVariant(QZSQLVariant::pointer(&collection, table));
        std::shared_ptr<QZDBResult> result;
        if (db.connection.queryRow(builder, result, false) != QZDBError::NoError)
            return "error";
        return result->fetchString(0);
    }
};

TEST_F(CollectionTableRead, EveryModuleIsRegistered) {
    const char* names[] = {
        "StdSetKindCode",         "StdSetQZDeviceIdTable", "StdSetTRevTable",          "VectorSetStdStringTable",
        "VectorSetQZStringTable", "VectorSetUint32Table",  "VectorSetHashTable",       "VectorSetInt64Table",
        "VectorSetBoolTable",     "VectorSetDoubleTable",  "VectorSetQZDateTimeTable", "VectorSetQZBlobTable",
        "StdSetStringTable",      "StdSetHashTable",       "StdSetInt32Table",         "StdSetUint32Table"};
    for (const char* name : names)
        EXPECT_EQ(db.scalar("SELECT count(*) FROM pragma_module_list WHERE name='" + std::string(name) + "'"), "1")
            << name;
    // Read-only and eponymous: no table of the module can be made.
    EXPECT_NE(db.run("CREATE VIRTUAL TABLE x USING StdSetHashTable"), QZDBError::NoError);
    EXPECT_NE(db.run("INSERT INTO StdSetInt32Table(value) VALUES (1)"), QZDBError::NoError);
}

TEST_F(CollectionTableRead, ValuesComeOutInAscendingOrderInTheirSqlForm) {
    EXPECT_EQ(read(std::set<unsigned char>{200, 3, 255}), "3,200,255");
    EXPECT_EQ(read(std::set<QZDeviceId>{QZDeviceId(0xFFFFFFFFu), QZDeviceId(2)}), "2,4294967295");
    EXPECT_EQ(read(std::set<int>{-5, 7, -2147483647 - 1}), "-2147483648,-5,7");
    EXPECT_EQ(read(std::set<unsigned int>{0xFFFFFFFFu, 1}), "1,4294967295");
    vector_set<long long> int64s;
    int64s.emplace(9000000000LL);
    EXPECT_EQ(read(int64s), "9000000000");
    EXPECT_EQ(read(std::set<std::string>{"b", "a", "it's"}), "a,b,it's");
    vector_set<std::string> strings;
    for (const char* text : {"pear", "apple", "", "fig"})
        strings.emplace(text);
    EXPECT_EQ(read(strings), ",apple,fig,pear");
    vector_set<QZString> displays;
    displays.emplace(std::string("Zeta"));
    displays.emplace(std::string("Alpha"));
    EXPECT_EQ(read(displays), "Alpha,Zeta");
    vector_set<double> doubles;
    doubles.emplace(2.5);
    doubles.emplace(-1.25);
    EXPECT_EQ(read(doubles), "-1.25,2.5");
    vector_set<QZDateTime> times;
    times.emplace(QZDateTime::fromUnixEpochMS(1000, 0));
    EXPECT_EQ(read(times), "1000");
    vector_set<QZBlob> blobs;
    const unsigned char bytes[] = {0xAB, 0x01};
    blobs.emplace(bytes, sizeof bytes);
    EXPECT_EQ(read(blobs), "xAB01");
    EXPECT_EQ(read(vector_set<QZHash>{}), "<none>");
}

TEST_F(CollectionTableRead, BooleanSetsReadAsBits) {
    vector_set<bool> bits;
    EXPECT_EQ(read(bits), "<none>");
    bits.emplace(true);
    EXPECT_EQ(read(bits), "1");
    bits.emplace(false);
    EXPECT_EQ(read(bits), "0,1");
    EXPECT_EQ(read(bits, "value=5"), "1");
    EXPECT_EQ(read(bits, "value=0"), "0");
}

TEST_F(CollectionTableRead, EmptyHashIsAZeroLengthBlob) {
    std::set<QZHash> hashes{QZHash()};
    EXPECT_EQ(read(hashes, "", "typeof(value)||length(value)"), "blob0");
    vector_set<QZHash> vectorHashes;
    vectorHashes.emplace(QZHash());
    EXPECT_EQ(read(vectorHashes, "", "typeof(value)||length(value)"), "blob0");
}

TEST_F(CollectionTableRead, ValueLookupsReadTheConstraintAsTheElementType) {
    std::set<unsigned int> stdUint32{0xFFFFFFFFu, 7};
    vector_set<unsigned int> uint32s;
    uint32s.emplace(0xFFFFFFFFu);
    uint32s.emplace(7u);
    std::set<QZDeviceId> devices{QZDeviceId(0xFFFFFFFFu), QZDeviceId(7)};
    std::set<unsigned char> kinds{2, 255};
    std::set<int> ints{-1, 7};
    vector_set<QZDateTime> times;
    times.emplace(QZDateTime::fromUnixEpochMS(1000, 0));
    struct Case {
        std::string where;
        std::string expected;
    };
    // Unsigned 32-bit elements match on the low 32 bits, so both spellings of 0xFFFFFFFF find them.
    for (const Case& c : {Case{"value=4294967295", "4294967295"}, Case{"value=-1", "4294967295"},
                          Case{"value=8", "<none>"}, Case{"value IS NULL", "<none>"}}) {
        EXPECT_EQ(read(stdUint32, c.where), c.expected) << c.where;
        EXPECT_EQ(read(uint32s, c.where), c.expected) << c.where;
        EXPECT_EQ(read(devices, c.where), c.expected) << c.where;
    }
    EXPECT_EQ(read(kinds, "value=511"), "255");
    EXPECT_EQ(read(kinds, "value=3"), "<none>");
    EXPECT_EQ(read(ints, "value=-1"), "-1");
    EXPECT_EQ(read(ints, "value=4294967295"), "-1"); // 32-bit integer, as the element type reads it
    EXPECT_EQ(read(times, "value=1000"), "1000");
    EXPECT_EQ(read(times, "value=999"), "<none>");
    // A lookup gives at most one row, also when the same value is asked twice.
    EXPECT_EQ(read(ints, "value=7 AND value=7"), "7");
    EXPECT_EQ(read(ints, "value=7 AND value=-1"), "<none>");
}

TEST_F(CollectionTableRead, StampsAndHashesMatchOnlyAtTheirExactLength) {
    uint8_t bytes[QZTRev::kSize] = {};
    bytes[0] = 0x11;
    bytes[32] = 2;
    std::set<QZTRev> stamps{QZTRev(bytes)};
    const std::string stamp = "11" + std::string(62, '0') + "02";
    struct Case {
        std::string blob;
        bool found;
    };
    for (const Case& c : {Case{stamp, true}, Case{stamp.substr(0, 64), false}, Case{stamp + "00", false}})
        EXPECT_EQ(read(stamps, "value=x'" + c.blob + "'", "length(value)"), c.found ? "33" : "<none>") << c.blob;
    std::set<QZHash> hashes{QZHash::fromHashString("11" + std::string(38, '0'), false)};
    EXPECT_EQ(read(hashes, "value=x'11" + std::string(36, '0') + "'"), "<none>");
    EXPECT_EQ(read(hashes, "value='11" + std::string(38, '0') + "'"), "<none>");
}

TEST_F(CollectionTableRead, OneAscendingOrderByNeedsNoSortStep) {
    std::set<int> ints{3, 1, 2};
    EXPECT_EQ(read(ints, "", "value", " ORDER BY value"), "1,2,3");
    EXPECT_EQ(read(ints, "", "value", " ORDER BY value DESC"), "3,2,1");
    std::shared_ptr<QZDBResult> result;
    QZSQLBlindTrustQueryBuilder explain("EXPLAIN QUERY PLAN SELECT value FROM StdSetInt32Table(?1) ORDER BY value");
    explain.bindVariant(QZSQLVariant::pointer(&ints, "StdSetInt32Table"));
    ASSERT_EQ(db.connection.query(explain, result, false), QZDBError::NoError);
    std::string details;
    while (result->fetchNextRow() == QZDBError::NoError)
        details += result->fetchString(3) + "|";
    EXPECT_EQ(details.find("TEMP B-TREE"), std::string::npos) << details;
}

TEST_F(CollectionTableRead, WithoutACollectionArgumentTheScanIsEmpty) {
    EXPECT_EQ(db.scalar("SELECT count(*) FROM StdSetInt32Table"), "0");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM StdSetInt32Table WHERE value=1"), "0");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM StdSetInt32Table(NULL)"), "0");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM StdSetInt32Table(5) WHERE value=5"), "0");
    // Reading the hidden argument column gives NULL.
    std::set<int> ints{4};
    EXPECT_EQ(read(ints, "", "collection"), "NULL");
}

TEST_F(CollectionTableRead, NotInWithAnEmptyCollectionPassesEveryRow) {
    for (int limit : {0, 100}) {
        EXPECT_EQ(select(false, vector_set<std::string>{}, limit).size(), 200u) << limit;
        EXPECT_TRUE(select(true, vector_set<std::string>{}, limit).empty()) << limit;
    }
}

TEST_F(StdCollectionVirtualTableWrapperTest, StringSetsBindInBothForms) {
    ASSERT_EQ(db.run("CREATE TABLE s(v)"), QZDBError::NoError);
    ASSERT_EQ(db.run("INSERT INTO s VALUES ('a'), ('b'), ('c'), ('d'), ('e'), ('f'), ('g')"), QZDBError::NoError);
    vector_set<std::string> values;
    for (const char* text : {"g", "a", "c", "x", "e", "zz", "b"})
        values.emplace(text);
    for (int limit : {100, 0}) {
        QZSQLSELECTQueryBuilder builder("group_concat(v)", "(SELECT v FROM s ORDER BY v)", false, false);
        builder.maxDirectInListSize = limit;
        builder.addWhereAND(builder.bindCollection("v", true, values));
        std::shared_ptr<QZDBResult> result;
        ASSERT_EQ(db.connection.queryRow(builder, result, false), QZDBError::NoError);
        EXPECT_EQ(result->fetchString(0), "a,b,c,e,g") << limit;
    }
}

} // namespace
