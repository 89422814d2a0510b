// Catalog schema: a new catalog's sqlite_master against the golden dumps, the initial rows, the drop of a previous
// schema with names read from the file, the debug views, and the failure paths.
#include "QZCatalogSchema.h"
#include "QZCatalogSqlFunctions.h"
#include "QZDBResult.h"
#include "QZFakeCatalog.h"
#include "QZPersistableObjectTypes.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZTestSupport.h"
#include "QuozelSql.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

class QZCatalogSchemaTest : public ::testing::Test {
protected:
    void SetUp() override { pool.initialize(params(true)); }
    QZDBConnectionPoolInitParams params(bool withSqlFunctions) const {
        QZDBConnectionPoolInitParams p;
        p.path = QZFSPath(dir.path() + "/Catalog.quozdb");
        p.name = "Catalog";
        p.deviceType = QZDeviceType(3);
        if (withSqlFunctions)
            p.onConnectionCreated = [](sqlite3* db) { QZCatalogSqlFunctions::registerSqlFunctions(db); };
        return p;
    }
    QZDBError run(const std::string& text) {
        auto connection = pool.get();
        EXPECT_TRUE(connection);
        return connection->runSeriesOfNonQueries(text);
    }
    // Every row of the statement, columns joined with "|", rows with "\n" (NULL as empty text).
    std::string rows(const std::string& text) {
        auto connection = pool.get();
        EXPECT_TRUE(connection);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(connection->getHandle(), text.c_str(), -1, &statement, nullptr), SQLITE_OK)
            << text;
        std::string out;
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* value = sqlite3_column_text(statement, i);
                out += (i ? "|" : "") + std::string(value ? reinterpret_cast<const char*>(value) : "");
            }
            out += "\n";
        }
        sqlite3_finalize(statement);
        return out;
    }
    std::string schemaDump() {
        std::string out;
        auto connection = pool.get();
        QZSQLBlindTrustQueryBuilder builder("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
        std::shared_ptr<QZDBResult> result;
        EXPECT_EQ(connection->query(builder, result, false), QZDBError::NoError);
        while (result->fetchNextRow() == QZDBError::NoError)
            out += result->fetchString(0) + " " + result->fetchString(1) + " ON " + result->fetchString(2) + "\n" +
                   result->fetchString(3) + "\n\n";
        return out;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    QZTest::TempDir dir;
    QZDBConnectionPool pool;
};

TEST_F(QZCatalogSchemaTest, NewCatalogMatchesTheGoldenSchema) {
    struct Case {
        bool transfer;
        const char* golden;
        int scriptIndexes; // named indexes of the scripts, ResourceIdIndex included
    };
    const Case cases[] = {{false, "catalog-schema.txt", 43 + 12 + 1}, {true, "transfer-catalog-schema.txt", 43 + 1}};
    for (const Case& c : cases) {
        // A catalog of the other kind is replaced as a whole.
        ASSERT_EQ(QZCatalogSchema::loadSchema(pool, !c.transfer), QZDBError::NoError);
        ASSERT_EQ(QZCatalogSchema::loadSchema(pool, c.transfer), QZDBError::NoError);
        const std::string actual = schemaDump();
        const std::string golden = readFile(std::string(QZ_CATALOG_TEST_DATA_DIR) + "/" + c.golden);
        if (actual != golden) {
            std::ofstream(::testing::TempDir() + c.golden) << actual;
            ADD_FAILURE() << c.golden << " differs; the actual dump is in " << ::testing::TempDir() + c.golden;
        }
        EXPECT_EQ(rows("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite_%'"),
                  std::to_string(c.scriptIndexes) + "\n")
            << c.golden;
        EXPECT_EQ(rows("SELECT COUNT(*) FROM sqlite_master WHERE type='view'"), "22\n") << c.golden;
        EXPECT_EQ(rows("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%Keywords%'") == "0\n", c.transfer)
            << c.golden;
        EXPECT_EQ(QZCatalogSchema::countOfTables(pool),
                  std::stoi(rows("SELECT COUNT(*) FROM sqlite_master WHERE type='table'")));
    }
}

TEST_F(QZCatalogSchemaTest, NewCatalogStartsWithItsInitialRows) {
    ASSERT_EQ(QZCatalogSchema::loadSchema(pool, false), QZDBError::NoError);
    EXPECT_EQ(rows("SELECT SequenceId, LastKeyUsed FROM Sequences"), "1|0\n");
    EXPECT_EQ(rows("SELECT ConfigKey, ConfigVal FROM Configuration"), "DBSchemaVersion|5,576\n");
    EXPECT_EQ(rows("SELECT COUNT(*), SUM(IsLink) FROM ResourceKinds"), "55|18\n");
    EXPECT_EQ(rows("SELECT Title, IsLink, InTable FROM ResourceKinds WHERE KindCode IN (28, 64, 70, 248)"),
              "MediaContainer|0|\nLink|0|Link\nFriendShipLink|1|Link\nGhostedResource|0|Resource\n");

    // The rows name every record kind of the kind table but the base kind, with its class and table names. The
    // link base kind itself is not counted as a link.
    std::set<int> expectedCodes;
    for (const QZPersistableObjectTypeEntry& entry : PersistableObjectTypeArray)
        if (entry.isResourceKind && entry.kindCode != 0 && std::string(entry.className).rfind("QZ", 0) == 0)
            expectedCodes.insert(entry.kindCode);
    std::set<int> codes;
    auto connection = pool.get();
    QZSQLBlindTrustQueryBuilder builder("SELECT KindCode, Title, IsLink, InTable FROM ResourceKinds");
    std::shared_ptr<QZDBResult> result;
    ASSERT_EQ(connection->query(builder, result, false), QZDBError::NoError);
    while (result->fetchNextRow() == QZDBError::NoError) {
        const int code = result->fetchInt(0);
        codes.insert(code);
        const QZPersistableObjectTypeEntry& entry = PersistableObjectTypeArray[code];
        EXPECT_EQ("QZ" + result->fetchString(1), entry.className) << code;
        EXPECT_EQ(result->fetchBool(2), entry.isLink && code != 64) << code;
        EXPECT_EQ(result->fetchString(3), entry.tableName) << code;
    }
    EXPECT_EQ(codes, expectedCodes);
}

TEST_F(QZCatalogSchemaTest, ReplacesThePreviousContentWithNamesQuoted) {
    ASSERT_EQ(run("CREATE TABLE Media (Id int);"
                  "CREATE TABLE OldTable (x int);"
                  "CREATE VIEW OldView AS SELECT x FROM OldTable;"
                  "CREATE TABLE \"Odd \"\"Name\"\"; DROP TABLE Keep\" (x int);"
                  "CREATE VIEW [with space] AS SELECT 1;"
                  "CREATE TABLE legacy_data (x int);"
                  "INSERT INTO legacy_data VALUES (7);"),
              QZDBError::NoError);
    ASSERT_EQ(QZCatalogSchema::loadSchema(pool, false), QZDBError::NoError);
    EXPECT_EQ(rows("SELECT name FROM sqlite_master WHERE name IN ('OldTable', 'OldView', 'Odd \"Name\"; DROP TABLE "
                   "Keep', 'with space')"),
              "");
    EXPECT_EQ(rows("SELECT x FROM legacy_data"), "7\n");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM pragma_table_info('Media')"), "98\n");
}

TEST(QZCatalogSchemaQuoteTest, QuotesIdentifiers) {
    struct Case {
        const char* name;
        const char* quoted;
    };
    const Case cases[] = {
        {"Media", "\"Media\""},       {"", "\"\""},
        {"a\"b", "\"a\"\"b\""},       {"x\"; DROP TABLE y; --", "\"x\"\"; DROP TABLE y; --\""},
        {"[br] 'q'", "\"[br] 'q'\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZCatalogSchema::quoteIdentifier(c.name), c.quoted) << c.name;
}

TEST_F(QZCatalogSchemaTest, AFailingDropStopsBeforeTheScripts) {
    // A keyword table whose tokenizer the pool's connections do not register cannot be dropped.
    ASSERT_EQ(run("CREATE TABLE Before (x int);"
                  "CREATE VIRTUAL TABLE Ghost USING fts5(k, tokenize = 'keyword_tokenizer');"
                  "CREATE TABLE After (x int);"),
              QZDBError::NoError);
    pool.initialize(params(false));
    const std::string tables =
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'Ghost_%' ORDER BY name";
    // Inside the caller's transaction, rolling back restores everything.
    ASSERT_EQ(run("BEGIN"), QZDBError::NoError);
    EXPECT_EQ(QZCatalogSchema::loadSchema(pool, false), QZDBError::InvalidQuery);
    ASSERT_EQ(run("ROLLBACK"), QZDBError::NoError);
    EXPECT_EQ(rows(tables), "After\nBefore\nGhost\n");
    // Without one, the entries before the failing one are gone and the scripts did not run.
    EXPECT_EQ(QZCatalogSchema::loadSchema(pool, false), QZDBError::InvalidQuery);
    EXPECT_EQ(rows(tables), "After\nGhost\n");
}

TEST_F(QZCatalogSchemaTest, WithoutAConnectionNothingIsDone) {
    QZDBConnectionPool uninitialised;
    EXPECT_EQ(QZCatalogSchema::loadSchema(uninitialised, false), QZDBError::UnknownError);
    EXPECT_EQ(QZCatalogSchema::countOfTables(uninitialised), -1);
    EXPECT_EQ(QZCatalogSchema::countOfTables(pool), 0);
}

TEST_F(QZCatalogSchemaTest, DebugViewsShowFoldersLinksAndNodes) {
    ASSERT_EQ(QZCatalogSchema::loadSchema(pool, false), QZDBError::NoError);
    ASSERT_EQ(run("INSERT INTO Folder (UniqueHash, Name, ParentFolderHash) VALUES "
                  "(X'01', 'Photos', X''), (X'02', '2024', X'01'), (X'03', 'Trip', X'02');"
                  "INSERT INTO NetworkNode (DeviceId, NodeName, Nickname, DeviceType, IsThisDevice) VALUES "
                  "(1, 'desk', '', 34, 1), (2, 'stick', 'Blue', 129, 0), (3, 'odd', '', 999, 0);"
                  "INSERT INTO FolderDeviceLink (UniqueHash, FolderHash, DeviceId, SmallIntention, MediumIntention,"
                  " LargeIntention) VALUES (X'10', X'', 1, 1, 0, 1), (X'11', X'03', 2, 0, 1, 0);"),
              QZDBError::NoError);
    EXPECT_EQ(rows("SELECT Name, FolderName FROM dirs ORDER BY Id"),
              "/Photos|Photos\n/Photos/2024|2024\n/Photos/2024/Trip|Trip\n");
    EXPECT_EQ(rows("SELECT * FROM fdl"), "T|-|O|desk|/\n-|P|-|stick|/Photos/2024/Trip\n");
    EXPECT_EQ(rows("SELECT HexFolderHash, DeviceId FROM fdlx"), "|1\n03|2\n");
    EXPECT_EQ(rows("SELECT Name, DeviceType FROM nodes ORDER BY DeviceId"), "desk|PC\nBlue|RemovableDevice\nodd|-\n");
}

TEST_F(QZCatalogSchemaTest, CompactionShrinksTheFileAndLogsItsDuration) {
    using QZInstrumentation::TextLevel;
    QZTest::FakeCatalog catalog;
    ASSERT_EQ(run("CREATE TABLE Big (x blob);"
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                  " INSERT INTO Big SELECT zeroblob(8192) FROM n;"
                  "DELETE FROM Big;"),
              QZDBError::NoError);
    const int before = std::stoi(rows("PRAGMA page_count"));
    {
        QZTest::LogCapture capture;
        EXPECT_EQ(QZCatalogSchema::compactDatabase(catalog, pool), QZDBError::NoError);
        const std::vector<std::string> lines = capture.lines(TextLevel::Warning);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find("CATALOG:Compacting Database..."), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("CATALOG:Done Compacting: "), std::string::npos) << lines[1];
        EXPECT_NE(lines[1].find("ms"), std::string::npos) << lines[1];
    }
    EXPECT_LT(std::stoi(rows("PRAGMA page_count")), before);

    // SQLite refuses to rebuild the file inside a transaction: the error, and no "Done" line.
    ASSERT_EQ(run("BEGIN"), QZDBError::NoError);
    QZTest::LogCapture capture;
    EXPECT_EQ(QZCatalogSchema::compactDatabase(catalog, pool), QZDBError::FetchFailed);
    EXPECT_EQ(capture.lines(TextLevel::Warning).size(), 1u);
    EXPECT_EQ(run("ROLLBACK"), QZDBError::NoError);
}

} // namespace
