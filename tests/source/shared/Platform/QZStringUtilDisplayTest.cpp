#include "QZFSPath.h"
#include "QZString.h"
#include "QZStringUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace QZStringUtil;
using namespace std::chrono;

namespace {

const QZFSPath kMessages(QZ_TEST_MESSAGES_DIR);

// Every test starts and ends in English (United States); german() loads the test catalogue.
class QZStringUtilDisplay : public ::testing::Test {
protected:
    void SetUp() override { QZString::init("en_US", kMessages); }
    void TearDown() override { QZString::init("en_US", kMessages); }
    static void german() { QZString::init("de_DE", kMessages); }
};

QZString plain(const char* text) {
    return QZString(std::string(text));
}

std::vector<std::string> texts(const std::vector<QZString>& items) {
    std::vector<std::string> out;
    for (const QZString& item : items)
        out.push_back(item.translate());
    return out;
}

} // namespace

TEST_F(QZStringUtilDisplay, SplitTrimJoinAndPadWorkOnTheTranslation) {
    german();
    EXPECT_EQ(string_convert(QZString("Cancel")), "Abbrechen");
    EXPECT_EQ(texts(split(plain("a,,b"), ',')), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(texts(split(plain(""), ',')), (std::vector<std::string>{""}));
    const std::vector<QZString> parts = split(QZString("Cancel"), 'r');
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].id(), nullptr) << "pieces are plain text";
    EXPECT_EQ(parts[0].translate(), "Abb");

    EXPECT_EQ(trim(plain(" \ta b\n")).translate(), "a b");

    const std::vector<QZString> items{plain("a"), plain(""), QZString("Cancel")};
    EXPECT_EQ(join(items, "-", true).translate(), "a-Abbrechen");
    EXPECT_EQ(join(items, "-", false).translate(), "a--Abbrechen");
    EXPECT_EQ(join(std::vector<QZString>{}, "-", false).translate(), "");
    EXPECT_EQ(join(items, ", "), "a, , Abbrechen") << "the template form writes translations";
    EXPECT_EQ(join(std::set<QZString>{plain("b"), plain("a")}, "|"), "a|b");

    EXPECT_EQ(padFront(plain("é"), 3, '.').translate(), "..é") << "the width counts characters";
    EXPECT_EQ(padBack(plain("e\u0301"), 3, '.').translate(), "e\u0301..") << "a combining mark is no character";
    const QZString longEnough = padFront(QZString("Cancel"), 3, ' ');
    EXPECT_NE(longEnough.id(), nullptr) << "a string already wide enough stays translatable";
    QZString::init("en_US", kMessages);
    EXPECT_EQ(longEnough.translate(), "Cancel");
}

