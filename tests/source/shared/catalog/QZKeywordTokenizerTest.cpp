// Keyword tokenizer: keyword lists split into whole PascalCase keywords with their offsets, and the keyword index
// of a catalog searched through it.
#include "QZKeywordTokenizer.h"
#include "QZDBTestDatabase.h"
#include "QuozelSql.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Token {
    std::string text;
    int start;
    int end;
    bool operator==(const Token&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Token& token) {
    return out << "{\"" << token.text << "\", " << token.start << ", " << token.end << "}";
}

struct Collector {
    std::vector<Token> tokens;
    int failAt = -1; // the index of the token whose callback fails
};

int collect(void* context, int flags, const char* token, int length, int start, int end) {
    auto* collector = static_cast<Collector*>(context);
    EXPECT_EQ(flags, 0);
    if (static_cast<int>(collector->tokens.size()) == collector->failAt)
        return SQLITE_ABORT;
    collector->tokens.push_back({std::string(token, length), start, end});
    return SQLITE_OK;
}

std::vector<Token> tokenize(const std::string& text) {
    Collector collector;
    EXPECT_EQ(keywordTokenizerTokenize(nullptr, &collector, FTS5_TOKENIZE_DOCUMENT, text.data(),
                                       static_cast<int>(text.size()), collect),
              SQLITE_OK);
    return collector.tokens;
}

TEST(QZKeywordTokenizerTest, SplitsKeywordListsIntoPascalCaseKeywords) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Token> tokens;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"separators only", " \t, ,,\t", {}},
        {"two keywords", "new york, PARIS", {{"New York", 0, 8}, {"Paris", 10, 15}}},
        {"runs of commas", "a,,b", {{"A", 0, 1}, {"B", 3, 4}}},
        {"quoted keyword holds commas", "\"smith, john\", x", {{"Smith, John", 1, 12}, {"X", 15, 16}}},
        {"bytes after a closing quote", "\"a\"b, c", {{"A", 1, 2}, {"B", 3, 4}, {"C", 6, 7}}},
        {"unmatched opening quote", "\"abc", {{"\"abc", 0, 4}}},
        {"unmatched closing quote", "abc\"", {{"Abc\"", 0, 4}}},
        {"adjacent quotes", "\"\"ab, c", {{"\"\"ab", 0, 4}, {"C", 6, 7}}},
        {"quote inside a keyword", "ab\"c, d\"", {{"Ab\"c", 0, 4}, {"D\"", 6, 8}}},
        {"trailing blank before comma", "beach ,sun", {{"Beach ", 0, 6}, {"Sun", 7, 10}}},
        {"tab inside a keyword", "mIxEd cAsE\tword", {{"Mixed Case\tWord", 0, 15}}},
        {"leading blanks before a quote", "  \"a, b\"", {{"A, B", 3, 7}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokenize(c.text), c.tokens) << c.name;
}

TEST(QZKeywordTokenizerTest, ReadsOnlyTheGivenLength) {
    const char text[] = "one,two\"";
    Collector collector;
    EXPECT_EQ(keywordTokenizerTokenize(nullptr, &collector, 0, text, 5, collect), SQLITE_OK);
    EXPECT_EQ(collector.tokens, (std::vector<Token>{{"One", 0, 3}, {"T", 4, 5}}));
}

TEST(QZKeywordTokenizerTest, ACallbackErrorStopsTheScan) {
    const std::string text = "a, b, c";
    Collector collector;
    collector.failAt = 1;
    EXPECT_EQ(keywordTokenizerTokenize(nullptr, &collector, 0, text.data(), static_cast<int>(text.size()), collect),
              SQLITE_ABORT);
    EXPECT_EQ(collector.tokens, (std::vector<Token>{{"A", 0, 1}}));
}

TEST(QZKeywordTokenizerTest, KeywordIndexMatchesWholeKeywordsIgnoringCase) {
    QZTest::TestDatabase db;
    ASSERT_EQ(db.connection.runSeriesOfNonQueries(QuozelSql::createNonUSBTables), QZDBError::NoError);
    ASSERT_EQ(db.run("INSERT INTO MediaKeywords5 (rowid, Keywords) VALUES "
                     "(1, 'new york, PARIS'), (2, '\"smith, john\", beach'), (3, 'York, Beach House')"),
              QZDBError::NoError);
    struct Case {
        const char* query;
        std::string rows;
    };
    const Case cases[] = {
        {"'paris'", "1"},
        {"'\"NEW YORK\"'", "1"},
        {"'york'", "3"},
        // A quoted query string reaches the tokenizer without its quotes; doubled quotes keep them.
        {"'\"\"\"smith, john\"\"\"'", "2"},
        {"'\"smith, john\"'", ""},
        {"'smith'", ""},
        {"'beach'", "2"},
        {"'\"beach house\"'", "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db.scalar("SELECT group_concat(rowid) FROM MediaKeywords5 WHERE MediaKeywords5 MATCH " +
                            std::string(c.query) + " ORDER BY rowid"),
                  c.rows)
            << c.query;
    EXPECT_EQ(db.scalar("SELECT group_concat(term, '|') FROM (SELECT term FROM MediaKeywords5_row ORDER BY term)"),
              "Beach|Beach House|New York|Paris|Smith, John|York");
}

} // namespace
