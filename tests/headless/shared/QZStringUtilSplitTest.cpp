#include "QZStringUtilSplit.h"
#include "QZFSPath.h"

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <vector>

using namespace QZStringUtil;
using Pieces = std::vector<std::string>;

TEST(QZStringUtilSplit, OneSeparatorKeepsEveryStretch) {
    struct Case {
        std::string text;
        Pieces pieces;
    };
    const Case cases[] = {
        {"", {""}}, {"a", {"a"}}, {"a,", {"a", ""}}, {",a", {"", "a"}}, {"a,,b", {"a", "", "b"}}, {",", {"", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split(c.text, ','), c.pieces) << c.text;
        EXPECT_EQ(split(std::string(c.text), ','), c.pieces) << "rvalue form: " << c.text;
        Pieces appended{"kept"};
        split(c.text, ',', appended);
        Pieces expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(appended, expected) << "appending form does not clear: " << c.text;
    }
}

TEST(QZStringUtilSplit, MemberSpecificTreatmentOfEmptyTextAndPieces) {
    EXPECT_EQ(splitAndTrim(" a , ,b ", ',', false), (Pieces{"a", "b"}));
    EXPECT_EQ(splitAndTrim(" a , ,b ", ',', true), (Pieces{"a", "", "b"}));
    EXPECT_EQ(splitAndTrim("", ',', true), (Pieces{""}));
    EXPECT_TRUE(splitAndTrim("", ',', false).empty());

    for (bool flag : {false, true}) {
        EXPECT_TRUE(splitToSet(std::string(), ',', flag).empty());
        EXPECT_EQ(splitToSet(std::string("a,,a"), ',', flag), (std::set<std::string>{"", "a"}));
        EXPECT_EQ(splitAndTrimToSet(" b , a,b", ',', flag), (std::set<std::string>{"a", "b"}));
    }
    EXPECT_TRUE(splitToList("", ',').empty());
    EXPECT_EQ(splitToList("a,", ','), (std::list<std::string>{"a", ""}));
    EXPECT_EQ(splitToIntSet("3,x,3,", ','), (std::set<int>{0, 3}));
    EXPECT_EQ(splitToIntSet(" -4,12abc", ','), (std::set<int>{-4, 12}));
    EXPECT_EQ(splitToFloatVector("1.5,,-2", ','), (std::vector<float>{1.5f, 0.0f, -2.0f}));
    EXPECT_TRUE(splitToFloatVector("", ',').empty());
}

TEST(QZStringUtilSplit, SeparatorSetsAndExplodeDropEndsDifferently) {
    EXPECT_EQ(split(std::string("--a-b--"), std::string("-")), (Pieces{"a", "b"}));
    EXPECT_EQ(split(std::string("a b;c"), std::string(" ;")), (Pieces{"a", "b", "c"}));
    EXPECT_TRUE(split(std::string(""), std::string("-")).empty());
    EXPECT_EQ(split(std::string("a-b"), std::string()), (Pieces{"a-b"}));
    EXPECT_TRUE(split(std::string(), std::string()).empty());

    EXPECT_EQ(explode("a,,b,", ','), (Pieces{"a", "", "b"}));
    EXPECT_EQ(explode("a", ','), (Pieces{"a"}));
    EXPECT_TRUE(explode("", ',').empty());
}

TEST(QZStringUtilSplit, QuotedSplitting) {
    EXPECT_EQ(splitQuoted("a 'b c' \"d e\"", ' '), (Pieces{"a", "b c", "d e"}));
    EXPECT_EQ(splitQuoted("a  b", ' '), (Pieces{"a", "", "b"}));
    EXPECT_EQ(splitQuoted("a  b", " ", true), (Pieces{"a", "b"}));
    EXPECT_EQ(splitQuoted("a, 'b' ;c", ",; ", true), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(splitQuoted("\"it's\" x", ' '), (Pieces{"its x"})) << "quote kinds are interchangeable";
    EXPECT_EQ(splitQuoted("a,", ','), (Pieces{"a"})) << "an empty last piece is not kept";
    EXPECT_EQ(splitQuoted(std::string("a b\0c d", 7), ' '), (Pieces{"a", "b"})) << "reading stops at NUL";
}

TEST(QZStringUtilSplit, TrimmingWorksOnlyAtTheEnds) {
    struct Case {
        std::string text, trimmed;
    };
    const Case cases[] = {
        {"   ", ""},          {"\ta b\n", "a b"},
        {" \v\f\rx\r ", "x"}, {"\xC2\xA0x", "\xC2\xA0x"}, // a UTF-8 no-break space is not white space
        {"x", "x"},           {" ", ""},
    };
    for (const Case& c : cases) {
        std::string inPlace = c.text;
        EXPECT_EQ(&trim(inPlace), &inPlace);
        EXPECT_EQ(inPlace, c.trimmed);
        const std::string constant = c.text;
        EXPECT_EQ(trim(constant), c.trimmed);
        EXPECT_EQ(trim(std::string(c.text)), c.trimmed);
    }

    struct TokenCase {
        std::string text, token, trimmed;
    };
    const TokenCase tokenCases[] = {
        {"--x--", "--", "x"}, {"  --x", "--", "--x"}, {"--x", "--", "x"}, {"x", "", "x"}, {"----", "--", ""},
    };
    for (const TokenCase& c : tokenCases) {
        std::string text = c.text;
        EXPECT_EQ(trim(text, c.token), c.trimmed) << c.text;
    }

    std::string withNulls("ab\0\0 ", 5);
    EXPECT_EQ(trimWhiteSpaceAndNull(withNulls), "ab");
    std::string digits = "00120";
    EXPECT_EQ(trim(digits, [](int c) { return c == '0'; }), "12");
    std::string high = "\xE9x\xE9";
    EXPECT_EQ(trim(high, [](int c) { return c < 0; }), "x") << "bytes reach the predicate sign-extended";
}

TEST(QZStringUtilSplit, JoiningPutsSeparatorsOnlyBetween) {
    EXPECT_EQ(join(std::vector<std::string>{}, ", "), "");
    EXPECT_EQ(join(std::vector<std::string>{"a", "b"}, ", "), "a, b");
    EXPECT_EQ(join(std::set<unsigned int>{30, 1000000, 2}, ","), "2,30,1000000");
    EXPECT_EQ(join(std::list<std::string>{"x"}, "-"), "x");
    EXPECT_EQ(join(std::vector<QZFSPath>{QZFSPath("/a/b"), QZFSPath("/c")}, ";"), "/a/b;/c");
    EXPECT_EQ(implode(std::vector<unsigned int>{1, 2}, "+"), "1+2");
    EXPECT_EQ(implode(std::vector<std::string>{"a", "", "b"}, ','), "a,,b");
    EXPECT_EQ(implode(std::set<std::string>{"b", "a"}, "|"), "a|b");
}

TEST(QZStringUtilSplit, AppendWithPrefix) {
    struct Case {
        std::string text, item, result;
    };
    const Case cases[] = {{"a,", "b", "a,b"}, {"a", "b", "a,b"}, {"", "b", "b"}, {"a", "", "a"}};
    for (const Case& c : cases) {
        std::string text = c.text;
        appendWithPrefix(text, ",", c.item);
        EXPECT_EQ(text, c.result) << c.text << " + " << c.item;
    }
}

TEST(QZStringUtilSplit, PaddingCountsBytes) {
    EXPECT_EQ(padFront("7", 3, '0'), "007");
    EXPECT_EQ(padFront("1234", 3, '0'), "1234");
    EXPECT_EQ(padBack("ab", 4, '.'), "ab..");
    EXPECT_EQ(padBack("é", 3, ' '), "é ") << "é is two bytes";
    EXPECT_EQ(padFront("x", 0xFFFFFFFFu, ' '), "x") << "the missing count is a signed 32-bit number";
}
