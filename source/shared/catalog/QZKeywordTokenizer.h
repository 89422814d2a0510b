// QZKeywordTokenizer: the FTS5 tokenizer "keyword_tokenizer" of the catalog's keyword index. It splits a keyword
// list ("beach, new york, \"smith, john\"") into whole keywords, one term each, folded to PascalCase so that
// matching a keyword ignores letter case.
#pragma once

#include <sqlite3.h>

// The FTS5 token callback: (context, token flags, token bytes, token length, start offset, end offset).
using QZKeywordTokenCallback = int (*)(void*, int, const char*, int, int, int);

// Registers "keyword_tokenizer" on `db` when the connection has FTS5; without FTS5 nothing is registered.
// Always 0.
int sqlite3_keywordTokenizer_init(sqlite3* db);

// Makes a tokenizer; the arguments are ignored. 0 with the tokenizer in `out`, or SQLITE_NOMEM.
int keywordTokenizerCreate(void* context, const char** arguments, int argumentCount, Fts5Tokenizer** out);
// Frees a tokenizer made by keywordTokenizerCreate.
void keywordTokenizerDelete(Fts5Tokenizer* tokenizer);
// Splits `text` (`length` bytes, not necessarily terminated) into keywords separated by commas; a keyword wrapped
// in double quotes at its start may hold commas. Each keyword goes to `callback` in PascalCase with the byte
// offsets of its unconverted text. Tabs, spaces and commas between keywords are skipped; blanks inside a keyword
// and before its comma belong to it. `flags` is not consulted. 0, or the first non-zero result of `callback`.
int keywordTokenizerTokenize(Fts5Tokenizer* tokenizer, void* context, int flags, const char* text, int length,
                             QZKeywordTokenCallback callback);
