// Tests of the catalog's SQL aggregates, run through pooled catalog connections: each aggregate over rows of
// literal values, groups kept apart, states released when a statement fails in the middle of a group, and the
// summing of stored file lists.
#include "QZSQLFunctionTestDatabase.h"

#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZFiles.h"
#include "QZLocalFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

const std::string kEmptyDate = "(-9223372036854775807 - 1)";

struct Case {
    std::string function;
    std::string rows; // VALUES rows, "" for none
    std::string expected;
};

// `function` over the one-column rows, in their order.
std::string over(const std::string& function, const std::string& rows) {
    if (rows.empty())
        return "SELECT " + function + "(column1) FROM (VALUES (1)) WHERE 0";
    return "SELECT " + function + "(column1) FROM (VALUES " + rows + ")";
}

std::string hexOf(std::span<const uint8_t> bytes) {
    std::string out = "x'";
    for (uint8_t byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        out += digits;
    }
    return out + "'";
}

template <class List> std::string blobOf(const List& list) {
    Writer writer;
    list.serializeToBJson(writer);
    return hexOf(writer.bytes());
}

class QZSQLAggregateFunctionsTest : public ::testing::Test {
protected:
    void expectCases(const std::vector<Case>& cases) {
        for (const Case& c : cases)
            EXPECT_EQ(db.value(over(c.function, c.rows)), c.expected) << c.function << " over " << c.rows;
    }

    QZTest::SQLFunctionTestDatabase db;
};

TEST_F(QZSQLAggregateFunctionsTest, CommonValue) {
    expectCases({
        {"COMMON", "(5), (5), (5)", "5"},
        {"COMMON", "(5), ('5')", "NULL"},
        {"COMMON", "(5), (NULL)", "NULL"},
        {"COMMON", "(NULL), (NULL)", "NULL"},
        {"COMMON", "(5), (6), (5)", "NULL"},
        {"COMMON", "('a')", "'a'"},
        {"COMMON", "(''), ('')", "NULL"},
        {"COMMON", "('ab'), ('ab'), ('abc')", "NULL"},
        {"COMMON", "('ab'), ('ab')", "'ab'"},
        {"COMMON", "(1.5), (1.5)", "1.500000"},
        {"COMMON", "(1.0), (1)", "NULL"},
        {"COMMON", "(x'0102'), (x'0102')", "x'0102'"},
        {"COMMON", "(x'0102'), (x'0103')", "NULL"},
        {"COMMON", "(x'61'), ('a')", "NULL"},
        {"COMMON", "", "NULL"},
    });
}

TEST_F(QZSQLAggregateFunctionsTest, BitMasks) {
    expectCases({
        {"UNION_BITS", "(NULL), (4), (1)", "5"},
        {"UNION_BITS", "('3'), (4)", "7"},
        {"UNION_BITS", "(1), ('2'), (4.0), (8)", "9"},
        {"UNION_BITS", "(NULL)", "0"},
        {"UNION_BITS", "", "NULL"},
        {"INDETERMINATE_BITS", "(5), (3)", "x'0600000000000000'"},
        {"INDETERMINATE_BITS", "(5), (3), (NULL), ('x')", "x'0600000000000000'"},
        {"INDETERMINATE_BITS", "(-1), (0)", "x'FFFFFFFFFFFFFFFF'"},
        {"INDETERMINATE_BITS", "(256), (0)", "x'0001000000000000'"},
        {"INDETERMINATE_BITS", "(5)", "x'0000000000000000'"},
        {"INDETERMINATE_BITS", "('a')", "x'0000000000000000'"},
        {"INDETERMINATE_BITS", "", "NULL"},
        {"AGGREGATE_AND", "(7), (NULL), (3)", "0"},
        {"AGGREGATE_AND", "(7), (6), (3)", "2"},
        {"AGGREGATE_AND", "('7'), (3)", "0"},
        {"AGGREGATE_OR", "(1), (NULL), (2)", "2"},
        {"AGGREGATE_OR", "(1), (2), (4)", "7"},
        {"AGGREGATE_OR", "('x')", "0"},
        {"AGGREGATE_OR", "", "NULL"},
    });
}

TEST_F(QZSQLAggregateFunctionsTest, ListsOfTexts) {
    expectCases({
        {"SUBSET", "('a,b,c'), ('b,c,d'), ('c,b')", "'b,c'"},
        {"SUBSET", "('a,b,c'), (NULL), ('a,b,c')", "''"},
        {"SUBSET", "('a,b'), ('b'), (NULL)", "''"},
        {"SUBSET", "(NULL), ('a')", "''"},
        {"SUBSET", "('a,b'), ('')", "''"},
        {"SUBSET", "('b,B,a,a')", "'B,a,b'"},
        {"SUBSET", "(' a,b'), ('a,b')", "'b'"}, // items are not trimmed
        {"SUBSET", "", "NULL"},
        {"COUNT_STRINGS", "('x, y'), ('y')", "'{\"x\":1,\"y\":2}\n'"},
        {"COUNT_STRINGS", "('b,a,,a'), (NULL), (3), ('  ')", "'{\"a\":2,\"b\":1}\n'"},
        {"COUNT_STRINGS", "(' , ,'), (3)", "'null\n'"},
        {"COUNT_STRINGS", "", "NULL"},
    });
}

