#include "QZPaddedTable.h"

#include <json/writer.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The two-row "Key" / "Value" table of a scheduler state: a boolean and an unsigned count.
QZPaddedTable stateTable() {
    QZPaddedTable table;
    table.appendKV("delayed", false);
    table.appendKV("errorFinishCount", 3u);
    return table;
}

std::string compact(const Json::Value& value) {
    return Json::FastWriter().write(value);
}

} // namespace

TEST(QZPaddedTable, KeyValueTableInEveryLayout) {
    const QZPaddedTable table = stateTable();
    const std::string asTable = "Key               Value \n"
                                "================  ===== \n"
                                "delayed               0 \n"
                                "errorFinishCount      3 \n";
    EXPECT_EQ(table.toString(true, ""), asTable);
    EXPECT_EQ(table.toString(""), asTable);
    EXPECT_EQ(table.toString("-other words"), asTable);

    // Labels are right-aligned to the longest display name; values keep their column widths (16 and 1).
    const std::string asList = "  Key: delayed          \n"
                               " Value: 0 \n"
                               "\n"
                               "  Key: errorFinishCount \n"
                               " Value: 3 \n"
                               "\n";
    EXPECT_EQ(table.toString(false, ""), asList);
    EXPECT_EQ(table.toString("-list"), asList);

    const std::string json = R"([{"Key":"delayed","Value":"0"},{"Key":"errorFinishCount","Value":"3"}])"
                             "\n";
    EXPECT_EQ(table.toString("-jsonapi"), json);
    EXPECT_EQ(table.toString("-json -jsonapi"), json) << "compact JSON wins over styled";
    EXPECT_EQ(table.toString("-list -json"), "[\n"
                                             "   {\n"
                                             "      \"Key\" : \"delayed\",\n"
                                             "      \"Value\" : \"0\"\n"
                                             "   },\n"
                                             "   {\n"
                                             "      \"Key\" : \"errorFinishCount\",\n"
                                             "      \"Value\" : \"3\"\n"
                                             "   }\n"
                                             "]\n");
    EXPECT_EQ(table.toString("-JSON"), asTable) << "option words match exactly";

    ASSERT_EQ(table.headers().size(), 2u);
    EXPECT_FALSE(table.headers()[0].numeric);
    EXPECT_TRUE(table.headers()[1].numeric) << "booleans are written as 1 and 0";
    EXPECT_EQ(table.headers()[0].width, 0u) << "printing works on a copy";
    EXPECT_TRUE(table.headers()[0].displayName.empty());
}

TEST(QZPaddedTable, NestedTablesUseDeeperRules) {
    QZPaddedTable scanner;
    scanner.add("State", stateTable());
    QZPaddedTable glue;
    glue.add("Scanner", scanner);

    EXPECT_EQ(scanner.toString(true, ""), "State \n"
                                          "===== \n"
                                          "\n"
                                          "  | Key               Value \n"
                                          "  | ----------------  ----- \n"
                                          "  | delayed               0 \n"
                                          "  | errorFinishCount      3 \n"
                                          "\n");
    EXPECT_EQ(glue.toString(true, ""), "Scanner \n"
                                       "======= \n"
                                       "\n"
                                       "  | State \n"
                                       "  | ----- \n"
                                       "  | \n"
                                       "  |   | Key               Value \n"
                                       "  |   | ~~~~~~~~~~~~~~~~  ~~~~~ \n"
                                       "  |   | delayed               0 \n"
                                       "  |   | errorFinishCount      3 \n"
                                       "\n"
                                       "\n");
    // The list layout prints nested tables in the table layout.
    EXPECT_EQ(scanner.toString(false, ""), "\n"
                                           "  | Key               Value \n"
                                           "  | ----------------  ----- \n"
                                           "  | delayed               0 \n"
                                           "  | errorFinishCount      3 \n"
                                           "\n");
    EXPECT_EQ(glue.toString("-jsonapi"), R"([[[{"Key":"delayed","Value":"0"},{"Key":"errorFinishCount","Value":"3"}]]])"
                                         "\n");
}

