// Tests of the revision and Merkle SQL functions, run through pooled catalog connections.
#include "QZSQLFunctionTestDatabase.h"

#include "QZHash.h"

#include <boost/algorithm/hex.hpp>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// Hex digits of a 32-bit number, big-endian.
std::string hex32(uint32_t value) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", value);
    return digits;
}

std::string hex8(uint32_t value) {
    return hex32(value).substr(6);
}

// The 26 hex digits of a kind-and-version.
std::string kindAndVersionHex(uint32_t version, uint32_t time, uint32_t device, uint8_t kind) {
    return hex32(version) + hex32(time) + hex32(device) + hex8(kind);
}

// 40 hex digits: `head`, then zeros.
std::string idHex(const std::string& head) {
    return head + std::string(40 - head.size(), '0');
}

std::string blob(const std::string& hex) {
    return "x'" + hex + "'";
}

std::string stamp(const std::string& idHead, uint32_t version, uint32_t time, uint32_t device, uint8_t kind) {
    return blob(idHex(idHead) + kindAndVersionHex(version, time, device, kind));
}

std::string kindAndVersion(uint32_t version, uint32_t time, uint32_t device, uint8_t kind) {
    return blob(kindAndVersionHex(version, time, device, kind));
}

// The SHA-1 of the bytes of hex texts joined, as a blob literal.
std::string sha1Of(const std::vector<std::string>& hexParts) {
    std::string bytes;
    for (const std::string& part : hexParts)
        boost::algorithm::unhex(part.begin(), part.end(), std::back_inserter(bytes));
    QZHash hash = QZHash::computedFrom(bytes);
    std::string text;
    boost::algorithm::hex(hash.data(), hash.data() + QZHash::kSize, std::back_inserter(text));
    return blob(text);
}

const std::string kZero20 = blob(std::string(40, '0'));
const std::string kSha1OfNothing = "x'DA39A3EE5E6B4B0D3255BFEF95601890AFD80709'";

struct Case {
    std::string sql;
    std::string expected;
};

