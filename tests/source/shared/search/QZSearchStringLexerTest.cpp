// Tests of the search-string lexer: which texts become which tokens, rule priorities, and the vocabulary.
#include "QZSearchStringLexer.h"
#include "QZSearchStringParse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using L = QZSearchStringLexer;

std::vector<size_t> types(const std::string& text) {
    std::vector<size_t> result;
    for (const auto& token : QZSearchStringParse::tokenize(text))
        result.push_back(token.type);
    return result;
}

const std::string kHex40 = "0123456789abcdefABCDEF0123456789abcdef01";

TEST(QZSearchStringLexerTest, TokenTypesOfTexts) {
    struct Case {
        std::string text;
        std::vector<size_t> types;
    };
    const std::vector<Case> cases = {
        // Operators and punctuation.
        {"( ) [ ] : + - * , { } < > <= >= =",
         {L::LPAREN, L::RPAREN, L::LBRACK, L::RBRACK, L::COLON, L::PLUS, L::MINUS, L::STAR, L::COMMA, L::LCURLY,
          L::RCURLY, L::LT, L::GT, L::LTE, L::GTE, L::EQ}},
        {"< =", {L::LT, L::EQ}},
        {"AND Or not IN to", {L::AND, L::OR, L::NOT, L::INSIDE, L::TO}},
        {"order android into", {L::TERM_NORMAL, L::TERM_NORMAL, L::TERM_NORMAL}},
        {"& && | ||", {L::AND, L::AND, L::OR, L::OR}},
        {"a&&b a||b", {L::TERM_NORMAL, L::TERM_NORMAL}},
        // Keywords take their colon; a space before the colon leaves a term.
        {"album:x", {L::FIELD_ALBUM, L::TERM_NORMAL}},
        {"album :x", {L::TERM_NORMAL, L::COLON, L::TERM_NORMAL}},
        {"Album: ALBUMS: Description: People: gpstag: creators:",
         {L::FIELD_ALBUM, L::FIELD_ALBUM, L::FIELD_CAPTION, L::FIELD_PEOPLE, L::FIELD_GPSTAGGED, L::FIELD_CREATOR}},
        {"aspectrati: eventhas: keywordsexact:", {L::FIELD_ASPECTRATIO, L::FIELD_EVENTHASH, L::FIELD_KEYWORDEXACT}},
        {"__binder:x __tag:", {L::INTERNAL_BINDER_NAME, L::TERM_NORMAL, L::INTERNAL_TAG}},
        // Numbers and signs.
        {"2020 0", {L::NUMBER, L::NUMBER}},
        {"007", {L::TERM_NORMAL}},
        {"1.5 -1.5", {L::FLOAT_NUMBER, L::FLOAT_NUMBER}},
        {"1.5.3 31.12.1999", {L::TERM_NORMAL, L::TERM_NORMAL}},
        {"-5", {L::NUMBER}},
        {"-foo", {L::MINUS, L::TERM_NORMAL}},
        {"- 5", {L::MINUS, L::NUMBER}},
        // Dates and date-times.
        {"2020-01-05 1/5/2020 5-1", {L::DATE_TOKEN, L::DATE_TOKEN, L::DATE_TOKEN}},
        {"Jan 2020", {L::DATE_TOKEN}},
        {"january 20", {L::DATE_TOKEN}},
        {"5 Jan 2020", {L::DATE_TOKEN}},
        {"2020-Jan", {L::DATE_TOKEN}},
        {"Jan-2020", {L::DATE_TOKEN}},
        {"06/2020", {L::DATE_TOKEN}},
        {"June 2020", {L::DATE_TOKEN}},
        {"jun 2020", {L::DATE_TOKEN}},
        {"SEPTEMBER 2020", {L::DATE_TOKEN}},
        {"Sept 2020", {L::TERM_NORMAL, L::NUMBER}},
        {"Jan", {L::TERM_NORMAL}},
        {"Jan 5", {L::TERM_NORMAL, L::NUMBER}},
        {"/", {L::DATE_SEP}},
        {"2020-01-05T10 2020-01-05T10:30 2020-01-05T10:30:45.123Z",
         {L::DATE_TIME_TOKEN, L::DATE_TIME_TOKEN, L::DATE_TIME_TOKEN}},
        {"2020-01-05t10", {L::TERM_NORMAL}},
        // Hashes.
        {kHex40, {L::HASH}},
        {"\"" + kHex40 + "\"", {L::HASH}},
        {kHex40 + "a", {L::TERM_NORMAL}},
        // Phrases and quotation marks.
        {"\"a b\"", {L::PHRASE}},
        {"\"a*b\" \"a?\"", {L::PHRASE_ANYTHING, L::PHRASE_ANYTHING}},
        {"\"a\\*b\"", {L::PHRASE}},
        {"\xE2\x80\x9C"
         "a b"
         "\xE2\x80\x9D",
         {L::PHRASE}},
        {"\xE2\x80\x9E"
         "a b\"",
         {L::PHRASE}},
        {"\"a\\\"b\"", {L::PHRASE}},
        {"\"a b", {L::DQUOTE, L::TERM_NORMAL, L::TERM_NORMAL}},
        {"\"\"", {L::DQUOTE, L::DQUOTE}},
        // Wildcards.
        {"foo* *foo f?o a??b *a* ?a?b",
         {L::TERM_TRUNCATED, L::TERM_TRUNCATED, L::TERM_TRUNCATED, L::TERM_TRUNCATED, L::TERM_TRUNCATED,
          L::TERM_TRUNCATED}},
        {"*", {L::STAR}},
        {"**", {L::STAR, L::STAR}},
        {"??", {L::QMARK}},
        // Boost and fuzzy take the number written directly after them, without a sign.
        {"a^2 a~0.8", {L::TERM_NORMAL, L::CARAT, L::TERM_NORMAL, L::TILDE}},
        {"a^ 2", {L::TERM_NORMAL, L::CARAT, L::NUMBER}},
        {"a^-2", {L::TERM_NORMAL, L::CARAT, L::NUMBER}},
        // Literals.
        {"<null>", {L::LITERAL_NULL}},
        {"<NULL>", {L::LT, L::TERM_NORMAL, L::GT}},
        {"lastimport LastImport", {L::VALUE_LASTIMPORT, L::VALUE_LASTIMPORT}},
        {"lastimports", {L::TERM_NORMAL}},
        // Whitespace and escapes.
        {"a\tb\nc\rd e\xE3\x80\x80"
         "f",
         {L::TERM_NORMAL, L::TERM_NORMAL, L::TERM_NORMAL, L::TERM_NORMAL, L::TERM_NORMAL, L::TERM_NORMAL}},
        {"a\xC2\xA0"
         "b",
         {L::TERM_NORMAL}},
        {"a\\ b", {L::TERM_NORMAL}},
        {"a\\(b\\)", {L::TERM_NORMAL}},
        {" \t\r\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(types(c.text), c.types) << c.text;
}

TEST(QZSearchStringLexerTest, TokenTextIsTheExactInput) {
    const auto tokens = QZSearchStringParse::tokenize("Album:\"a \\\" b\"~0.8 2020-01-05T10:30Z");
    const std::vector<QZSearchStringParse::Token> expected = {
        {L::FIELD_ALBUM, "Album:"},
        {L::PHRASE, "\"a \\\" b\""},
        {L::TILDE, "~0.8"},
        {L::DATE_TIME_TOKEN, "2020-01-05T10:30Z"},
    };
    EXPECT_EQ(tokens, expected);
}

TEST(QZSearchStringLexerTest, TrailingBackslashIsDroppedAndEarlierTokensStay) {
    const auto tokens = QZSearchStringParse::tokenize("album:x \\");
    const std::vector<QZSearchStringParse::Token> expected = {{L::FIELD_ALBUM, "album:"}, {L::TERM_NORMAL, "x"}};
    EXPECT_EQ(tokens, expected);
}

// Every canonical keyword token has a literal; lexing that literal gives the keyword token defined just before it,
// so the canonical token itself never reaches the token stream.
TEST(QZSearchStringLexerTest, CanonicalKeywordsLexAsTheirKeywordToken) {
    antlr4::ANTLRInputStream input("");
    QZSearchStringLexer lexer(&input);
    const antlr4::dfa::Vocabulary& vocabulary = lexer.getVocabulary();
    size_t canonical = 0;
    for (size_t type = L::FIELD_APERTURE; type <= L::FIELD_REJECTABLE_FLAGGED_TEXT; ++type) {
        std::string literal = vocabulary.getLiteralName(type);
        if (literal.empty())
            continue;
        ++canonical;
        ASSERT_GE(literal.size(), 3u);
        std::string text = literal.substr(1, literal.size() - 2);
        EXPECT_EQ(types(text), std::vector<size_t>{type - 1}) << text;
        EXPECT_EQ(vocabulary.getSymbolicName(type), vocabulary.getSymbolicName(type - 1) + "_TEXT");
    }
    EXPECT_EQ(canonical, 82u); // every keyword but creator: has its twin
}

TEST(QZSearchStringLexerTest, Vocabulary) {
    antlr4::ANTLRInputStream input("");
    QZSearchStringLexer lexer(&input);
    const antlr4::dfa::Vocabulary& vocabulary = lexer.getVocabulary();
    EXPECT_EQ(vocabulary.getLiteralName(L::LPAREN), "'('");
    EXPECT_EQ(vocabulary.getLiteralName(L::LITERAL_NULL), "'<null>'");
    EXPECT_EQ(vocabulary.getLiteralName(L::INTERNAL_BINDER_NAME), "'__binder:'");
    EXPECT_EQ(vocabulary.getLiteralName(L::FIELD_ALBUM_TEXT), "'album:'");
    EXPECT_EQ(vocabulary.getLiteralName(L::FIELD_ALBUM), "");
    EXPECT_EQ(vocabulary.getLiteralName(L::TERM_NORMAL), "");
    EXPECT_EQ(vocabulary.getSymbolicName(L::FIELD_ALBUM_TEXT), "FIELD_ALBUM_TEXT");
    EXPECT_EQ(vocabulary.getSymbolicName(L::END_OF_FILE), "END_OF_FILE");
    EXPECT_EQ(L::FIELD_REJECTABLE_FLAGGED_TEXT, 204u);
    EXPECT_EQ(L::VALUE_LASTIMPORT, 205u);
    EXPECT_EQ(lexer.getGrammarFileName(), "QZSearchString.g4");
}

} // namespace
