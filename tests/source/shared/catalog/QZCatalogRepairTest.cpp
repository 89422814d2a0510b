// Resource repair over a real catalog database: the Resource table made to agree with a kind's table for one
// record, and the cases that are refused or roll back.
#include "QZCatalog.h"

#include "QZCatalogSchema.h"
#include "QZCatalogSqlFunctions.h"
#include "QZDBResult.h"
#include "QZDatabaseCatalog.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZTextNotificationListeners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using QZInstrumentation::TextLevel;

// Hash texts: 40 hexadecimal digits from a short prefix.
std::string hashText(const std::string& prefix) {
    return prefix + std::string(40 - prefix.size(), '0');
}
QZHash hashOf(const std::string& prefix) {
    return QZHash::fromHashString(hashText(prefix), false);
}
// A kind-and-version blob literal: version, time, device (each 8 hex digits) and kind (2).
std::string kindAndVersion(uint32_t version, uint32_t device, uint8_t kind) {
    char text[40];
    std::snprintf(text, sizeof text, "x'%08X%08X%08X%02X'", version, 0x1000u, device, kind);
    return text;
}

class QZCatalogRepairTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QZCatalogSchema::loadSchema(catalog->pool, false), QZDBError::NoError);
        catalog->localDevice = QZDeviceId(77);
    }

    QZDBError run(const std::string& sql) {
        auto connection = catalog->getDBConnection();
        return connection ? connection->runSeriesOfNonQueries(sql) : connection.error();
    }
    void media(int id, const std::string& hash) {
        ASSERT_EQ(
            run("INSERT INTO Media (Id, UniqueHash) VALUES (" + std::to_string(id) + ", x'" + hashText(hash) + "')"),
            QZDBError::NoError);
    }
    void resource(int id, const std::string& hash, const std::string& trevVer, const std::string& extension = "NULL") {
        ASSERT_EQ(run("INSERT INTO Resource (Id, UniqueHash, TRevVer, ExtensionData) VALUES (" + std::to_string(id) +
                      ", x'" + hashText(hash) + "', " + trevVer + ", " + extension + ")"),
                  QZDBError::NoError);
    }
    // The Resource rows in id order as "id hash-prefix version device kind extension" joined by "; "; the hash
    // written as its first 4 hex digits, the extension as hex.
    std::string resources() {
        auto connection = catalog->getDBConnection();
        QZSQLBlindTrustQueryBuilder builder(
            "SELECT group_concat(Id||' '||substr(hex(UniqueHash),1,4)||' '||"
            "CAST(substr(hex(TRevVer),1,8) AS TEXT)||' '||substr(hex(TRevVer),17,8)||' '||substr(hex(TRevVer),25,2)||"
            "' '||CASE WHEN ExtensionData IS NULL THEN '-' ELSE hex(ExtensionData) END, '; ') FROM (SELECT * FROM "
            "Resource ORDER BY Id)");
        std::shared_ptr<QZDBResult> result;
        return connection->queryRow(builder, result, false) == QZDBError::NoError ? result->fetchString(0) : "error";
    }

    std::shared_ptr<QZTest::DatabaseCatalog> catalog = std::make_shared<QZTest::DatabaseCatalog>(true);
};