class QZSQLRevisionFunctionsTest : public ::testing::Test {
protected:
    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases)
            EXPECT_EQ(db.value(c.sql), c.expected) << c.sql;
    }
    void exec(const std::string& sql) {
        auto connection = db.pool.get();
        ASSERT_TRUE(connection);
        ASSERT_EQ(sqlite3_exec(connection->getHandle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    QZTest::SQLFunctionTestDatabase db;
};

TEST_F(QZSQLRevisionFunctionsTest, TextForms) {
    const std::string a = stamp("AB", 5, 0, 7, 3);
    check({
        {"SELECT trev(" + a + ")",
         "'raw-id:ab" + std::string(38, '0') +
             ", orev:5, type:3, device : 7, datetime : 1325376000 (2012-01-01T00:00:00.000)'"},
        {"SELECT trev(" + stamp("", 1, 86400 + 61, 0xFFFF, 200) + ")",
         "'raw-id:, orev:1, type:200, device : , datetime : 1325462461 (2012-01-02T00:01:01.000)'"},
        {"SELECT trev(" + kindAndVersion(5, 0, 7, 3) + ")",
         "'orev:5, type:3, device : 7, datetime : 1325376000 (2012-01-01T00:00:00.000)'"},
        {"SELECT trev(x'0102')", "NULL"},
        {"SELECT trev(substr(" + a + ", 1, 32))", "NULL"},
        {"SELECT trev(NULL)", "NULL"},
        // The kind-and-version text has an empty id and no device.
        {"SELECT trevver(" + kindAndVersion(4294967295u, 100, 9, 255) + ")",
         "'raw-id:, orev:4294967295, type:255, datetime : 1325376100'"},
        {"SELECT trevver(" + a + ")", "NULL"},
        {"SELECT trevver(NULL)", "NULL"},
        {"SELECT QZTRev(" + a + ")", "'ab" + std::string(38, '0') + "00000005000000000000000703'"},
        {"SELECT QZTRev(x'01')", "NULL"},
        // Program time 0 is 2012-01-01 00:00 UTC.
        {"SELECT trevtime(" + kindAndVersion(1, 0, 1, 1) + ")", "1325376000"},
        {"SELECT trevtime(" + kindAndVersion(1, 3600, 1, 1) + ")", "1325379600"},
        {"SELECT trevtime(" + a + ")", "NULL"},
        {"SELECT trevtime(NULL)", "NULL"},
    });
}

TEST_F(QZSQLRevisionFunctionsTest, BuildingAndChangingStamps) {
    const std::string a = stamp("AB", 5, 0, 7, 3);
    const std::string future = stamp("CD", 5, 0xFFFFFF00u, 7, 3);
    check({
        {"SELECT trev_from_parts(" + blob(idHex("AB")) + ", " + kindAndVersion(5, 0, 7, 3) + ")", a},
        // Only the first 20 and 13 bytes are read; shorter or missing parts give NULL.
        {"SELECT trev_from_parts(" + a + ", " + kindAndVersion(5, 0, 7, 3) + ")", a},
        {"SELECT trev_from_parts(x'01', " + kindAndVersion(5, 0, 7, 3) + ")", "NULL"},
        {"SELECT trev_from_parts(" + blob(idHex("AB")) + ", x'01')", "NULL"},
        {"SELECT trev_from_parts(NULL, " + kindAndVersion(5, 0, 7, 3) + ")", "NULL"},
        {"SELECT trev_from_parts(" + blob(idHex("AB")) + ", x'')", "NULL"},
        {"SELECT trevver_change_kindcode(" + kindAndVersion(5, 9, 7, 3) + ", 0x1F4)", kindAndVersion(5, 9, 7, 0xF4)},
        {"SELECT trevver_change_kindcode(" + a + ", 1)", "NULL"},
        // A stamp in the future moves on by one second per call; the version by the step; the kind stays.
        {"SELECT trev_steal(" + future + ", 9, 2)", stamp("CD", 7, 0xFFFFFF01u, 9, 3)},
        {"SELECT trev_steal(trev_steal(" + future + ", 9, 1), 8, 1)", stamp("CD", 7, 0xFFFFFF02u, 8, 3)},
        {"SELECT trev_steal(" + stamp("CD", 0xFFFFFFFFu, 0xFFFFFF00u, 7, 3) + ", 9, 1)",
         stamp("CD", 0xFFFFFFFFu, 0xFFFFFF01u, 9, 3)},
        {"SELECT trev_steal(substr(" + a + ", 2), 9, 1)", "NULL"},
        {"SELECT trevver_steal(" + kindAndVersion(5, 0xFFFFFF00u, 7, 3) + ", 9, 0)",
         kindAndVersion(5, 0xFFFFFF01u, 9, 3)},
        {"SELECT trevver_steal(" + kindAndVersion(5, 0xFFFFFF00u, 7, 3) + ", 9, 3)",
         kindAndVersion(8, 0xFFFFFF01u, 9, 3)},
        {"SELECT trevver_steal(" + a + ", 9, 3)", "NULL"},
        // An old stamp takes the current time.
        {"SELECT abs(trevtime(substr(trev_steal(" + a + ", 9, 1), 21)) - strftime('%s', 'now')) <= 2", "1"},
        {"SELECT abs(trevtime(trevver_steal(" + kindAndVersion(5, 0, 7, 3) + ", 9, 1)) - strftime('%s', 'now')) <= 2",
         "1"},
        // A fresh kind-and-version: version 1, now, the device and the low 8 bits of the kind.
        {"SELECT hex(substr(TRevKindAndVersion(7, 0x103), 1, 4)) || hex(substr(TRevKindAndVersion(7, 0x103), 9))",
         "'000000010000000703'"},
        {"SELECT length(TRevKindAndVersion(7, 3))", "13"},
        {"SELECT abs(trevtime(TRevKindAndVersion(7, 3)) - strftime('%s', 'now')) <= 2", "1"},
        // trev_upgrade: zeros, the low 30 bits of b little-endian, bytes 0..5 of a.
        {"SELECT trev_upgrade(" + blob("0102030405060708" + std::string(24, '0')) + ", '00000000000000001234', 0, 0)",
         blob(std::string(20, '0') + "D2040000" + "010203040506")},
        {"SELECT trev_upgrade(" + blob("0102030405060708" + std::string(24, '0')) + ", '00000000004294967295', 0, 0)",
         blob(std::string(20, '0') + "FFFFFF3F" + "010203040506")},
        {"SELECT trev_upgrade(x'0102', '00000000000000001234', 0, 0)", "NULL"},
        {"SELECT trev_upgrade(" + blob(idHex("01")) + ", '1234', 0, 0)", "NULL"},
    });
}

TEST_F(QZSQLRevisionFunctionsTest, MerkleDigestsFollowRowOrder) {
    const std::string a = idHex("0A") + kindAndVersionHex(1, 10, 2, 3);
    const std::string b = idHex("0B") + kindAndVersionHex(2, 20, 2, 3);
    const std::string c = idHex("0C") + kindAndVersionHex(3, 30, 2, 3);
    exec("CREATE TABLE T (k INTEGER, v BLOB, h BLOB, kv BLOB);"
         "INSERT INTO T VALUES (1, x'" +
         a + "', x'" + a.substr(0, 40) + "', x'" + a.substr(40) +
         "');"
         "INSERT INTO T VALUES (2, x'" +
         b + "', x'" + b.substr(0, 40) +
         "', NULL);"
         "INSERT INTO T VALUES (3, x'" +
         c + "', x'" + c.substr(0, 40) + "', x'" + c.substr(40) +
         "');"
         "INSERT INTO T VALUES (4, NULL, NULL, NULL);"
         "INSERT INTO T VALUES (5, x'" +
         a.substr(0, 64) + "', x'" + a.substr(0, 38) + "', x'" + a.substr(40) + "');");
    check({
        {"SELECT merkle_from_trev(v) FROM (SELECT v FROM T ORDER BY k)", sha1Of({a, b, c})},
        {"SELECT merkle_from_trev(v) FROM (SELECT v FROM T ORDER BY k DESC)", sha1Of({c, b, a})},
        // NULL rows and values shorter than a stamp add nothing; a group of only such rows hashes nothing.
        {"SELECT merkle_from_trev(v) FROM T WHERE k >= 4", kSha1OfNothing},
        // No row at all: 20 zero bytes.
        {"SELECT merkle_from_trev(v) FROM T WHERE k > 9", kZero20},
        {"SELECT merkle_from_trev2(h, kv) FROM T WHERE k > 9", kZero20},
        // A row with a NULL part is skipped; the rest still count.
        {"SELECT merkle_from_trev2(h, kv) FROM (SELECT h, kv FROM T ORDER BY k)", sha1Of({a, c})},
        {"SELECT merkle_from_trev2(h, kv) = merkle_from_trev(trev_from_parts(h, kv)) FROM (SELECT h, kv FROM T "
         "ORDER BY k)",
         "1"},
        {"SELECT group_concat(hex(m), ',') FROM (SELECT merkle_from_trev(v) m FROM T GROUP BY k % 2 ORDER BY k % 2)",
         "'" + sha1Of({b}).substr(2, 40) + "," + sha1Of({a, c}).substr(2, 40) + "'"},
    });
}

TEST_F(QZSQLRevisionFunctionsTest, HashFoldsIgnoreRowOrder) {
    const std::string h1 = "0F" + std::string(36, '1') + "F0";
    const std::string h2 = "A0" + std::string(36, '2') + "0A";
    const std::string word1 = "0100" + std::string(36, '0');
    exec("CREATE TABLE H (k INTEGER, h BLOB);"
         "INSERT INTO H VALUES (1, x'" +
         h1 + "'), (2, x'" + h2 + "'), (3, x'" + h1 +
         "'), (4, x'01'), "
         "(5, NULL), (6, x'" +
         word1 + "'), (7, x'FFFF" + std::string(36, '0') +
         "'),"
         "(8, x'00010000" +
         std::string(32, '0') + "'), (9, x'" + h1 + "00'), (10, x'" + h1.substr(0, 38) + "');");
    check({
        {"SELECT hashxor(h) FROM H WHERE k = 1", blob(h1)},
        {"SELECT hashxor(h) FROM H WHERE k IN (1, 3)", kZero20},
        {"SELECT (SELECT hashxor(h) FROM (SELECT h FROM H WHERE k <= 2 ORDER BY k)) = "
         "(SELECT hashxor(h) FROM (SELECT h FROM H WHERE k <= 2 ORDER BY k DESC))",
         "1"},
        // Values that are not 20 bytes long are skipped; no counted row gives 20 zero bytes.
        {"SELECT hashxor(h) FROM H WHERE k IN (1, 4, 5, 9, 10)", blob(h1)},
        {"SELECT hashxor(h) FROM H WHERE k > 99", kZero20},
        // hashxor2: each 16-bit little-endian word w becomes w ^ (n * w).
        {"SELECT hashxor2(h, 0) FROM H WHERE k = 2", blob(h2)},
        {"SELECT hashxor2(h, 1) FROM H WHERE k = 2", kZero20},
        {"SELECT hashxor2(h, 3) FROM H WHERE k = 6", blob("0200" + std::string(36, '0'))},
        {"SELECT hashxor2(h, 2) FROM H WHERE k = 7", blob(word1)},
        {"SELECT hashxor2(h, 3) FROM H WHERE k IN (4, 10)", kZero20},
        // hashxor3: each 32-bit little-endian word c, with b from `other`, becomes (b + n*c) ^ (n + b*c) ^ c.
        {"SELECT hashxor3(h, 0, x'01" + std::string(38, '0') + "') FROM H WHERE k = 8",
         blob("01000000" + std::string(32, '0'))},
        // Products wrap modulo 2^32; a zero word of the hash and of `other` becomes n.
        {"SELECT hashxor3(h, 16777216, " + kZero20 + ") FROM H WHERE k = 8", blob("00010001"
                                                                                  "00000001000000010000000100000001")},
        {"SELECT hashxor3(h, 1, x'" + std::string(38, '0') + "') FROM H WHERE k = 1", kZero20},
        {"SELECT hashxor3(h, 1, x'" + std::string(42, '0') + "') FROM H WHERE k = 1", kZero20},
        {"SELECT hashxor3(h, 1, " + kZero20 + ") FROM H WHERE k = 4", kZero20},
    });
}

} // namespace
