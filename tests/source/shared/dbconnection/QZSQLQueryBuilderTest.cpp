// Statement builders: golden texts, placeholders, IN conditions and literal forms.
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZSQLDELETEQueryBuilder.h"
#include "QZSQLINSERTQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZSQLUPDATEQueryBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

struct SelectCase {
    const char* name;
    const char* columns;
    std::function<void(QZSQLSELECTQueryBuilder&)> build;
    const char* expected;
};

TEST(QZSQLSELECTQueryBuilderTest, GoldenTexts) {
    const SelectCase cases[] = {
        {"plain", "OBJ.Id AS Id", [](auto&) {}, "SELECT OBJ.Id AS Id FROM Media AS OBJ"},
        {"and chain", "OBJ.Id AS Id",
         [](auto& b) {
             b.addWhereAND("a");
             b.addWhereAND("b");
         },
         "SELECT OBJ.Id AS Id FROM Media AS OBJ WHERE a AND b"},
        {"or-last only", "OBJ.Id", [](auto& b) { b.addWhereORLast("x"); }, "SELECT OBJ.Id FROM Media AS OBJ WHERE x"},
        {"and then or-last", "OBJ.Id",
         [](auto& b) {
             b.addWhereAND("a");
             b.addWhereOR("b");
             b.addWhereORLast("x");
             b.addWhereORLast("y");
         },
         "SELECT OBJ.Id FROM Media AS OBJ WHERE a OR b OR x OR y"},
        {"join group having order limit", "OBJ.Id",
         [](auto& b) {
             b.addHavingAND("COUNT(*)>1");
             b.addJoin("JOIN Resource R ON R.Id=OBJ.Id");
             b.addGroupBy("OBJ.Id");
             b.addGroupBy("R.Kind");
             b.addOrdering("OBJ.Date", true);
             b.addOrdering("OBJ.Id", false);
             b.setRowLimit(10);
         },
         "SELECT OBJ.Id FROM Media AS OBJ JOIN Resource R ON R.Id=OBJ.Id GROUP BY OBJ.Id,R.Kind HAVING COUNT(*)>1 "
         "ORDER BY OBJ.Date,OBJ.Id DESC LIMIT 10"},
        {"count only", "OBJ.Id AS Id",
         [](auto& b) {
             b.addWhereAND("a");
             b.addWhereAND("b");
             b.addOrdering("OBJ.Id", true);
             b.setRowLimit(10);
             b.setCountOnly(true, "");
         },
         "SELECT COUNT(*) FROM (SELECT OBJ.Id AS Id FROM Media AS OBJ WHERE a AND b LIMIT 10)"},
        {"count distinct", "OBJ.Id", [](auto& b) { b.setCountOnly(true, "OBJ.Id"); },
         "SELECT COUNT(DISTINCT OBJ.Id) FROM (SELECT OBJ.Id FROM Media AS OBJ)"},
        {"indexed by survives a new column", "OBJ.Id",
         [](auto& b) {
             b.addIndexedBy("");
             b.addIndexedBy("MediaDate");
             b.addSelectColumn("OBJ.Date");
         },
         "SELECT OBJ.Id, OBJ.Date FROM Media AS OBJ indexed by MediaDate"},
        {"existing pieces are not added again", "OBJ.Id AS Id,OBJ.Kind",
         [](auto& b) {
             b.addSelectColumn("Id");
             b.addSelectColumn("OBJ.Kind");
             b.addSelectColumn("obj.kind");
             b.addSelectColumn("OBJ.Id AS Id");
         },
         "SELECT OBJ.Id AS Id,OBJ.Kind, obj.kind, OBJ.Id AS Id FROM Media AS OBJ"},
    };
    for (const SelectCase& c : cases) {
        QZSQLSELECTQueryBuilder builder(c.columns, "Media AS OBJ", false, false);
        c.build(builder);
        EXPECT_EQ(builder.buildQuery(), c.expected) << c.name;
        EXPECT_EQ(builder.getDebugQuery(), c.expected) << c.name << " (rebuilt)";
    }
}

TEST(QZSQLSELECTQueryBuilderTest, OrderColumnsJoinTheSelectListAndWholeRowsAreDecidedOnce) {
    QZSQLSELECTQueryBuilder ordered("OBJ.Id", "Media AS OBJ", false, true);
    ordered.addOrdering("OBJ.StarRating", false);
    ordered.addOrdering("OBJ.Date", true);
    EXPECT_EQ(ordered.buildQuery(),
              "SELECT OBJ.Id, OBJ.StarRating, OBJ.Date FROM Media AS OBJ ORDER BY OBJ.StarRating DESC,OBJ.Date");
    EXPECT_EQ(ordered.getDebugQueryStart(), "SELECT OBJ.Id, OBJ.StarRating, OBJ.Date FROM Media AS OBJ ");

    EXPECT_TRUE(QZSQLSELECTQueryBuilder("*", "T", false, false).selectsWholeRows);
    EXPECT_TRUE(QZSQLSELECTQueryBuilder("OBJ.*, Resource.TrevVer", "T", false, false).selectsWholeRows);
    QZSQLSELECTQueryBuilder partial("OBJ.Id", "T", false, false);
    partial.addSelectColumn("OBJ.*");
    EXPECT_FALSE(partial.selectsWholeRows);
}

