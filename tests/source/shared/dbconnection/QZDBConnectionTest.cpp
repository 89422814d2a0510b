// SQLite connection: opening with the catalog's pragmas, error mapping, statement cache, dumps and remote queries.
#include "QZBJsonView.h"
#include "QZCatalogCorruptedNotice.h"
#include "QZDBTestDatabase.h"
#include "QZDBUserReportedError.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZSQLINSERTQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "SQLPerformanceCounter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sys/stat.h>

namespace {

TEST(QZDBConnectionTest, OpensWithTheCatalogPragmas) {
    QZTest::TestDatabase db;
    EXPECT_EQ(db.scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(db.scalar("PRAGMA page_size"), "4096");
    EXPECT_EQ(db.scalar("PRAGMA cache_size"), "16384");
    EXPECT_EQ(db.scalar("PRAGMA synchronous"), "1");
    EXPECT_EQ(db.scalar("PRAGMA mmap_size"), "0");
    EXPECT_EQ(db.scalar("PRAGMA locking_mode"), "normal");
    EXPECT_EQ(sqlite3_limit(db.connection.getHandle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1), 32767);
    EXPECT_EQ(db.connection.getOpenedPath(), db.path);
}

TEST(QZDBConnectionTest, NewCatalogFilesAreReadableByTheOwnerOnly) {
    QZTest::TestDatabase db;
    ASSERT_EQ(db.run("CREATE TABLE t(a)"), QZDBError::NoError);
    for (const std::string& file : {db.path, db.path + "-wal"}) {
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0) << file;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
}

TEST(QZDBConnectionTest, OpenFailuresAreMapped) {
    QZTest::TempDir dir;
    QZDBConnection missingFolder(QZFSPath(dir.path() + "/none/c.db"), QZDeviceType(0), "x");
    EXPECT_EQ(missingFolder.openFile(QZFSPath(dir.path() + "/none/c.db"), false, 0, true, false, {}),
              QZDBError::DBCannotOpen);

    std::string junk = dir.path() + "/junk.db";
    std::ofstream(junk) << std::string(4096, 'x');
    int notified = 0;
    QZCatalogCorruptedNotice::setHandler([&](const QZFSPath& path, QZDeviceType, const std::string& name) {
        ++notified;
        EXPECT_EQ(path.path, junk);
        EXPECT_EQ(name, "Junk");
    });
    QZDBConnection notADatabase(QZFSPath(junk), QZDeviceType(0), "Junk");
    EXPECT_EQ(notADatabase.openFile(QZFSPath(junk), false, 0, true, false, {}), QZDBError::DBCorrupt);
    QZCatalogCorruptedNotice::setHandler({});
    EXPECT_EQ(notified, 1);
}

TEST(QZDBConnectionTest, StatementErrorsAreMapped) {
    QZTest::TestDatabase db;
    ASSERT_EQ(db.run("CREATE TABLE t(a INTEGER PRIMARY KEY, b NOT NULL)"), QZDBError::NoError);
    ASSERT_EQ(db.run("INSERT INTO t VALUES (1, 1)"), QZDBError::NoError);
    pplx::cancellation_token_source cancelled;
    cancelled.cancel();
    struct Case {
        const char* text;
        pplx::cancellation_token token;
        QZDBError expected;
    };
    const Case cases[] = {
        {"SELEKT 1", pplx::cancellation_token::none(), QZDBError::InvalidQuery},
        {"INSERT INTO t VALUES (1, 2)", pplx::cancellation_token::none(), QZDBError::ConstraintError},
        {"INSERT INTO t VALUES (2, NULL)", pplx::cancellation_token::none(), QZDBError::ConstraintError},
        {"SELECT 1", cancelled.get_token(), QZDBError::QueryAborted},
        {"SELECT * FROM t WHERE a=99", pplx::cancellation_token::none(), QZDBError::NoMoreRows},
    };
    for (const Case& c : cases) {
        QZSQLBlindTrustQueryBuilder builder(c.text);
        std::shared_ptr<QZDBResult> result;
        EXPECT_EQ(db.connection.queryRow(builder, result, true, c.token), c.expected) << c.text;
    }
    QZSQLBlindTrustQueryBuilder builderToken("SELECT 1");
    builderToken.setCancellationToken(cancelled.get_token());
    EXPECT_EQ(db.connection.nonQuery(builderToken, true), QZDBError::QueryAborted);
    EXPECT_EQ(db.connection.runSeriesOfNonQueries("CREATE TABLE u(x); INSERT INTO u VALUES(1);", cancelled.get_token()),
              QZDBError::NoError);
    EXPECT_EQ(db.connection.runSeriesOfNonQueries("INSERT INTO t VALUES (1, 3)"), QZDBError::ConstraintError);
    EXPECT_EQ(db.connection.runSeriesOfNonQueries("nonsense"), QZDBError::InvalidQuery);
}

TEST(QZDBConnectionTest, NonQueryReportsChangesAndRowId) {
    QZTest::TestDatabase db;
    ASSERT_EQ(db.run("CREATE TABLE t(a INTEGER PRIMARY KEY, b)"), QZDBError::NoError);
    QZSQLINSERTQueryBuilder insert("t", false, false);
    insert.addColumn("a", insert.bind(41));
    insert.addColumn("b", insert.bind(std::string("x")));
    int changed = -1;
    uint32_t rowId = 0;
    ASSERT_EQ(db.connection.nonQuery(insert, true, &changed, &rowId), QZDBError::NoError);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(rowId, 41u);
}

TEST(QZDBConnectionTest, AStatementStillReadIsNotSteppedByASecondRun) {
    QZTest::TestDatabase db;
    ASSERT_EQ(db.run("CREATE TABLE t(a)"), QZDBError::NoError);
    ASSERT_EQ(db.run("INSERT INTO t VALUES (1),(2),(3)"), QZDBError::NoError);
    auto select = [] { return QZSQLSELECTQueryBuilder("a", "t", false, false); };
    QZSQLSELECTQueryBuilder first = select();
    first.addOrdering("a", true);
    std::shared_ptr<QZDBResult> outer;
    ASSERT_EQ(db.connection.queryRow(first, outer, true), QZDBError::NoError);
    EXPECT_EQ(outer->fetchInt(0), 1);
    // The same text again while the first result is open: its own statement, from the first row.
    QZSQLSELECTQueryBuilder second = select();
    second.addOrdering("a", true);
    std::shared_ptr<QZDBResult> inner;
    ASSERT_EQ(db.connection.queryRow(second, inner, true), QZDBError::NoError);
    EXPECT_EQ(inner->fetchInt(0), 1);
    ASSERT_EQ(inner->fetchNextRow(), QZDBError::NoError);
    EXPECT_EQ(inner->fetchInt(0), 2);
    inner.reset();
    ASSERT_EQ(outer->fetchNextRow(), QZDBError::NoError);
    EXPECT_EQ(outer->fetchInt(0), 2);
}

TEST(QZDBConnectionTest, EveryRunIsCountedUnderItsText) {
    QZTest::TestDatabase db;
    ASSERT_EQ(db.run("CREATE TABLE counted(a)"), QZDBError::NoError);
    auto count = [](const std::string& text) {
        auto table = SQLPerformanceCounter::snapshot();
        auto it = table.find(text);
        return it == table.end() ? 0 : it->second.count;
    };
    const std::string insertText = "INSERT INTO counted(a) VALUES (?1)";
    const std::string selectText = "SELECT a FROM counted";
    int64_t insertsBefore = count(insertText);
    int64_t selectsBefore = count(selectText);
    for (int i = 0; i < 3; ++i) {
        QZSQLINSERTQueryBuilder insert("counted", false, false);
        insert.addColumn("a", insert.bind(i));
        ASSERT_EQ(db.connection.nonQuery(insert, true), QZDBError::NoError);
    }
    // Results left before their end, one while another of the same text is open (its own statement).
    std::shared_ptr<QZDBResult> outer;
    QZSQLSELECTQueryBuilder first("a", "counted", false, false);
    ASSERT_EQ(db.connection.queryRow(first, outer, true), QZDBError::NoError);
    for (int i = 0; i < 2; ++i) {
        QZSQLSELECTQueryBuilder select("a", "counted", false, false);
        std::shared_ptr<QZDBResult> inner;
        ASSERT_EQ(db.connection.queryRow(select, inner, true), QZDBError::NoError);
    }
    outer.reset();
    EXPECT_EQ(count(insertText), insertsBefore + 3);
    EXPECT_EQ(count(selectText), selectsBefore + 3);
}

TEST(QZDBConnectionTest, DoesColumnExistQuotesTheTableName) {
    QZTest::TestDatabase db;
    ASSERT_EQ(db.run("CREATE TABLE t(a, name)"), QZDBError::NoError);
    bool exists = false;
    EXPECT_EQ(db.connection.doesColumnExist("t", "name", exists), QZDBError::NoError);
    EXPECT_TRUE(exists);
    EXPECT_EQ(db.connection.doesColumnExist("t", "b", exists), QZDBError::NoError);
    EXPECT_FALSE(exists);
    EXPECT_EQ(db.connection.doesColumnExist("missing", "a", exists), QZDBError::NoError);
    EXPECT_FALSE(exists);
    EXPECT_EQ(db.connection.doesColumnExist("t); DROP TABLE t; --", "a", exists), QZDBError::NoError);
    EXPECT_FALSE(exists);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name='t'"), "1");
}

TEST(QZDBConnectionTest, IntegrityCheckRunsOnlyWhenAsked) {
    QZTest::TestDatabase db;
    ASSERT_EQ(db.run("CREATE TABLE t(a)"), QZDBError::NoError);
    Platform::get()->prefs()->pragmaIntegrityCheckOnStart.set(true);
    QZDBConnection checked(QZFSPath(db.path), QZDeviceType(0), "x");
    EXPECT_EQ(checked.openFile(QZFSPath(db.path), false, 0, true, true, {}), QZDBError::NoError);
    Platform::get()->prefs()->pragmaIntegrityCheckOnStart.set(false);
}

TEST(QZDBConnectionTest, ExecSQLDumpsRowsAsText) {
    QZTest::TestDatabase db;
    ASSERT_EQ(db.run("CREATE TABLE t(Id, UniqueHash, Data, Price)"), QZDBError::NoError);
    ASSERT_EQ(db.run("INSERT INTO t VALUES (5000000000, x'0a0b', x'0102', 1.5), (NULL, NULL, 'text', 2)"),
              QZDBError::NoError);
    EXPECT_EQ(db.connection.execSQL("SELECT * FROM t"),
              "Id | UniqueHash | Data | Price\n5000000000 | X'0a0b' | <blob:2> | 1.500000\n"
              "null | null | text | 2\n\n");
    EXPECT_EQ(db.connection.execSQL("SELEKT"), "near \"SELEKT\": syntax error\n");
    std::string many = db.connection.execSQL("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM n "
                                             "WHERE x<20000) SELECT x FROM n");
    EXPECT_EQ(std::count(many.begin(), many.end(), '\n'), 1 + 10001 + 1);
}

TEST(QZDBConnectionTest, ExecSQLToJson) {
    QZTest::TestDatabase db;
    ASSERT_EQ(db.run("CREATE TABLE t(a, b, c, d)"), QZDBError::NoError);
    ASSERT_EQ(db.run("INSERT INTO t VALUES (1, 'x', x'ff', NULL)"), QZDBError::NoError);
    EXPECT_EQ(db.connection.execSQLToJson("SELECT * FROM t"),
              nlohmann::json::parse(R"([{"a":1,"b":"x","c":"ff","d":null}])"));
    nlohmann::json error = db.connection.execSQLToJson("SELEKT");
    EXPECT_EQ(error["error"], SQLITE_ERROR);
}

// The remote query: the rows of one read-only statement that reads no secret.
class ExecRSQLTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(
            db.run("CREATE TABLE Account(AccountId INTEGER PRIMARY KEY, AccountKey, Email, Cipher, PeerToPeerKey, "
                   "ClientCipher, ClientPeerToPeerKey)"),
            QZDBError::NoError);
        ASSERT_EQ(db.run("CREATE TABLE NetworkNode(DeviceId INTEGER PRIMARY KEY, NodeName, S3Key, GuestModePin)"),
                  QZDBError::NoError);
        ASSERT_EQ(db.run("CREATE TABLE Configuration(ConfigKey varchar(128) PRIMARY KEY, ConfigVal varchar(128))"),
                  QZDBError::NoError);
        ASSERT_EQ(db.run("INSERT INTO Account VALUES (1, 'ak', 'a@b', 'c', 'p', 'cc', 'cp')"), QZDBError::NoError);
        ASSERT_EQ(db.run("INSERT INTO NetworkNode VALUES (7, 'Laptop', 's3', '1234')"), QZDBError::NoError);
        ASSERT_EQ(db.run("INSERT INTO Configuration VALUES ('DBSchemaVersion', '5,576'), ('cookie', 'secret'), "
                         "('rtoken', 'secret'), ('TLS_PrivateKey', 'secret')"),
                  QZDBError::NoError);
    }
    std::string run(const std::string& sql) {
        auto writer = db.connection.execRSQL(sql);
        QZBJsonView view(*writer);
        return view.toJsonString(QZBJson::JsonCompact);
    }
    QZTest::TestDatabase db;
};

