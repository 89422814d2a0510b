// Tokenizer of typed date expressions: token kinds, names in two languages, hostile input.
#include "DateTimeElem.h"
#include "QZFSPath.h"
#include "QZString.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

const QZFSPath kMessages(QZ_TEST_MESSAGES_DIR);
constexpr size_t kNoLimit = 100;
constexpr int32_t kSaturated = std::numeric_limits<int32_t>::max();

using Tokens = std::vector<DateTimeElem>;

DateTimeElem num(int32_t value, int32_t length) {
    return {DateTimeElem::kNumber, value, length};
}
DateTimeElem tok(char kind, int32_t value = 0) {
    return {kind, value, 0};
}

std::optional<Tokens> tokenize(const std::string& text, size_t maxTokens = kNoLimit) {
    return DateTimeElem::tokenize(QZString(text), maxTokens);
}

// Tests run in English and leave it in force.
class DateTimeElemTest : public ::testing::Test {
protected:
    void SetUp() override { QZString::init("en_US", kMessages); }
    void TearDown() override { QZString::init("en_US", kMessages); }
};

struct Case {
    const char* name;
    std::string text;
    Tokens tokens;
};

} // namespace

void PrintTo(const DateTimeElem& e, std::ostream* out) {
    *out << e.kind << "(" << e.value << "," << e.length << ")";
}

TEST_F(DateTimeElemTest, ReadsEveryKind) {
    using E = DateTimeElem;
    const Case cases[] = {
        {"number with its digits", "2019", {num(2019, 4)}},
        {"leading zeros count as digits", "007", {num(7, 3)}},
        {"separators", "-/.:", {tok(E::kSeparator), tok(E::kSeparator), tok(E::kPoint), tok(E::kColon)}},
        {"am and pm in any case", "am PM Am", {tok(E::kAmPm, 1), tok(E::kAmPm, 2), tok(E::kAmPm, 1)}},
        {"month names and abbreviations",
         "January jan FEB december Sep",
         {tok(E::kMonth, 1), tok(E::kMonth, 1), tok(E::kMonth, 2), tok(E::kMonth, 12), tok(E::kMonth, 9)}},
        {"may is name and abbreviation", "MAY", {tok(E::kMonth, 5)}},
        {"season names",
         "spring SUMMER Fall winter",
         {tok(E::kSeason, 1), tok(E::kSeason, 2), tok(E::kSeason, 3), tok(E::kSeason, 4)}},
        {"decade s attached", "1990s", {num(1990, 4), tok(E::kDecadeS)}},
        {"decade s apart", "1990 S", {num(1990, 4), tok(E::kDecadeS)}},
        {"white space and commas make no token", " ,3,\t15\n\r\v\f", {num(3, 1), num(15, 2)}},
        {"a word ends at a digit", "3:30pm", {num(3, 1), tok(E::kColon), num(30, 2), tok(E::kAmPm, 2)}},
        {"a number ends at a letter", "mar2019", {tok(E::kMonth, 3), num(2019, 4)}},
        {"empty", "", {}},
        {"only separators that make no token", " ,, \t, ", {}},
        {"number above the 32-bit range saturates", "99999999999999999999", {num(kSaturated, 20)}},
        {"zeros before a small number keep its value", std::string(40, '0') + "3", {num(3, 41)}},
    };
    for (const Case& c : cases) {
        std::optional<Tokens> tokens = tokenize(c.text);
        ASSERT_TRUE(tokens) << c.name;
        EXPECT_EQ(*tokens, c.tokens) << c.name;
    }
    EXPECT_EQ(DateTimeElem::kinds(*tokenize("March 15, 2019 3:30:45.5 pm")), "MNNNCNCNPNA");
    EXPECT_EQ(DateTimeElem::kinds({}), "");
}

TEST_F(DateTimeElemTest, RejectsUnknownWordsAndCharacters) {
    const char* texts[] = {
        "last",              // unknown word
        "j",                 // month initials are not words
        "sept",              // nor longer abbreviations
        "springs",           // a word is taken whole
        "amp",               //
        "2019!",             // any other character
        "3+4",               //
        "_",                 //
        "m\xC3\xA4r",        // letters outside A to Z
        "\xEF\xBD\x81m",     // full-width a
        "\xFF 2019",         // invalid UTF-8
        "2019\xC3",          // truncated sequence
        "19\xE2\x80\x8B 90", // zero-width space is not white space
        "3\xC2\xA0 2019",    // nor a no-break space
    };
    for (const char* text : texts)
        EXPECT_FALSE(tokenize(text)) << text;
    EXPECT_FALSE(tokenize(std::string("20\0 19", 6))) << "embedded NUL";
}

TEST_F(DateTimeElemTest, StopsAfterTheTokenLimit) {
    EXPECT_TRUE(tokenize("1 2 3", 3));
    EXPECT_FALSE(tokenize("1 2 3", 2));
    EXPECT_TRUE(tokenize("1 2 ,, ", 2)) << "trailing separators make no token";
    EXPECT_FALSE(tokenize(std::string(1 << 16, '-'), 13)) << "a long run of separators stops at the limit";
}

TEST_F(DateTimeElemTest, LongInputEndsInOneToken) {
    const std::optional<Tokens> digits = tokenize(std::string(1 << 16, '9'), 13);
    ASSERT_TRUE(digits);
    EXPECT_EQ(*digits, Tokens{num(kSaturated, 1 << 16)});
    EXPECT_FALSE(tokenize(std::string(1 << 16, 'a'), 13)) << "one unknown word";
    const std::optional<Tokens> spaced = tokenize(std::string(1 << 16, ' ') + "2019", 13);
    ASSERT_TRUE(spaced);
    EXPECT_EQ(*spaced, Tokens{num(2019, 4)});
}

TEST_F(DateTimeElemTest, NamesInTheUserLanguageAndInEnglish) {
    QZString::init("de_DE", kMessages);
    using E = DateTimeElem;
    const Case cases[] = {
        {"translated month", "Mai", {tok(E::kMonth, 5)}},
        {"translated name and abbreviation", "OKTOBER okt", {tok(E::kMonth, 10), tok(E::kMonth, 10)}},
        {"English month still read", "october", {tok(E::kMonth, 10)}},
        {"translated seasons", "sommer Herbst", {tok(E::kSeason, 2), tok(E::kSeason, 3)}},
        {"English season still read", "Fall", {tok(E::kSeason, 3)}},
        {"am, pm and s stay English", "am pm s", {tok(E::kAmPm, 1), tok(E::kAmPm, 2), tok(E::kDecadeS)}},
    };
    for (const Case& c : cases) {
        std::optional<Tokens> tokens = tokenize(c.text);
        ASSERT_TRUE(tokens) << c.name;
        EXPECT_EQ(*tokens, c.tokens) << c.name;
    }
    EXPECT_FALSE(tokenize("M\xC3\xA4rz")) << "a translated name with a letter outside A to Z";
    EXPECT_FALSE(tokenize("Fr\xC3\xBChling"));
    EXPECT_TRUE(tokenize("March")) << "its English name still reads";
}