TEST_F(QZCatalogRepairTest, TheResourceRowsAreMadeToAgreeWithTheTypedRow) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> media;
        struct Row {
            int id;
            std::string hash;
            std::string trevVer;
            std::string extension;
        };
        std::vector<Row> resources;
        int id;
        std::string hash;
        std::string expected;
    };
    const std::string v5 = kindAndVersion(5, 3, 2);
    const Case cases[] = {
        {"typed row gone: the resource row goes", {}, {{5, "ab", v5, "NULL"}}, 5, "", ""},
        {"no resource row: one with a fresh stamp of this device",
         {{5, "ab"}},
         {},
         5,
         "",
         "5 AB00 00000001 0000004D 02 -"},
        {"found by hash alone", {{5, "ab"}}, {}, 0, "ab", "5 AB00 00000001 0000004D 02 -"},
        {"right id, other hash: replaced, keeping its version and extension",
         {{5, "ab"}},
         {{5, "cd", v5, "x'1110'"}},
         5,
         "",
         "5 AB00 00000005 00000003 02 1110"},
        {"right hash, other id: replaced",
         {{5, "ab"}},
         {{9, "ab", v5, "x'1110'"}},
         0,
         "ab",
         "5 AB00 00000005 00000003 02 1110"},
        {"wrong kind: the kind is corrected, the version kept",
         {{5, "ab"}},
         {{5, "ab", kindAndVersion(7, 3, 8), "NULL"}},
         5,
         "ab",
         "5 AB00 00000007 00000003 02 -"},
        {"already agreeing: unchanged",
         {{5, "ab"}},
         {{5, "ab", v5, "x'1110'"}},
         5,
         "ab",
         "5 AB00 00000005 00000003 02 1110"},
        {"malformed extension data is not carried over",
         {{5, "ab"}},
         {{5, "cd", v5, "x'95'"}},
         5,
         "",
         "5 AB00 00000005 00000003 02 -"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run("DELETE FROM Media; DELETE FROM Resource"), QZDBError::NoError);
        for (const auto& [id, hash] : c.media)
            media(id, hash);
        for (const auto& row : c.resources)
            resource(row.id, row.hash, row.trevVer, row.extension);
        QZTest::LogCapture capture;
        EXPECT_EQ(
            catalog->repairResourceAndTypedEntryMismatchByIdOrHash(2, c.id, c.hash.empty() ? QZHash() : hashOf(c.hash)),
            QZDBError::NoError)
            << c.name;
        EXPECT_EQ(resources(), c.expected) << c.name;
        // Bytes that are no binary JSON are reported, not read.
        const bool malformed = std::any_of(c.resources.begin(), c.resources.end(),
                                           [](const Case::Row& row) { return row.extension == "x'95'"; });
        std::vector<std::string> errors = capture.lines(TextLevel::Error);
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [](const std::string& line) {
                                    return line.find("malformed extension data") != std::string::npos;
                                }),
                  malformed ? 1 : 0)
            << c.name;
    }
}

TEST_F(QZCatalogRepairTest, OnlyTheRowsOfTheRecordAreTouched) {
    media(5, "ab");
    media(6, "ef");
    resource(6, "ef", kindAndVersion(2, 3, 2));
    resource(7, "12", kindAndVersion(2, 3, 2)); // another record, orphaned too, but not asked about
    resource(5, "cd", kindAndVersion(4, 3, 2));
    ASSERT_EQ(catalog->repairResourceAndTypedEntryMismatchByIdOrHash(2, 5, QZHash()), QZDBError::NoError);
    EXPECT_EQ(resources(), "5 AB00 00000004 00000003 02 -; 6 EF00 00000002 00000003 02 -; "
                           "7 1200 00000002 00000003 02 -");
}

TEST_F(QZCatalogRepairTest, UnrepairableRequestsChangeNothing) {
    media(5, "ab");
    resource(9, "cd", kindAndVersion(2, 3, 8));
    struct Case {
        QZKindCode kind;
        int id;
        bool errorLine;
    };
    // The generic and the unknown resource kinds and tombstones live in Resource alone; 4 (devices) is no resource
    // kind; 200 has no class; 252 is past the kind table.
    for (const Case& c : {Case{0, 5, true}, Case{8, 9, true}, Case{240, 9, true}, Case{4, 5, true}, Case{200, 5, true},
                          Case{252, 5, true}, Case{2, 0, false}}) {
        QZTest::LogCapture capture;
        EXPECT_EQ(catalog->repairResourceAndTypedEntryMismatchByIdOrHash(c.kind, c.id, QZHash()),
                  QZDBError::UnknownError)
            << int(c.kind);
        std::vector<std::string> errors = capture.lines(TextLevel::Error);
        const std::string line = "Error - s: Resource table resource can't be an orphan. id:" + std::to_string(c.id) +
                                 " hash: kindcode:" + std::to_string(c.kind);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), line), c.errorLine ? 1 : 0)
            << int(c.kind) << ": " << testing::PrintToString(errors);
        EXPECT_EQ(resources(), "9 CD00 00000002 00000003 08 -") << int(c.kind);
    }
}

TEST_F(QZCatalogRepairTest, AFailedInsertRollsTheDeletionsBack) {
    media(5, "ab");
    resource(5, "cd", kindAndVersion(4, 3, 2));
    ASSERT_EQ(run("CREATE TRIGGER RefuseResource BEFORE INSERT ON Resource BEGIN SELECT RAISE(ABORT, 'no'); END;"),
              QZDBError::NoError);
    EXPECT_NE(catalog->repairResourceAndTypedEntryMismatchByIdOrHash(2, 5, QZHash()), QZDBError::NoError);
    EXPECT_EQ(resources(), "5 CD00 00000004 00000003 02 -");
}

} // namespace