TEST_F(QZStringUtilDisplay, NumbersAndTimeText) {
    EXPECT_EQ(toWString(plain("a\xC3\xA9")), (std::wstring{L'a', wchar_t(0xE9)}));
    EXPECT_EQ(toNumber(plain("42"), -1), 42);
    EXPECT_EQ(toNumber(plain("42 "), -1), -1);
    EXPECT_EQ(toNumber(plain("7"), 0u), 7u);
    EXPECT_FLOAT_EQ(toNumber(plain("2.5"), 0.0f), 2.5f);

    const steady_clock::time_point b(hours(100));
    struct Case {
        steady_clock::time_point a;
        const char* text;
    };
    const Case cases[] = {
        {b + milliseconds(1500), "t+ 1500ms"},
        {b - milliseconds(12700), "t- 12s"},
        {b - seconds(10), "t- 10s"},
        {b, "t- 0ms"},
        {b + nanoseconds(999999), "t+ 0ms"},
        {b + hours(30), "t+ 108000s"},
        {steady_clock::time_point::max(), "oo"},
        {steady_clock::time_point(), "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeSince(c.a, b).translate(), c.text);
    german();
    EXPECT_EQ(timeSince(b + seconds(12345), b).translate(), "t+ 12345s") << "no digit grouping in any language";
}

TEST_F(QZStringUtilDisplay, CollationOfDisplayStrings) {
    EXPECT_EQ(compareIgnoreCase(plain("Café"), plain("cafe")), 0);
    EXPECT_GT(compare(plain("Café"), plain("cafe"), boost::locale::collator_base::secondary), 0);

    german();
    const QZString key("Cancel"); // "Abbrechen"
    EXPECT_NE(compareIgnoreCase(key, plain("cancel")), 0);
    EXPECT_EQ(compareIgnoreCaseDualLanguage(key, plain("cancel")), 0) << "the English key is equal";
    EXPECT_EQ(compareIgnoreCaseDualLanguage(key, plain("ABBRECHEN")), 0) << "the translations are equal";
    EXPECT_LT(compareIgnoreCaseDualLanguage(plain("apple"), plain("Banana")), 0);

    const std::vector<QZString> sorted = caseInsensitiveSort(std::set<QZString>{plain("b"), plain("C"), plain("a")});
    EXPECT_EQ(texts(sorted), (std::vector<std::string>{"a", "b", "C"}));
}

TEST_F(QZStringUtilDisplay, LikePatterns) {
    struct Case {
        const char* value;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"Holiday 2019", "holi*", true},
        {"Holiday 2019", "Holiday 201_", true},
        {"Holiday 2019", "Holiday", false},
        {"Holiday 2019", "*day*2019*", true},
        {"Holiday 2019", "*", true},
        {"", "*", true},
        {"", "", true},
        {"", "_", false},
        {"abc", "a.c", false},
        {"a.c", "a.c", true},
        {"a=b", "A=B", true},
        {"a]b(c%", "A]B(C%", true},
        {"a%b", "a%", false},
        {"abc", "a**c", true},
        {"abab", "*ab", true},
        {"aXbXc", "a*b*b*c", false},
        {"ab", "a*b*", true},
        {"ab", "*a*b*c", false},
        {"aa", "a*a*a", false},
        {"é", "_", false},
        {"é", "__", true},
        {"Éa", "éA", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isEqualWithLikeSyntax(plain(c.value), plain(c.pattern)), c.matches)
            << '"' << c.value << "\" like \"" << c.pattern << '"';
}

TEST_F(QZStringUtilDisplay, LikePatternsOnHugeTextsNeitherCrashNorBacktrack) {
    const std::string megabyte(1 << 20, 'a');
    EXPECT_TRUE(isEqualWithLikeSyntax(plain(megabyte.c_str()), plain("*")));
    EXPECT_TRUE(isEqualWithLikeSyntax(plain(megabyte.c_str()), plain("a*a*a*a*a*a*a*a*a*a*a*a*a")));
    EXPECT_FALSE(isEqualWithLikeSyntax(plain(megabyte.c_str()), plain("*a*a*a*a*a*a*a*a*a*a*a*b")));
    EXPECT_TRUE(isEqualWithLikeSyntax(plain((megabyte + "b").c_str()), plain("*ab")));
    EXPECT_FALSE(isEqualWithLikeSyntax(plain(megabyte.c_str()), plain("*aaaaaaaaaaaaaaab*")));
    EXPECT_FALSE(isEqualWithLikeSyntax(plain(megabyte.c_str()), plain("_*b*a*")));
    const std::string pattern(1 << 20, '_');
    EXPECT_TRUE(isEqualWithLikeSyntax(plain(megabyte.c_str()), QZString(pattern)));
    EXPECT_FALSE(isEqualWithLikeSyntax(plain("a"), QZString(pattern)));
}

TEST_F(QZStringUtilDisplay, LikePatternsInEitherLanguage) {
    german();
    EXPECT_TRUE(isEqualWithLikeSyntaxDualLanguage(plain("Abbrechen"), plain("Cancel")))
        << "the pattern's text looked up as a message key";
    EXPECT_TRUE(isEqualWithLikeSyntaxDualLanguage(plain("Cancel"), plain("Canc_l")));
    EXPECT_FALSE(isEqualWithLikeSyntaxDualLanguage(plain("Abbrechen"), plain("Canc*")));
    EXPECT_FALSE(isEqualWithLikeSyntax(plain("Abbrechen"), plain("Cancel")));
}

TEST_F(QZStringUtilDisplay, ContainmentAndAffixesOfTranslations) {
    german();
    EXPECT_TRUE(containsIgnoreCase(QZString("Cancel"), plain("BRECH")));
    EXPECT_TRUE(startsWith(QZString("Cancel"), "Abb"));
    EXPECT_TRUE(endsWith(QZString("Cancel"), "chen"));
    EXPECT_FALSE(endsWith(QZString("Cancel"), "cel"));
}

TEST_F(QZStringUtilDisplay, NameSimilarity) {
    struct Case {
        const char* lhs;
        const char* rhs;
        double similarity;
    };
    const Case cases[] = {
        {"summer", "summer", 1.0},
        {"summer 2019", "SUMMER 2019", double(0.99f)},
        {"Summer Holidays", "summer", double(0.95f)},
        {"My Summer", "summer", double(0.92f)},
        {"Summer-2019 Trip", "Summer Trip", (double(0.9f) + double(0.75f)) / 3},
        {"SMYTH", "SMITH SMYTH", double(0.2f) / 2},
        {"Beach Trips", "Beach Trip", double(0.95f)},
        {"Trips Beach", "Beach Trip", (double(0.75f) + double(0.65f)) / 2},
        {"2019", "2018", 0.0},
        {"Robert", "Rupert", double(0.2f)},
        {"", "", 0.0},
        {"--", ",,", 0.0},
        {"", "x", 0.0},
        {"x", "", double(0.95f)},
    };
    for (const Case& c : cases) {
        const double similarity = getTokenizedDistance(plain(c.lhs), plain(c.rhs));
        EXPECT_FALSE(std::isnan(similarity)) << c.lhs << " / " << c.rhs;
        EXPECT_DOUBLE_EQ(similarity, c.similarity) << c.lhs << " / " << c.rhs;
    }
}

TEST_F(QZStringUtilDisplay, QuotingSearchTerms) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<unsigned int> needsQuotes;
        const char* quoted;
    };
    const Case cases[] = {
        {"plain word", "summer", {}, "summer"},
        {"space", "summer 2019", {}, "\"summer 2019\""},
        {"inner quotes", "say \"hi\"", {}, "\"say \\\"hi\\\"\""},
        {"typographic quotes", "\u201Chi\u201D", {}, "\"\\\u201Chi\\\u201D\""},
        {"listed code point", "a:b", {':'}, "\"a:b\""},
        {"ideographic space", "a\u3000b", {}, "\"a\u3000b\""},
        {"backslash is doubled", "a\\b", {}, "\"a\\\\b\""},
        {"trailing backslash", "abc\\", {}, "\"abc\\\\\""},
        {"empty", "", {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getQuotedEscapedString(plain(c.text), c.needsQuotes).translate(), c.quoted) << c.name;

    EXPECT_NE(getQuotedEscapedString(QZString("Cancel"), {}).id(), nullptr) << "unquoted keys stay keys";
    EXPECT_EQ(getQuotedEscapedString(plain("a b\xFF"), {}).translate(), "\"a b\xEF\xBF\xBD\"");
}

TEST_F(QZStringUtilDisplay, QuotedTermsReadBackUnchanged) {
    for (const char* term : {"summer 2019", "a\\b", "abc\\", "\\", "say \"hi\"", "x\\\"y", "c:\\dir\\ x"}) {
        const std::string quoted = getQuotedEscapedString(plain(term), {}).translate();
        EXPECT_EQ(getUnquotedString(quoted).translate(), term) << quoted;
    }
}

TEST_F(QZStringUtilDisplay, Unquoting) {
    struct Case {
        const char* name;
        const char* text;
        const char* unquoted;
    };
    const Case doubleQuotes[] = {
        {"straight", "\"abc\"", "abc"},
        {"typographic", "\u201Cabc\u201D", "abc"},
        {"one end", "\"ab", "ab"},
        {"inner typographic", "a\u201Cb\u201Dc", "a\"b\"c"},
        {"escaped quotes", "\\\"abc\\\"", "\"abc\""},
        {"trailing backslash", "abc\\", "abc\\"},
        {"lone quote", "\"", ""},
        {"doubled backslash", "\"a\\\\b\"", "a\\b"},
        {"broken UTF-8", "\"a\xC3\"", "a\xEF\xBF\xBD"},
        {"empty", "", ""},
    };
    for (const Case& c : doubleQuotes)
        EXPECT_EQ(getUnquotedString(c.text).translate(), c.unquoted) << c.name;

    const Case singleQuotes[] = {
        {"apostrophes", "'AND'", "AND"},
        {"typographic", "\u2019don\u2019t\u2019", "don't"},
        {"double quotes stay", "'\"x\"'", "\"x\""},
    };
    for (const Case& c : singleQuotes)
        EXPECT_EQ(getSingleUnquotedString(c.text).translate(), c.unquoted) << c.name;
}

TEST_F(QZStringUtilDisplay, ReplacingUnescapedCodePoints) {
    const std::vector<unsigned int> wildcards{'*', '?'}, likeWildcards{'%', '_'};
    std::vector<unsigned long> counts(2);
    EXPECT_EQ(replaceUnescaped(plain("a*b\\*c?"), wildcards, likeWildcards, &counts).translate(), "a%b*c_");
    EXPECT_EQ(counts, (std::vector<unsigned long>{1, 1}));

    const QZString escapedOnly = plain("a\\b");
    EXPECT_EQ(replaceUnescaped(escapedOnly, wildcards, likeWildcards, &counts).translate(), "a\\b")
        << "nothing replaced: backslash kept";
    EXPECT_EQ(replaceUnescaped(plain("x*"), wildcards, {'%'}, nullptr).translate(), "x*") << "lists differ";
    std::vector<unsigned long> shortCounts(1);
    EXPECT_EQ(replaceUnescaped(plain("x*"), wildcards, likeWildcards, &shortCounts).translate(), "x*");
    EXPECT_EQ(shortCounts, (std::vector<unsigned long>{0}));
    EXPECT_EQ(replaceUnescaped(plain("x*"), {}, {}, nullptr).translate(), "x*");
    EXPECT_EQ(replaceUnescaped(plain("é*\\"), wildcards, likeWildcards, nullptr).translate(), "é%\\")
        << "a backslash at the end is an ordinary character";
    EXPECT_EQ(replaceUnescaped(plain("\xFF*"), wildcards, likeWildcards, nullptr).translate(), "\xEF\xBF\xBD%");
}

TEST_F(QZStringUtilDisplay, CleaningAndConcatenation) {
    EXPECT_EQ(removeSpaces(plain("  a   b  ")).translate(), "a b");
    german();
    EXPECT_EQ(append(QZString("Cancel"), plain("!")).translate(), "Abbrechen!");
}

TEST_F(QZStringUtilDisplay, CaseMappingFollowsTheLocale) {
    EXPECT_EQ(toUpper(plain("straße é")).translate(), "STRASSE É");
    EXPECT_EQ(toLower(plain("ÀB")).translate(), "àb");
    EXPECT_EQ(toTitle(plain("hello wORLD")).translate(), "Hello World");
    EXPECT_EQ(toUpper(plain("i")).translate(), "I");
    EXPECT_EQ(toUpper(plain("a\xFF")).translate(), "A\xEF\xBF\xBD") << "broken UTF-8 becomes U+FFFD";

    QZString::init("tr_TR", kMessages);
    EXPECT_EQ(toUpper(plain("i")).translate(), "İ");
    EXPECT_EQ(toLower(plain("I")).translate(), "ı");

    german();
    EXPECT_EQ(toUpper(QZString("Cancel")).translate(), "ABBRECHEN");
    EXPECT_EQ(normalizeAndLowerCase(plain("Ⅻ Ä")).translate(), "xii a\u0308");

    EXPECT_EQ(getUpperFirstLetter(plain("élan")).translate(), "É");
    EXPECT_EQ(getUpperFirstLetter(plain("")).translate(), "");
    EXPECT_EQ(getUpperFirstLetter(plain("\xF0\x90\x90\xA8")).translate(), "\xF0\x90\x90\x80")
        << "a character above U+FFFF is one letter";
}
