#include "QZStringUtilClean.h"

#include <gtest/gtest.h>

#include <string>

using namespace QZStringUtil;

TEST(QZStringUtilClean, HtmlEscapingAndRemovals) {
    EXPECT_EQ(escapeToHtmlString("a<b & c>\"'"), "a&lt;b &amp; c&gt;\"'");
    EXPECT_EQ(removeQuotes("say \"hi\" 'x'"), "say hi 'x'");
    EXPECT_EQ(removeCrLf("a\r\nb\n\tc"), "ab\tc");
    EXPECT_EQ(removeWhiteSpace(" a\tb\v\f\r\nc \xC2\xA0"), "abc\xC2\xA0");
    EXPECT_EQ(stripNonAlphaNumeric("Ab-1 é"), "Ab1");

    struct Case {
        std::string text, cleaned;
    };
    const Case spaces[] = {{"  a   b  ", "a b"}, {"a\tb", "a\tb"}, {" ", ""}, {"", ""}, {"  ", ""}, {"a b", "a b"}};
    for (const Case& c : spaces)
        EXPECT_EQ(removeSpaces(c.text), c.cleaned) << '"' << c.text << '"';
}

TEST(QZStringUtilClean, ReplaceAlwaysFinishes) {
    struct Case {
        const char* name;
        std::string text, search, replacement;
        bool onePass;
        std::string result;
    };
    const Case cases[] = {
        {"one pass", "aaa", "a", "b", true, "bbb"},
        {"replacement holds the search text, one pass", "a,b,c", ",", ", ", true, "a, b, c"},
        {"replacement holds the search text, repeated", "a,b,c", ",", ", ", false, "a, b, c"},
        {"repeated until gone", "a     b  c", "  ", " ", false, "a b c"},
        {"one pass leaves new occurrences", "a     b", "  ", " ", true, "a   b"},
        {"repeated finds occurrences made across the seam", "xaabb", "ab", "", false, "x"},
        {"empty search", "abc", "", "x", false, "abc"},
        {"empty search, one pass", "abc", "", "x", true, "abc"},
        {"same text", "abab", "ab", "ab", false, "abab"},
        {"not found", "abc", "z", "y", false, "abc"},
        {"empty text", "", "a", "b", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replace(c.text, c.search, c.replacement, c.onePass), c.result) << c.name;
}

TEST(QZStringUtilClean, ByteCaseMappingTouchesOnlyAscii) {
    EXPECT_EQ(toUpper(std::string("straße é")), "STRAßE é");
    EXPECT_EQ(toLower(std::string("ÄBC déf")), "Äbc déf");
    EXPECT_EQ(toLower(std::wstring(L"ÄBC")), L"Äbc");
}

TEST(QZStringUtilClean, UnicodeCaseMapping) {
    EXPECT_EQ(transformToUpperCase("straße é"), "STRASSE É");
    EXPECT_EQ(transformToLowerCase("ÀÉÎ İ"), "àéî i̇");
    EXPECT_EQ(transformToUpperCase("a\xFF"), "A\xEF\xBF\xBD") << "broken UTF-8 becomes U+FFFD";

    struct Case {
        std::string text, result;
    };
    const Case firstLetter[] = {
        {"élan", "Élan"},
        {"", ""},
        {"ßx", "SSx"},
        {"\xF0\x90\x90\xA8x", "\xF0\x90\x90\x80x"}, // U+10428 DESERET SMALL LONG I upper-cases to U+10400
        {"\xFF\xFFx", "\xEF\xBF\xBD\xEF\xBF\xBDx"},
        {"1a", "1a"},
    };
    for (const Case& c : firstLetter)
        EXPECT_EQ(toUpperFirstLetter(c.text), c.result) << c.text;

    const Case pascal[] = {
        {"hello WORLD  x", "Hello World  X"}, {"\tab\ncD", "\tAb\nCd"}, {"élan VITAL", "élan Vital"}, {"", ""},
        {"a\xFF", "A\xEF\xBF\xBD"},
    };
    for (const Case& c : pascal)
        EXPECT_EQ(toPascalCase(c.text), c.result) << c.text;
}
