// QZCatalogSqlFunctions: registration of the keyword tokenizer, the catalog's SQL functions and the set-valued tables,
// one per collection type that bindCollection takes.
#include "QZCatalogSqlFunctions.h"

#include "QZKeywordTokenizer.h"
#include "QZSQLAggregateFunctions.h"
#include "QZSQLCollectionTable.h"
#include "QZSQLFileRecordFunctions.h"
#include "QZSQLFunctionRegistry.h"
#include "QZSQLHashFunctions.h"
#include "QZSQLRevisionFunctions.h"
#include "StdCollectionVirtualTableWrapper.h"

namespace {
template <class C> int registerTable(sqlite3* db) {
    return sqlite3_create_module_v2(db, QZSQLCollectionTable<C>::name, StdCollectionVirtualTableWrapper<C>::getVtable(),
                                    nullptr, nullptr);
}

template <class... C> int registerTables(sqlite3* db) {
    int code = SQLITE_OK;
    ((code = code == SQLITE_OK ? registerTable<C>(db) : code), ...);
    return code;
}
} // namespace

int QZCatalogSqlFunctions::registerSqlFunctions(sqlite3* db) {
    sqlite3_keywordTokenizer_init(db);
    int code = registerTables<std::set<unsigned char>, std::set<QZHash>, std::set<QZTRev>, std::set<QZDeviceId>,
                              std::set<std::string>, std::set<unsigned int>, std::set<int>,
                              vector_set<std::string>, vector_set<QZString>,
                              vector_set<bool>, vector_set<double>, vector_set<unsigned int>, vector_set<QZHash>,
                              vector_set<long long>, vector_set<QZDateTime>, vector_set<QZBlob>>(db);
    QZSQLFunctionRegistry::registerFunctions(db, QZSQLHashFunctions::functions());
    QZSQLFunctionRegistry::registerFunctions(db, QZSQLRevisionFunctions::functions());
    QZSQLFunctionRegistry::registerFunctions(db, QZSQLAggregateFunctions::functions());
    QZSQLFunctionRegistry::registerFunctions(db, QZSQLFileRecordFunctions::functions());
    return code;
}
