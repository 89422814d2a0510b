// QZTest::IndexTestCatalog: a database-backed fake catalog for the index tests: loads the real schema on a
// connection that carries the catalog's SQL functions and, where asked, stand-ins for the functions the index
// expressions call that no connection registers yet; and reads back what the file holds.
#pragma once

#include "QZCatalogSchema.h"
#include "QZCatalogSqlFunctions.h"
#include "QZDatabaseCatalog.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace QZTest {

class IndexTestCatalog : public DatabaseCatalog {
public:
    // Loads the schema (a transfer catalog's with `transfer`); `stubs` adds the expression functions as
    // deterministic functions that give NULL. The connection is held for the catalog's lifetime, so that every
    // later use on this thread finds the functions.
    void load(bool transfer, bool stubs = true) {
        auto connection = getDBConnection();
        ASSERT_TRUE(connection);
        held = std::move(*connection);
        sqlite3* db = held.getHandle();
        QZCatalogSqlFunctions::registerSqlFunctions(db);
        for (const char* name : kExpressionFunctions)
            if (stubs && query("SELECT 1 FROM pragma_function_list WHERE name = '" + std::string(name) +
                               "' COLLATE NOCASE") != "1\n")
                sqlite3_create_function_v2(db, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, returnNull,
                                           nullptr, nullptr, nullptr);
        ASSERT_EQ(QZCatalogSchema::loadSchema(pool, transfer), QZDBError::NoError);
    }
    QZDBError exec(const std::string& sql) {
        auto connection = getDBConnection();
        return connection ? connection->runSeriesOfNonQueries(sql) : connection.error();
    }
    // The rows of `sql`, columns joined with "|" (NULL as "NULL"), one line per row.
    std::string query(const std::string& sql) {
        auto connection = getDBConnection();
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(connection->getHandle(), sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        std::string out;
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                out += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            out += "\n";
        }
        sqlite3_finalize(statement);
        return out;
    }
    // The stored statement of every index of the file that has one, by name.
    std::map<std::string, std::string> storedIndexes() {
        std::map<std::string, std::string> indexes;
        std::istringstream rows(query("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql NOT NULL"));
        for (std::string line; std::getline(rows, line);)
            indexes[line.substr(0, line.find('|'))] = line.substr(line.find('|') + 1);
        return indexes;
    }

    QZDBPooledConnection held;

private:
    static constexpr const char* kExpressionFunctions[] = {
        "calendarShowDate",
        "mediaYears",
        "DateTimeToDateBits",
        "LOCAL_PURGEABLE",
        "HasAnyALUrl",
        "AssetId",
        "HasAnyOriginalDataHash",
        "ShortRAWorVideoOriginalDataHash",
        "ShortRAWOriginalDataHash",
        "ShortNonRAWOriginalDataHash",
        "ShortBundleOriginalDataHash",
        "ShortXMPOriginalDataHash",
        "DisplayImageOriginalDataHash",
        "ThumbnailLocalDataHash",
        "PreviewLocalDataHash",
        "MediaMLHash",
        "rvnd_formats",
        "gpsBucket",
        "CameraMake",
        "LensMake",
        "Bucket",
        "KindCode",
        "ParentDirOfUrl",
    };
    static void returnNull(sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_null(context); }
};

} // namespace QZTest