TEST(QZPaddedTable, NestedTableBesideTextCells) {
    QZPaddedTable view;
    view.add("name", "scan");
    view.add("view", stateTable());
    // The nested table is not measured and is not padded when its text is longer than the column.
    EXPECT_EQ(view.toString(true, ""), "name  view \n"
                                       "====  ==== \n"
                                       "scan  \n"
                                       "  | Key               Value \n"
                                       "  | ----------------  ----- \n"
                                       "  | delayed               0 \n"
                                       "  | errorFinishCount      3 \n"
                                       " \n");
    EXPECT_EQ(compact(view.toJson()),
              R"([{"name":"scan","view":[{"Key":"delayed","Value":"0"},{"Key":"errorFinishCount","Value":"3"}]}])"
              "\n");

    // An empty nested table prints as nothing, padded like any text, and gives null.
    QZPaddedTable withEmpty;
    withEmpty.add("a", "1");
    withEmpty.add("b", QZPaddedTable());
    EXPECT_EQ(withEmpty.toString(true, ""), "a  b \n=  = \n1    \n");
    EXPECT_EQ(compact(withEmpty.toJson()), R"([{"a":"1","b":null}])"
                                           "\n");
}

TEST(QZPaddedTable, TableAppendedAfterKeyLeavesNoColumnPending) {
    QZPaddedTable table;
    table.add("view", stateTable());
    table.append("state");
    table.append("ok");
    EXPECT_EQ(compact(table.toJson()),
              R"([[{"Key":"delayed","Value":"0"},{"Key":"errorFinishCount","Value":"3"}],{"state":"ok"}])"
              "\n");

    // The same holds for a table given as the value of a plain key.
    QZPaddedTable plain;
    plain.append("inner");
    plain.append(stateTable());
    plain.append("next");
    plain.append("1");
    ASSERT_EQ(plain.headers().size(), 2u);
    EXPECT_EQ(plain.headers()[1].name, "next");
    EXPECT_EQ(plain.rows()[1].size(), 2u);
}

TEST(QZPaddedTable, AppendingATableToItselfCopiesItFirst) {
    QZPaddedTable table;
    table.add("a", "1");
    table.add("b", "x");
    table.append(table);
    // The copy lands as a new last cell whatever its column; its column has no name.
    EXPECT_EQ(compact(table.toJson()), R"([{"":[{"a":"1","b":"x"}],"a":"1","b":"x"}])"
                                       "\n");
}

TEST(QZPaddedTable, EmptyTables) {
    QZPaddedTable empty;
    EXPECT_EQ(empty.toString(true, ""), "");
    EXPECT_EQ(empty.toString(false, "  | "), "");
    EXPECT_TRUE(empty.toJson().isNull());
    EXPECT_EQ(empty.toString("-jsonapi"), "null\n");
    EXPECT_EQ(empty.toString("-json"), "null\n");

    // Headers and a caption without any row print nothing either.
    QZPaddedTable headersOnly;
    headersOnly.addCaption("Jobs");
    headersOnly.appendHeader("id", true);
    EXPECT_EQ(headersOnly.toString(true, ""), "");
    EXPECT_EQ(headersOnly.toString(false, ""), "");
    EXPECT_TRUE(headersOnly.toJson().isNull());

    // A row that was started but never filled is dropped.
    QZPaddedTable startedRow;
    startedRow.nextRow();
    EXPECT_EQ(startedRow.toString(true, ""), "");
    EXPECT_EQ(compact(startedRow.toJson()), "[]\n");
}

TEST(QZPaddedTable, EmptyRowsBeforeTheLast) {
    QZPaddedTable table;
    table.add("a", "1");
    table.add("b", "x");
    table.nextRow();
    table.nextRow();
    table.add("a", "2");
    table.add("b", "y");
    table.nextRow();

    EXPECT_EQ(table.toString(true, ""), "a  b \n"
                                        "=  = \n"
                                        "1  x \n"
                                        "\n"
                                        "2  y \n");
    EXPECT_EQ(table.toString(true, "> "), "\n"
                                          "> a  b \n"
                                          "> -  - \n"
                                          "> 1  x \n"
                                          "> \n"
                                          "> 2  y \n");
    EXPECT_EQ(table.toString(false, ""), "a: 1 \n"
                                         " b: x \n"
                                         "\n"
                                         "\n"
                                         "a: 2 \n"
                                         " b: y \n"
                                         "\n");
    EXPECT_EQ(compact(table.toJson()), R"([{"a":"1","b":"x"},{"a":"2","b":"y"}])"
                                       "\n");
}

