// QZTest::TestDatabase: a catalog connection on a fresh database file in a temporary folder, with the set-valued
// tables registered, and small helpers to run statement texts on it.
#pragma once

#include "QZCatalogSqlFunctions.h"
#include "QZDBConnection.h"
#include "QZDBResult.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace QZTest {

class TestDatabase {
public:
    TestDatabase() : path(dir.path() + "/catalog.db"), connection(QZFSPath(path), QZDeviceType(0), "Test") {
        EXPECT_EQ(connection.openFile(QZFSPath(path), false, 0, true, false,
                                      [](sqlite3* db) { QZCatalogSqlFunctions::registerSqlFunctions(db); }),
                  QZDBError::NoError);
    }
    // Runs a statement text to its end.
    QZDBError run(const std::string& text) {
        QZSQLBlindTrustQueryBuilder builder(text);
        return connection.nonQuery(builder, false);
    }
    // The first column of the first row as text ("" when there is none).
    std::string scalar(const std::string& text) {
        QZSQLBlindTrustQueryBuilder builder(text);
        std::shared_ptr<QZDBResult> result;
        if (connection.queryRow(builder, result, false) != QZDBError::NoError)
            return "";
        return result->fetchString(0);
    }

    TempDir dir;
    std::string path;
    QZDBConnection connection;
};

} // namespace QZTest
