// QZTest::SQLFunctionTestDatabase: a pooled catalog database whose connections carry the catalog's SQL functions,
// and a helper that renders the first value a statement gives.
#pragma once

#include "QZCatalogSqlFunctions.h"
#include "QZDBConnectionPool.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace QZTest {

class SQLFunctionTestDatabase {
public:
    SQLFunctionTestDatabase() {
        QZDBConnectionPoolInitParams params;
        params.path = QZFSPath(dir.path() + "/Catalog.quozdb");
        params.name = "Catalog";
        params.onConnectionCreated = [](sqlite3* db) { QZCatalogSqlFunctions::registerSqlFunctions(db); };
        pool.initialize(params);
    }

    // The first column of the first row of `sql` run on `db`: NULL, an integer as digits, a real as printed,
    // 'text' or x'HEX' (upper-case digits); "error: <message>" when the statement fails.
    static std::string value(sqlite3* db, const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return std::string("error: ") + sqlite3_errmsg(db);
        std::string out;
        int code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            switch (sqlite3_column_type(statement, 0)) {
            case SQLITE_NULL:
                out = "NULL";
                break;
            case SQLITE_INTEGER:
                out = std::to_string(sqlite3_column_int64(statement, 0));
                break;
            case SQLITE_FLOAT:
                out = std::to_string(sqlite3_column_double(statement, 0));
                break;
            case SQLITE_TEXT:
                out = "'" +
                      std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                  static_cast<size_t>(sqlite3_column_bytes(statement, 0))) +
                      "'";
                break;
            default: {
                auto bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 0));
                out = "x'";
                for (int i = 0; i < sqlite3_column_bytes(statement, 0); ++i) {
                    char hex[3];
                    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
                    out += hex;
                }
                out += "'";
            }
            }
        } else if (code != SQLITE_DONE) {
            out = std::string("error: ") + sqlite3_errmsg(db);
        }
        sqlite3_finalize(statement);
        return out;
    }

    // value() on a pooled connection.
    std::string value(const std::string& sql) {
        auto connection = pool.get();
        EXPECT_TRUE(connection);
        return connection ? value(connection->getHandle(), sql) : "no connection";
    }

    TempDir dir;
    QZDBConnectionPool pool;
};

} // namespace QZTest