TEST_F(ExecRSQLTest, RefusesWritesSecondStatementsAndSecrets) {
    struct Case {
        const char* sql;
        bool refused;
    };
    const Case cases[] = {
        {"SELECT NodeName FROM NetworkNode", false},
        {"SELECT Email FROM Account", false},
        {"SELECT ConfigVal FROM Configuration WHERE ConfigKey='DBSchemaVersion'", false},
        {"SELECT NodeName FROM NetworkNode;", false},
        {"SELECT S3Key FROM NetworkNode", true},
        {"SELECT guestmodepin FROM networknode", true},
        {"SELECT * FROM Account", true},
        {"SELECT hex(Cipher) FROM Account", true},
        {"SELECT PeerToPeerKey FROM Account", true},
        {"SELECT ClientCipher FROM Account", true},
        {"SELECT AccountKey FROM Account", true},
        {"SELECT ConfigVal FROM main.Configuration", true},
        {"DELETE FROM NetworkNode", true},
        {"UPDATE Account SET Email='x'", true},
        {"SELECT 1; DELETE FROM NetworkNode", true},
        {"ATTACH DATABASE '/tmp/x.db' AS x", true},
        {"PRAGMA journal_mode=DELETE", true},
        {"BEGIN", true},
        {"CREATE TABLE x(a)", true},
    };
    for (const Case& c : cases) {
        std::string json = run(c.sql);
        EXPECT_EQ(json.find("\"12\":") != std::string::npos, c.refused) << c.sql << " -> " << json;
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM NetworkNode"), "1");
    EXPECT_EQ(db.scalar("SELECT Email FROM Account"), "a@b");
    EXPECT_EQ(db.scalar("PRAGMA journal_mode"), "wal");
}

TEST_F(ExecRSQLTest, SecretConfigurationKeysAreLeftOut) {
    std::string json = run("SELECT ConfigKey, ConfigVal FROM Configuration ORDER BY ConfigKey");
    EXPECT_EQ(json.find("secret"), std::string::npos) << json;
    EXPECT_NE(json.find("5,576"), std::string::npos) << json;
    // The view is gone afterwards: the catalog's own statements see every key.
    EXPECT_EQ(db.scalar("SELECT ConfigVal FROM Configuration WHERE ConfigKey='cookie'"), "secret");
}

TEST_F(ExecRSQLTest, RowsKeepTheirWireShape) {
    EXPECT_EQ(run("SELECT NodeName, DeviceId * 1000000000 AS Big FROM NetworkNode"),
              R"({"0":{"0":[[{"76":"NodeName","89":"Laptop"},{"76":"Big","89":"7000000000"}]]}})");
}

TEST(QZDBConnectionTest, TraceTextLeavesOutValuesOnSecretTables) {
    QZTest::TestDatabase db;
    ASSERT_EQ(db.run("CREATE TABLE Configuration(ConfigKey, ConfigVal)"), QZDBError::NoError);
    ASSERT_EQ(db.run("CREATE TABLE Media(Id)"), QZDBError::NoError);
    struct Case {
        const char* sql;
        const char* expected;
    };
    const Case cases[] = {
        {"INSERT INTO Configuration VALUES (?1, ?2)", "INSERT INTO Configuration VALUES (?1, ?2)"},
        {"SELECT * FROM Media WHERE Id=?1 AND ?2 IS NOT NULL", "SELECT * FROM Media WHERE Id=1 AND 'rtoken-value' "
                                                               "IS NOT NULL"},
    };
    for (const Case& c : cases) {
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.connection.getHandle(), c.sql, -1, &statement, nullptr), SQLITE_OK);
        sqlite3_bind_int(statement, 1, 1);
        sqlite3_bind_text(statement, 2, "rtoken-value", -1, SQLITE_STATIC);
        EXPECT_EQ(QZDBConnection::tracedStatementText(statement).value_or(""), c.expected);
        sqlite3_finalize(statement);
    }
}