TEST(QZPaddedTable, CaptionAboveTextLayoutsOnly) {
    QZPaddedTable table;
    table.addCaption("ignored");
    table.addCaption("Tasks");
    table.add("id", 7u);
    table.add("name", "scan");
    EXPECT_EQ(table.toString(true, ""), "Tasks\n"
                                        "id  name \n"
                                        "==  ==== \n"
                                        " 7  scan \n");
    EXPECT_EQ(table.toString(true, "  | "), "\n"
                                            "  | Tasks\n"
                                            "  | id  name \n"
                                            "  | --  ---- \n"
                                            "  |  7  scan \n");
    EXPECT_EQ(table.toString(false, ""), "Tasks\n"
                                         "  id: 7 \n"
                                         " name: scan \n"
                                         "\n");
    EXPECT_EQ(compact(table.toJson()), R"([{"id":"7","name":"scan"}])"
                                       "\n");
}

TEST(QZPaddedTable, DisplayNamesDropTrailingColonsAndSpace) {
    QZPaddedTable table;
    table.add("size", "1");
    table.add("size:", "22");
    table.add("note : \t", "x");
    table.add(":", "y");
    ASSERT_EQ(table.headers().size(), 4u) << "columns are found by exact name";

    EXPECT_EQ(table.toString(true, ""), "size  size  note    \n"
                                        "====  ====  ====  = \n"
                                        "   1    22  x     y \n");
    // Members with the same display name: the later column wins.
    EXPECT_EQ(compact(table.toJson()), R"([{"":"y","note":"x","size":"22"}])"
                                       "\n");
}

TEST(QZPaddedTable, NumericColumnsAlignRight) {
    enum class Flags : uint32_t { Queued = 4 };
    enum Plain { First, Second };
    struct Case {
        const char* name;
        QZPaddedTable table;
        bool numeric;
        std::string text;
    };
    const auto plain = [](auto value) {
        QZPaddedTable table;
        table.append("v");
        table.append(value);
        return table;
    };
    const auto added = [](auto value) {
        QZPaddedTable table;
        table.add("v", value);
        return table;
    };
    const Case cases[] = {
        {"negative int64", plain(int64_t{-5}), true, "-5"},
        {"uint64 max", plain(UINT64_MAX), true, "18446744073709551615"},
        {"int32", plain(int32_t{12345678}), true, "12345678"},
        {"bool", plain(true), true, "1"},
        {"scoped enum", plain(Flags::Queued), true, "4"},
        {"plain enum", plain(Second), true, "1"},
        {"text append is never numeric", plain(std::string("42")), false, "42"},
        {"literal append", plain("42"), false, "42"},
        {"display string append", plain(QZString(std::string("42"))), false, "42"},
        {"null C string", plain(static_cast<const char*>(nullptr)), false, ""},
        {"added text that reads as a number", added(std::string("42")), true, "42"},
        {"added float text", added("-2.5"), true, "-2.5"},
        {"added word", added("abc"), false, "abc"},
        {"added display string", added(QZString(std::string("3"))), true, "3"},
        {"added uint16", added(uint16_t{65535}), true, "65535"},
        {"added null C string", added(static_cast<const char*>(nullptr)), false, ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.table.headers().size(), 1u) << c.name;
        EXPECT_EQ(c.table.headers()[0].numeric, c.numeric) << c.name;
        ASSERT_EQ(c.table.rows().size(), 1u) << c.name;
        ASSERT_EQ(c.table.rows()[0].size(), 1u) << c.name;
        EXPECT_EQ(std::get<std::string>(c.table.rows()[0][0]), c.text) << c.name;
    }

    // One numeric value right-aligns the column for good, text values included.
    QZPaddedTable mixed;
    mixed.add("name", "a");
    mixed.add("count", "none yet");
    mixed.nextRow();
    mixed.add("name", "b");
    mixed.add("count", 12);
    mixed.nextRow();
    mixed.add("name", "c");
    mixed.add("count", "n/a");
    EXPECT_EQ(mixed.toString(true, ""), "name  count    \n"
                                        "====  ======== \n"
                                        "a     none yet \n"
                                        "b           12 \n"
                                        "c          n/a \n");
}