TEST_F(QZSQLAggregateFunctionsTest, Counts) {
    expectCases({
        {"COUNT_EXCLUDE_REJECTED", "(-1), (0), (3), (NULL)", "2"},
        {"COUNT_EXCLUDE_REJECTED", "('3'), (2.0)", "0"},
        {"COUNT_EXCLUDE_REJECTED", "(4294967295), (2147483648)", "0"}, // -1 and the smallest as 32-bit integers
        {"COUNT_EXCLUDE_REJECTED", "", "NULL"},
        {"COUNT_Undated", "(1), (0), (-1), (2), ('1'), (NULL)", "2"},
        {"COUNT_Undated", "(4294967297)", "1"}, // 1 as a 32-bit integer
        {"COUNT_Undated", "(NULL)", "0"},
        {"COUNT_Undated", "", "NULL"},
        {"stats_filemirrorstats", "(1), ('a')", "0"},
        {"stats_filemirrorstats", "", "0"},
    });
}

TEST_F(QZSQLAggregateFunctionsTest, DatesAndConfidence) {
    expectCases({
        {"MINDATE_EXCLUDEEMPTY", "(" + kEmptyDate + "), (100), (50)", "50"},
        {"MINDATE_EXCLUDEEMPTY", "(100), (" + kEmptyDate + "), (50.5), ('7'), (NULL)", "100"},
        {"MINDATE_EXCLUDEEMPTY", "(" + kEmptyDate + ")", "-9223372036854775808"},
        {"MINDATE_EXCLUDEEMPTY", "(NULL)", "-9223372036854775808"},
        {"MINDATE_EXCLUDEEMPTY", "(-5), (3)", "-5"},
        {"MINDATE_EXCLUDEEMPTY", "", "NULL"},
        {"MAXDATE_EXCLUDEEMPTY", "(" + kEmptyDate + "), (100), (50)", "100"},
        {"MAXDATE_EXCLUDEEMPTY", "(-100), (" + kEmptyDate + "), (-50)", "-50"},
        {"MAXDATE_EXCLUDEEMPTY", "(" + kEmptyDate + ")", "-9223372036854775808"},
        {"MAXDATE_EXCLUDEEMPTY", "", "NULL"},
        // Ranks from the least precise: None 0, Decade 4, Year 1, Month 2, Day 5, Full 3; others below all.
        {"COMMON_DateConfidence", "(5), (1)", "1"},
        {"COMMON_DateConfidence", "(3), (0)", "0"},
        {"COMMON_DateConfidence", "(7), (0)", "7"},
        {"COMMON_DateConfidence", "(0), (7)", "7"},
        {"COMMON_DateConfidence", "(2), (4), (5)", "4"},
        {"COMMON_DateConfidence", "(3), (NULL), ('1'), (5)", "5"},
        {"COMMON_DateConfidence", "(NULL), ('1')", "255"},
        {"COMMON_DateConfidence", "", "NULL"},
    });
}

TEST_F(QZSQLAggregateFunctionsTest, ArrayAppendWritesOneElementPerRow) {
    Writer numbers;
    numbers.Int64(0, -1);
    numbers.Double(0, 1.5);
    numbers.Int64(0, 300);
    expectCases({
        // 1 as a one-byte element, 'a' as a string, NULL and '' as null elements, a blob as type 13.
        {"ARRAY_APPEND", "(1), ('a'), (NULL), (''), (x'0203'), (x'')", "x'0105016100000D0202030D00'"},
        {"ARRAY_APPEND", "(-1), (1.5), (300)", hexOf(numbers.bytes())},
        {"ARRAY_APPEND", "", "NULL"},
    });
}

TEST_F(QZSQLAggregateFunctionsTest, GroupsKeepTheirOwnState) {
    const std::string rows = "(VALUES (1, 'a,b', 5), (2, 'b', 7), (1, 'b,c', 5), (3, NULL, 1), (2, 'b,d', 8))";
    EXPECT_EQ(db.value("SELECT group_concat(quote(s) || ':' || quote(c), ' ') FROM (SELECT SUBSET(column2) s, "
                       "COMMON(column3) c FROM " +
                       rows + " GROUP BY column1 ORDER BY column1)"),
              "''b':5 'b':NULL '':1'");
}

