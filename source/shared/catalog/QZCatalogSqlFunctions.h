// QZCatalogSqlFunctions: what every catalog connection registers when it opens: the FTS5 tokenizer
// "keyword_tokenizer", the catalog's SQL functions and the set-valued tables that read collections bound by
// bindCollection.
#pragma once

#include <sqlite3.h>

class QZCatalogSqlFunctions {
public:
    // Registers the tokenizer, the functions and the modules on `db`; SQLITE_OK, or the first module registration's
    // error (a function that fails to register is left missing).
    static int registerSqlFunctions(sqlite3* db);
};