TEST(QZSQLSELECTQueryBuilderTest, DestructActionsRunInOrder) {
    std::string order;
    {
        QZSQLSELECTQueryBuilder builder("*", "T", false, false);
        builder.addDestructAction([&] { order += "a"; });
        builder.addDestructAction({});
        builder.addDestructAction([&] { order += "b"; });
    }
    EXPECT_EQ(order, "ab");
}

TEST(QZSQLQueryBuilderTest, WriteBuildersProduceTheirTextOnce) {
    QZSQLINSERTQueryBuilder insert("Media", false, false);
    insert.addColumn("Id", insert.bind(7));
    insert.addColumn("Name", insert.bind(std::string("x")));
    EXPECT_EQ(insert.buildQuery(), "INSERT INTO Media(Id,Name) VALUES (?1,?2)");
    EXPECT_EQ(insert.buildQuery(), "");

    QZSQLINSERTQueryBuilder replace("Media", true, false);
    replace.addColumn("Id", "?1");
    EXPECT_EQ(replace.buildQuery(), "INSERT OR REPLACE INTO Media(Id) VALUES (?1)");

    QZSQLUPDATEQueryBuilder update("Media", false);
    update.addColumn("a", update.bind(1));
    update.addColumn("b", update.bind(2));
    update.addWhereAND("c=" + update.bind(3));
    update.addWhereAND("d=1");
    EXPECT_EQ(update.buildQuery(), "UPDATE Media SET a=?1,b=?2 WHERE c=?3 AND d=1");
    EXPECT_EQ(update.buildQuery(), "");

    QZSQLUPDATEQueryBuilder updateAll("Media", false);
    updateAll.addColumn("a", "1");
    EXPECT_EQ(updateAll.buildQuery(), "UPDATE Media SET a=1");

    QZSQLDELETEQueryBuilder erase("Media", false);
    erase.addWhereAND("c=?1");
    EXPECT_EQ(erase.buildQuery(), "DELETE FROM Media WHERE c=?1");

    QZSQLBlindTrustQueryBuilder blind("PRAGMA x");
    EXPECT_EQ(blind.buildQuery(), "PRAGMA x");
    EXPECT_EQ(blind.buildQuery(), "PRAGMA x");
    EXPECT_EQ(blind.getDebugQuery(), "");
}

TEST(QZSQLQueryBuilderTest, BindStoresEachTypeAsItsKind) {
    using Kind = QZSQLVariant::Kind;
    QZSQLBlindTrustQueryBuilder b("");
    b.bind(0x7FFFFFFEu);
    b.bind(0x7FFFFFFFu);
    b.bind(true);
    b.bind(static_cast<short>(-3));
    b.bind(5LL);
    b.bind(0.5f);
    b.bind(QZDateTime::fromUnixEpochMS(1000, 3600000));
    b.bind(QZDateTime::fromUnixEpochMS(1000, 0));
    b.bind(QZString("text"));
    ASSERT_EQ(b.bindings.size(), 9u);
    EXPECT_EQ(b.bindings[0].kind(), Kind::Int32);
    EXPECT_EQ(b.bindings[0].get<int32_t>(), 0x7FFFFFFE);
    EXPECT_EQ(b.bindings[1].kind(), Kind::Int64);
    EXPECT_EQ(b.bindings[1].get<int64_t>(), 0x7FFFFFFFLL);
    EXPECT_EQ(b.bindings[2].get<int32_t>(), 1);
    EXPECT_EQ(b.bindings[3].get<int32_t>(), -3);
    EXPECT_EQ(b.bindings[4].kind(), Kind::Int64);
    EXPECT_EQ(b.bindings[5].get<double>(), 0.5);
    EXPECT_EQ(b.bindings[6].get<int64_t>(), 1000);
    EXPECT_EQ(b.bindings[7].get<int64_t>(), 1000);
    EXPECT_EQ(b.bindings[8].get<std::string>(), "text");
}

