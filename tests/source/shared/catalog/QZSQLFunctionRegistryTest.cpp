// Tests of the SQL function registry and of the shared argument readers and result writers, on pooled catalog
// connections.
#include "QZSQLFunctionRegistry.h"
#include "QZSQLFunctionTestDatabase.h"
#include "QZSQLValues.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Registry = QZSQLFunctionRegistry;

void touch(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_int(context, 1);
}

void echoHash(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_hash(context, sqlite3_value_hash(argv[0]));
}

void viewLength(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(sqlite3_value_bjson(argv[0]).bytes().size()));
}

void echoString(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_stdstring(context, sqlite3_value_stdstring(argv[0]));
}

const Registry::Function kTestFunctions[] = {
    {"test_touch", 0, Registry::kPlain, touch, nullptr, nullptr, true},
    {"test_pure", 0, Registry::kDeterministic, touch},
    {"test_echo_hash", 1, Registry::kDeterministic, echoHash},
    {"test_view_length", 1, Registry::kDeterministic, viewLength},
    {"test_echo_string", 1, Registry::kDeterministic, echoString},
};

class QZSQLFunctionRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto pooled = db.pool.get();
        ASSERT_TRUE(pooled);
        connection.emplace(std::move(*pooled));
        handle = connection->getHandle();
        ASSERT_EQ(Registry::registerFunctions(handle, kTestFunctions), 5);
    }
    std::string value(const std::string& sql) { return QZTest::SQLFunctionTestDatabase::value(handle, sql); }
    std::string exec(const std::string& sql) {
        char* message = nullptr;
        int code = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message);
        std::string out = code == SQLITE_OK ? "ok" : std::string("error: ") + (message ? message : "");
        sqlite3_free(message);
        return out;
    }

    QZTest::SQLFunctionTestDatabase db;
    std::optional<QZDBPooledConnection> connection;
    sqlite3* handle = nullptr;
};

TEST_F(QZSQLFunctionRegistryTest, SideEffectFunctionsRunOnlyFromTopLevelStatements) {
    EXPECT_EQ(value("SELECT test_touch()"), "1");
    ASSERT_EQ(exec("CREATE VIEW Touching AS SELECT test_touch() AS t;"
                   "CREATE VIEW Pure AS SELECT test_pure() AS t, bucket(EmptyHash()) AS b;"
                   "CREATE TABLE Written(a);"
                   "CREATE TABLE Log(a);"
                   "CREATE TRIGGER WrittenTouches AFTER INSERT ON Written BEGIN "
                   "INSERT INTO Log VALUES (test_touch()); END;"),
              "ok");
    EXPECT_EQ(value("SELECT t FROM Touching"), "error: unsafe use of test_touch()");
    EXPECT_EQ(exec("INSERT INTO Written VALUES (1)"), "error: unsafe use of test_touch()");
    EXPECT_EQ(value("SELECT count(*) FROM Log"), "0");
    // Functions without side effects stay usable from the schema.
    EXPECT_EQ(value("SELECT t || ',' || b FROM Pure"), "'1,0'");
    EXPECT_EQ(value("SELECT flags & " + std::to_string(SQLITE_DIRECTONLY) +
                    " FROM pragma_function_list WHERE name = 'test_touch'"),
              std::to_string(SQLITE_DIRECTONLY));
}

TEST_F(QZSQLFunctionRegistryTest, FailedRegistrationLeavesTheOthers) {
    std::string longName(300, 'f');
    const Registry::Function functions[] = {
        {longName.c_str(), 0, Registry::kPlain, touch},
        {"test_after_failure", 0, Registry::kPlain, touch},
    };
    EXPECT_EQ(Registry::registerFunctions(handle, functions), 1);
    EXPECT_EQ(value("SELECT test_after_failure()"), "1");
}

TEST_F(QZSQLFunctionRegistryTest, ArgumentReadersAndResultWriters) {
    struct Case {
        std::string sql;
        std::string expected;
    };
    const Case cases[] = {
        // A hash argument is any value of exactly 20 bytes; an empty hash result is a zero-length blob.
        {"SELECT test_echo_hash(x'" + std::string(38, '0') + "01')", "x'" + std::string(38, '0') + "01'"},
        {"SELECT test_echo_hash(zeroblob(20))", "x''"},
        {"SELECT test_echo_hash('abcdefghijklmnopqrst')", "x'6162636465666768696A6B6C6D6E6F7071727374'"},
        {"SELECT test_echo_hash('abc')", "x''"},
        {"SELECT test_echo_hash(NULL)", "x''"},
        {"SELECT test_echo_hash(123)", "x''"},
        // Binary-JSON views cover exactly the value's bytes.
        {"SELECT test_view_length(NULL)", "0"},
        {"SELECT test_view_length(x'')", "0"},
        {"SELECT test_view_length(x'090A')", "2"},
        // Strings are binary-safe.
        {"SELECT hex(test_echo_string(x'610062'))", "'610062'"},
        {"SELECT test_echo_string(NULL)", "''"},
        {"SELECT test_echo_string(42)", "'42'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.sql), c.expected) << c.sql;
}

} // namespace