TEST(QZDBUserReportedErrorTest, Texts) {
    struct Case {
        QZDBError error;
        const char* expected;
    };
    const Case cases[] = {
        {QZDBError::NoError, "No error has occurred on catalog “{1}”"},
        {QZDBError::DBCorrupt, "The “{1}” catalog is corrupt"},
        {QZDBError::NoMoreRows, "No more rows to fetch on “{1}” "},
        {QZDBError::UnknownError, "An unknown database error occurred on catalog “{1}”"},
        {QZDBError::ConstraintError, "An unknown database error occurred on catalog “{1}”"},
        {static_cast<QZDBError>(77), "An unknown database error occurred on catalog “{1}”"},
        {QZDBError::FolderNotFound, "The catalog for “{1}” cannot find the folder “{2}”"},
        {QZDBError::CatalogFromLaterVersion, "The catalog for “{1}” is from a later version of Quozel Photos. Please "
                                             "upgrade this device to the latest version as well."},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(QZDBErrorUserText(c.error), c.expected) << static_cast<int>(c.error);

    std::string folder = QZDBUserReportedError{QZDBError::FolderNotFound, QZString(), QZString(std::string("Trips"))}
                             .toString(QZString(std::string("Home")))
                             .translate();
    EXPECT_NE(folder.find("Home"), std::string::npos) << folder;
    EXPECT_NE(folder.find("Trips"), std::string::npos) << folder;
    QZDBUserReportedError withMessage{QZDBError::DBCorrupt, QZString(std::string("Ready text")), QZString()};
    EXPECT_EQ(withMessage.toString(QZString(std::string("Home"))).translate(), "Ready text");
    EXPECT_FALSE(withMessage.success());
    EXPECT_TRUE(QZDBUserReportedError{}.success());
}

} // namespace
