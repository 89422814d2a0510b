// The keyword tokenizer and its registration through the connection's FTS5 interface.
#include "QZKeywordTokenizer.h"

#include "QZStringUtilClean.h"

#include <string>

namespace {

// The tokenizer holds no state; FTS5 only needs a distinct object per instance.
struct KeywordTokenizer {
    char unused;
};

bool isSeparator(char c) {
    return c == '\t' || c == ' ' || c == ',';
}

// The FTS5 interface of the connection, or null when it has none.
fts5_api* fts5_api_from_db(sqlite3* db) {
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return api;
}

} // namespace

int keywordTokenizerCreate(void*, const char**, int, Fts5Tokenizer** out) {
    auto* tokenizer = static_cast<KeywordTokenizer*>(sqlite3_malloc(sizeof(KeywordTokenizer)));
    if (!tokenizer)
        return SQLITE_NOMEM;
    *out = reinterpret_cast<Fts5Tokenizer*>(tokenizer);
    return SQLITE_OK;
}

void keywordTokenizerDelete(Fts5Tokenizer* tokenizer) {
    sqlite3_free(tokenizer);
}

int keywordTokenizerTokenize(Fts5Tokenizer*, void* context, int, const char* text, int length,
                             QZKeywordTokenCallback callback) {
    int p = 0;
    while (p < length) {
        while (p < length && isSeparator(text[p]))
            ++p;
        if (p == length)
            break;
        // The keyword runs from `start` to `end`; scanning resumes at `next`. Only a quote that opens the keyword
        // quotes it, and only when a closing quote follows with at least one byte between them.
        const int s = p;
        int start = s, end = length, next = length;
        for (int i = s; i < length; ++i) {
            if (text[i] == ',') {
                end = i;
                next = i + 1;
                break;
            }
            if (text[i] == '"' && i == s) {
                int close = i + 1;
                while (close < length && text[close] != '"')
                    ++close;
                if (close < length && close > i + 1) {
                    start = s + 1;
                    end = close;
                    next = close + 1;
                    break;
                }
            }
        }
        if (end > start) {
            const std::string token = QZStringUtil::toPascalCase(std::string(text + start, text + end));
            if (int code = callback(context, 0, token.data(), static_cast<int>(token.size()), start, end))
                return code;
        }
        p = next;
    }
    return SQLITE_OK;
}

int sqlite3_keywordTokenizer_init(sqlite3* db) {
    fts5_api* api = fts5_api_from_db(db);
    if (!api)
        return SQLITE_OK;
    fts5_tokenizer tokenizer{keywordTokenizerCreate, keywordTokenizerDelete, keywordTokenizerTokenize};
    api->xCreateTokenizer(api, "keyword_tokenizer", nullptr, &tokenizer, nullptr);
    return SQLITE_OK;
}