TEST(QZSQLQueryBuilderTest, PlaceholdersStopAtTheLimitWithAnError) {
    QZSQLBlindTrustQueryBuilder b("");
    EXPECT_EQ(b.bind(1), "?1");
    for (int i = 2; i < 32767; ++i)
        b.bind(i);
    EXPECT_EQ(b.bind(32767), "?32767");
    EXPECT_EQ(b.bindError(), QZDBError::NoError);
    EXPECT_EQ(b.bind(32768), "NULL");
    EXPECT_EQ(b.bindError(), QZDBError::InvalidQuery);
    EXPECT_EQ(b.bindings.size(), 32767u);
}

struct CollectionCase {
    const char* name;
    std::set<int> values;
    bool in;
    int limit;
    const char* expected;
    bool doNotCache;
};

TEST(QZSQLQueryBuilderTest, BindCollectionConditions) {
    auto range = [](int n) {
        std::set<int> s;
        for (int i = 1; i <= n; ++i)
            s.insert(i);
        return s;
    };
    const CollectionCase cases[] = {
        {"empty in selects nothing", {}, true, 5, "1=0", false},
        {"empty not-in selects everything", {}, false, 5, "1=1", false},
        {"one", {7}, true, 5, "OBJ.Id=?1", false},
        {"one excluded", {7}, false, 5, "OBJ.Id!=?1", false},
        {"three", {3, 1, 2}, true, 5, "OBJ.Id IN (?1,?2,?3)", false},
        {"five inline", range(5), false, 5, "OBJ.Id NOT IN (?1,?2,?3,?4,?5)", false},
        {"six in the table", range(6), true, 5, "OBJ.Id IN (SELECT value FROM StdSetInt32Table(?1))", false},
        {"six excluded in the table", range(6), false, 5, "OBJ.Id NOT IN (SELECT value FROM StdSetInt32Table(?1))",
         false},
        {"eight inline still cached", range(8), true, 20, "OBJ.Id IN (?1,?2,?3,?4,?5,?6,?7,?8)", false},
        {"nine inline not cached", range(9), true, 20, "OBJ.Id IN (?1,?2,?3,?4,?5,?6,?7,?8,?9)", true},
        {"negative limit never uses the table", range(6), true, -1, "OBJ.Id IN (?1,?2,?3,?4,?5,?6)", false},
    };
    for (const CollectionCase& c : cases) {
        QZSQLBlindTrustQueryBuilder b("");
        b.maxDirectInListSize = c.limit;
        EXPECT_EQ(b.bindCollection("OBJ.Id", c.in, c.values), c.expected) << c.name;
        EXPECT_EQ(b.doNotCache, c.doNotCache) << c.name;
    }
}

TEST(QZSQLQueryBuilderTest, TableFormBindsTheCollectionByAddress) {
    std::set<QZHash> hashes;
    for (uint8_t i = 1; i <= 6; ++i) {
        uint8_t bytes[20] = {i};
        hashes.insert(QZHash(bytes));
    }
    QZSQLBlindTrustQueryBuilder b("");
    b.maxDirectInListSize = 5;
    EXPECT_EQ(b.bindCollection("OBJ.UniqueHash", true, hashes),
              "OBJ.UniqueHash IN (SELECT value FROM StdSetHashTable(?1))");
    ASSERT_EQ(b.bindings.size(), 1u);
    ASSERT_EQ(b.bindings[0].kind(), QZSQLVariant::Kind::Pointer);
    EXPECT_EQ(b.bindings[0].get<QZSQLVariant::Pointer>().address, &hashes);
    EXPECT_STREQ(b.bindings[0].get<QZSQLVariant::Pointer>().typeName, "StdSetHashTable");
}

TEST(QZSQLVariantTest, LiteralForms) {
    uint8_t bytes[20] = {0xab, 0x01};
    struct Case {
        QZSQLVariant value;
        std::string expected;
    };
    const Case cases[] = {
        {QZSQLVariant::int32(-5), "-5"},
        {QZSQLVariant::int64(1LL << 40), "1099511627776"},
        {QZSQLVariant::real(0.5), "0.500000"},
        {QZSQLVariant::text("it's"), "'it''s'"},
        {QZSQLVariant::text("''"), "''''''"},
        {QZSQLVariant::blob(QZBlob()), "x''"},
        {QZSQLVariant::blob(QZBlob(std::vector<unsigned char>{0x00, 0xff})), "x'00ff'"},
        {QZSQLVariant::hash(QZHash()), "x''"},
        {QZSQLVariant::hash(QZHash(bytes)), "x'ab01000000000000000000000000000000000000'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.toString(), c.expected);
    int anchor = 0;
    EXPECT_EQ(QZSQLVariant::pointer(&anchor, "T").toString(),
              "pointer: T=>" + std::to_string(reinterpret_cast<uintptr_t>(&anchor)));
}

} // namespace