TEST(QZPaddedTable, SingleCellRowsPrintUnpadded) {
    QZPaddedTable table;
    table.add("long header name", "x");
    table.nextRow();
    table.add("long header name", "y");
    EXPECT_EQ(table.toString(true, ""), "long header name \n"
                                        "================ \n"
                                        "x\n"
                                        "y\n");
    EXPECT_EQ(table.toString(false, ""), "x\ny\n");
    EXPECT_EQ(compact(table.toJson()), R"(["x","y"])"
                                       "\n");

    // A single empty cell prints an empty line and is left out of the JSON.
    QZPaddedTable emptyCell;
    emptyCell.add("k", "");
    emptyCell.nextRow();
    emptyCell.add("k", "v");
    EXPECT_EQ(emptyCell.toString(true, ""), "k \n= \n\nv\n");
    EXPECT_EQ(compact(emptyCell.toJson()), R"(["v"])"
                                           "\n");

    // A column of width 0 still gets one rule character.
    QZPaddedTable blank;
    blank.add("", "");
    blank.add("b", "1");
    EXPECT_EQ(blank.toString(true, ""), "  b \n=  = \n  1 \n");
    EXPECT_EQ(compact(blank.toJson()), R"([{"b":"1"}])"
                                       "\n");
}

TEST(QZPaddedTable, AddingAgainReplacesTheCell) {
    QZPaddedTable table;
    table.add("k", "first");
    table.add("other", "o");
    table.add("k", "second");
    ASSERT_EQ(table.rows().size(), 1u);
    EXPECT_EQ(compact(table.toJson()), R"([{"k":"second","other":"o"}])"
                                       "\n");

    // A value with no column pending goes after the last cell of the current row.
    QZPaddedTable loose;
    loose.appendValue("v", true);
    EXPECT_EQ(loose.toString(true, ""), "v\n");
    QZPaddedTable after;
    after.add("k", "w");
    after.appendValue("v", false);
    EXPECT_EQ(compact(after.toJson()), R"([{"":"v","k":"w"}])"
                                       "\n");
}

TEST(QZPaddedTable, WidthsCountBytesAndPaddingCountsCharacters) {
    struct Case {
        const char* name;
        std::string wide;
        std::string expected;
    };
    // Column "w" holds the wide text and "ab"; it is as wide as the wide text's byte length.
    const Case cases[] = {
        {"two-byte letter", "\xC3\xA9",
         "w   n \n"
         "==  = \n"
         "\xC3\xA9   1 \n"
         "ab  2 \n"},
        {"combining accent (one character, three bytes)", "e\xCC\x81",
         "w    n \n"
         "===  = \n"
         "e\xCC\x81    1 \n"
         "ab   2 \n"},
        {"two three-byte letters", "\xE6\x97\xA5\xE6\x9C\xAC",
         "w       n \n"
         "======  = \n"
         "\xE6\x97\xA5\xE6\x9C\xAC      1 \n"
         "ab      2 \n"},
    };
    for (const Case& c : cases) {
        QZPaddedTable table;
        table.add("w", c.wide);
        table.add("n", 1);
        table.nextRow();
        table.add("w", "ab");
        table.add("n", 2);
        EXPECT_EQ(table.toString(true, ""), c.expected) << c.name;
    }

    // Numeric columns pad in front by characters as well.
    QZPaddedTable numeric;
    numeric.add("k", "x");
    numeric.add("\xC3\xA9t\xC3\xA9", 5);
    EXPECT_EQ(numeric.toString(true, ""), "k  \xC3\xA9t\xC3\xA9   \n=  ===== \nx      5 \n");
}

TEST(QZPaddedTable, CopiesAreIndependent) {
    QZPaddedTable original = stateTable();
    QZPaddedTable copy = original;
    copy.appendKV("inScanFolder", true);
    copy.addCaption("copy");
    EXPECT_EQ(original.rows().size(), 3u);
    EXPECT_EQ(copy.rows().size(), 4u);
    EXPECT_TRUE(original.caption().empty());

    QZPaddedTable moved = std::move(copy);
    EXPECT_EQ(moved.rows().size(), 4u);
    EXPECT_EQ(moved.caption(), "copy");
}