TEST_F(QZSQLAggregateFunctionsTest, StatesAreReleasedWhenAStatementFailsInAGroup) {
    // abs() of the smallest integer fails the statement on the third row, after every state took memory. The leak
    // checker of the sanitizer build reports any state left behind.
    const std::string row = "(CASE WHEN column1 = 3 THEN abs(-9223372036854775807 - 1) ELSE column2 END)";
    const std::string rows = " FROM (VALUES (1, 'a,b'), (2, 'b'), (3, 'c'), (4, 'd'))";
    for (const char* function :
         {"COMMON", "SUBSET", "COUNT_STRINGS", "ARRAY_APPEND", "sum_files", "COMMON_FILES", "sum_local_files"})
        EXPECT_EQ(db.value(std::string("SELECT ") + function + row + rows), "error: integer overflow") << function;
}

TEST_F(QZSQLAggregateFunctionsTest, SumsFileLists) {
    QZFiles first;
    first.getOrCreateMediaFile(QZMediaFileType::NonRAW).setFileSize(100);
    first.getOrCreateMediaFile(QZMediaFileType::NonRAW).setWidth(4000);
    QZFiles second;
    second.getOrCreateMediaFile(QZMediaFileType::NonRAW).setFileSize(50);
    second.getOrCreateMediaFile(QZMediaFileType::NonRAW).setWidth(3000);
    second.getOrCreateMediaFile(QZMediaFileType::RAW).setFileSize(7);
    const std::string rows = "(" + blobOf(first) + "), (" + blobOf(second) + ")";

    const std::string summed = db.value(over("sum_files", rows));
    EXPECT_EQ(db.value(over("COMMON_FILES", rows)), summed);
    auto connection = db.pool.get();
    ASSERT_TRUE(connection);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(connection->getHandle(), over("sum_files", rows).c_str(), -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    auto bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, 0));
    const QZBJsonView view(bytes, bytes + sqlite3_column_bytes(statement, 0));
    QZFiles sum(view.get_begin(), view.get_end());
    sqlite3_finalize(statement);

    const QZFile* nonRaw = sum.getMediaFileOrNull(QZMediaFileType::NonRAW);
    ASSERT_TRUE(nonRaw);
    EXPECT_EQ(nonRaw->getFileSize(), 150u);
    EXPECT_EQ(nonRaw->getWidth(), 0u) << "widths differ";
    EXPECT_EQ(nonRaw->getUTCFileDateTime(), 2) << "two files summed";
    const QZFile* raw = sum.getMediaFileOrNull(QZMediaFileType::RAW);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->getFileSize(), 7u);

    EXPECT_EQ(db.value(over("sum_files", "(NULL)")), "x''");
    EXPECT_EQ(db.value(over("sum_files", "")), "NULL");
    EXPECT_EQ(db.value(over("COMMON_FILES", "")), "NULL");
}

TEST_F(QZSQLAggregateFunctionsTest, SumsLocalFileSizes) {
    QZLocalFiles first;
    first.getOrCreateMediaFile(QZMediaFileType::NonRAW).setFileSize(100);
    first.getOrCreateMediaFile(QZMediaFileType::Preview).setFileSize(20);
    QZLocalFiles second;
    second.getOrCreateMediaFile(QZMediaFileType::NonRAW).setFileSize(200);
    const std::string rows = "(" + blobOf(first) + "), (" + blobOf(second) + "), (NULL)";

    QZLocalFiles expected(true);
    expected += QZBJsonView(); // stands for the NULL row
    Writer a, b;
    first.serializeToBJson(a);
    second.serializeToBJson(b);
    expected += a;
    expected += b;
    EXPECT_EQ(db.value(over("sum_local_files", rows)), blobOf(expected));

    // Each row without a sized preview adds the estimate: the sizes are summed per slot.
    const std::string text = db.value("SELECT QZLocalFiles(sum_local_files(column1)) FROM (VALUES " + rows + ")");
    EXPECT_NE(text.find("Size: 300"), std::string::npos) << text;
    EXPECT_NE(text.find("Size: " + std::to_string(20 + 2 * QZLocalFiles::kEstimatedPreviewSize)), std::string::npos)
        << text;
    EXPECT_EQ(db.value(over("sum_local_files", "")), "NULL");
}

TEST_F(QZSQLAggregateFunctionsTest, RegisteredAsAggregatesOfOneArgument) {
    const char* names[] = {"stats_filemirrorstats",
                           "sum_files",
                           "sum_local_files",
                           "aggregate_or",
                           "aggregate_and",
                           "common",
                           "common_files",
                           "subset",
                           "count_strings",
                           "array_append",
                           "union_bits",
                           "indeterminate_bits",
                           "common_dateconfidence",
                           "maxdate_excludeempty",
                           "mindate_excludeempty",
                           "count_undated",
                           "count_exclude_rejected"};
    for (const char* name : names) {
        const std::string sql = "SELECT type || ':' || (flags & " +
                                std::to_string(SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY | SQLITE_INNOCUOUS) +
                                ") FROM pragma_function_list WHERE name = '" + name + "' AND narg = 1";
        EXPECT_EQ(db.value(sql), "'a:0'") << name;
    }
}

} // namespace
