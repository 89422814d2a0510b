#include "QZStringUtilCompare.h"
#include "QZFSPath.h"
#include "QZString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace QZStringUtil;
using Level = boost::locale::collator_base;

namespace {
// Collation follows the current locale; every test starts and ends in English (United States).
class QZStringUtilCompare : public ::testing::Test {
protected:
    void SetUp() override { QZString::init("en_US", QZFSPath()); }
    void TearDown() override { QZString::init("en_US", QZFSPath()); }
};
} // namespace

TEST_F(QZStringUtilCompare, CollationStrengths) {
    struct Case {
        const char* a;
        const char* b;
        Level::level_type level;
        int sign;
    };
    const Case cases[] = {
        {"Café", "cafe", Level::primary, 0},     {"Café", "cafe", Level::secondary, 1},
        {"a", "A", Level::secondary, 0},         {"a", "A", Level::tertiary, -1},
        {"apple", "Banana", Level::primary, -1}, {"zebra", "Äpfel", Level::primary, 1},
        {"", "", Level::identical, 0},           {"", "a", Level::primary, -1},
    };
    for (const Case& c : cases) {
        const int result = compare(c.a, c.b, c.level);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b << " at " << c.level;
    }
    EXPECT_EQ(compareIgnoreCase("STRASSE", "straße"), 0);
    EXPECT_TRUE(lessThanIgnoreCase("äb", "AC"));
    EXPECT_FALSE(lessThanIgnoreCase("a", "A"));
}

TEST_F(QZStringUtilCompare, CollationFollowsTheLocale) {
    std::vector<std::string> words{"zoo", "Öl", "Ofen"};
    QZString::init("de_DE", QZFSPath());
    std::sort(words.begin(), words.end(), lessThanIgnoreCase);
    EXPECT_EQ(words, (std::vector<std::string>{"Ofen", "Öl", "zoo"}));
    QZString::init("sv_SE", QZFSPath());
    std::sort(words.begin(), words.end(), lessThanIgnoreCase);
    EXPECT_EQ(words, (std::vector<std::string>{"Ofen", "zoo", "Öl"})) << "Ö is a letter after Z in Swedish";
}

TEST_F(QZStringUtilCompare, BrokenUtf8CollatesAsReplacementCharacters) {
    EXPECT_EQ(compare("a\xFF", "a\xEF\xBF\xBD", Level::identical), 0);
    EXPECT_NE(compare("\xC0\xAF", "/", Level::primary), 0) << "an over-long slash is not a slash";
}

TEST_F(QZStringUtilCompare, ContainmentAndAffixes) {
    EXPECT_TRUE(contains("a,b", ','));
    EXPECT_FALSE(contains("ab", ','));

    EXPECT_TRUE(containsIgnoreCase("Hello", "ELL"));
    EXPECT_TRUE(containsIgnoreCase("Hello", ""));
    EXPECT_TRUE(containsIgnoreCase("", ""));
    EXPECT_FALSE(containsIgnoreCase("Héllo", "HÉL")) << "only ASCII letters fold";

    struct Case {
        const char* text;
        const char* needle;
        bool found;
    };
    const Case fast[] = {
        {"Hello", "ell", true},   {"Hello", "ELL", false}, {"", "", false},        {"x", "", true},
        {"HELLO", "hello", true}, {"", "a", false},        {"abc", "abcd", false}, {"abc", "Bc", false},
        {"aBc", "Bc", true},      {"ABC", "Bc", true},
    };
    for (const Case& c : fast)
        EXPECT_EQ(containsFastIgnoreCaseSearchIsLowerCased(c.text, c.needle), c.found) << c.text << " / " << c.needle;

    EXPECT_TRUE(startsWith("photo.jpg", "photo"));
    EXPECT_TRUE(startsWith("photo.jpg", ""));
    EXPECT_FALSE(startsWith("ph", "photo"));
    EXPECT_TRUE(endsWith("photo.jpg", ".jpg"));
    EXPECT_TRUE(endsWith("", ""));
    EXPECT_FALSE(endsWith("photo.JPG", ".jpg"));
}

TEST_F(QZStringUtilCompare, HelpersOnNulTerminatedStrings) {
    EXPECT_TRUE(stringAreEqual("abc", "abc", false));
    EXPECT_FALSE(stringAreEqual("abc", "ABC", false));
    EXPECT_TRUE(stringAreEqual("abc", "ABC", true));
    EXPECT_FALSE(stringAreEqual(nullptr, nullptr, true));

    EXPECT_TRUE(stringAreEqualIgnoreCase("Main", "mAIN"));
    EXPECT_FALSE(stringAreEqualIgnoreCase("Main", "Mai"));
    EXPECT_TRUE(stringAreEqualIgnoreCase(std::string_view("a\0B", 3), std::string_view("A\0b", 3)));
    EXPECT_FALSE(stringAreEqualIgnoreCase(std::string_view(), std::string_view()));
    EXPECT_TRUE(stringAreEqualIgnoreCase("", ""));

    EXPECT_EQ(stringCompareIgnoreCase("abc", "ABC"), 0);
    EXPECT_LT(stringCompareIgnoreCase("abc", "ABD"), 0);
    EXPECT_EQ(stringCompareIgnoreCase(nullptr, "x"), 0);

    EXPECT_TRUE(stringEndsWith("photo.JPG", ".jpg", true));
    EXPECT_FALSE(stringEndsWith("photo.JPG", ".jpg", false));
    EXPECT_FALSE(stringEndsWith("x", "", true));
    EXPECT_FALSE(stringEndsWith("", "", true));
    EXPECT_FALSE(stringEndsWith("jpg", ".jpg", true));
    EXPECT_FALSE(stringEndsWith(nullptr, "x", true));

    EXPECT_TRUE(stringIsHex("00fF"));
    EXPECT_FALSE(stringIsHex("0x1F"));
    EXPECT_FALSE(stringIsHex(""));
    EXPECT_FALSE(stringIsHex(nullptr));
}

TEST_F(QZStringUtilCompare, SoundCodes) {
    struct Case {
        const char* word;
        const char* code;
    };
    const Case cases[] = {
        {"Robert", "R163"},
        {"Rupert", "R163"},
        {"Pfister", "P123"},
        {"Tymczak", "T520"},
        {"A", "A000"},
        {"1abc", "1200"},
        {"", ""},
        {"ashcraft", "A261"},
        {"lee", "L000"},
        {"Jackson", "J250"},
        {"o'hara", "O600"},
        {"Washington", "W252"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(soundex(c.word), c.code) << c.word;
}
