// Tests of the hash SQL functions, run through pooled catalog connections.
#include "QZSQLFunctionTestDatabase.h"

#include "QZHash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 20-byte blob literal: `head` hex digits, zero digits, then `tail` hex digits.
std::string hash(const std::string& head, const std::string& tail = "") {
    return "x'" + head + std::string(40 - head.size() - tail.size(), '0') + tail + "'";
}

const std::string kZeroHash = hash("");

class QZSQLHashFunctionsTest : public ::testing::Test {
protected:
    QZTest::SQLFunctionTestDatabase db;
};

struct Case {
    std::string sql;
    std::string expected;
};

TEST_F(QZSQLHashFunctionsTest, ScalarResults) {
    const Case cases[] = {
        // Buckets: the first 12 bits of exactly 20 bytes.
        {"SELECT bucket(" + hash("ABCD") + ")", "2748"},
        {"SELECT bucket(" + kZeroHash + ")", "0"},
        {"SELECT bucket(x'ABCD')", "NULL"},
        {"SELECT bucket(NULL)", "NULL"},
        {"SELECT bucket(3.5)", "NULL"},
        {"SELECT hash_change_bucket(" + hash("ABCD", "01") + ", 0x123)", hash("123D", "01")},
        {"SELECT hash_change_bucket(" + hash("ABCD") + ", 4096 + 0x45)", hash("045D")},
        {"SELECT hash_change_bucket(" + kZeroHash + ", 0x123)", "x''"},
        {"SELECT hash_change_bucket(x'ABCD', 1)", "NULL"},
        {"SELECT hash_change_bucket(NULL, 1)", "NULL"},
        {"SELECT bucket(hash_change_bucket(" + hash("ABCD", "77") + ", bucket(" + hash("FED") + ")))", "4077"},
        // Device ids of bucket-device links: bytes 14..17, big-endian, unsigned.
        {"SELECT QZBucketDeviceLinkDeviceId(" + hash("", "01020304BC00") + ")", "16909060"},
        {"SELECT QZBucketDeviceLinkDeviceId(" + hash("", "FF000000BC00") + ")", "4278190080"},
        {"SELECT QZBucketDeviceLinkDeviceId(x'0102')", "0"},
        {"SELECT QZBucketDeviceLinkDeviceId(NULL)", "0"},
        // Helper hashes: the stored carry rules, empty and wrong-length values give the empty hash.
        // A byte that becomes zero borrows, a byte that was zero carries.
        {"SELECT MediaMLHash(" + hash("AB", "1301") + ")", hash("AB", "1200")},
        {"SELECT MediaMLHash(" + hash("AB", "1300") + ")", hash("AB", "12FF")},
        {"SELECT MediaMLHash(" + hash("AB", "1302") + ")", hash("AB", "1301")},
        {"SELECT MLHashToMediaHash(" + hash("AB", "1200") + ")", hash("AB", "1301")},
        {"SELECT MLHashToMediaHash(" + hash("AB", "12FF") + ")", hash("AB", "1300")},
        {"SELECT MLHashToMediaHash(" + hash("AB", "1301") + ")", hash("AB", "1302")},
        {"SELECT MediaMLHash(x'" + std::string(38, '1') + "')", "x''"},
        {"SELECT MediaMLHash(" + kZeroHash + ")", "x''"},
        {"SELECT MLHashToMediaHash(NULL)", "x''"},
        // EmptyHash is 20 zero bytes, unlike an empty hash result.
        {"SELECT EmptyHash()", kZeroHash},
        {"SELECT EmptyHash() = MediaMLHash(NULL)", "0"},
        // Hex texts of exactly 40 hex digits.
        {"SELECT HashFromHex('" + std::string(36, '0') + "ab12')", hash("", "AB12")},
        {"SELECT HashFromHex('" + std::string(40, '0') + "')", kZeroHash},
        {"SELECT HashFromHex('" + std::string(39, '0') + "')", "NULL"},
        {"SELECT HashFromHex('" + std::string(41, '0') + "')", "NULL"},
        {"SELECT HashFromHex('" + std::string(39, '0') + "z')", "NULL"},
        {"SELECT HashFromHex(NULL)", "NULL"},
        // SHA-1 of the value's bytes.
        {"SELECT SHA160('abc')", "x'A9993E364706816ABA3E25717850C26C9CD0D89D'"},
        {"SELECT SHA160(x'616263')", "x'A9993E364706816ABA3E25717850C26C9CD0D89D'"},
        {"SELECT SHA160(NULL)", "x'DA39A3EE5E6B4B0D3255BFEF95601890AFD80709'"},
        {"SELECT SHA160(x'')", "x'DA39A3EE5E6B4B0D3255BFEF95601890AFD80709'"},
        // Base-19 texts.
        {"SELECT ToBase19(0)", "'3'"},
        {"SELECT ToBase19(NULL)", "'3'"},
        {"SELECT ToBase19(x'')", "'3'"},
        {"SELECT ToBase19(-5)", "''"},
        {"SELECT ToBase19(18)", "'X'"},
        {"SELECT ToBase19(19)", "'43'"},
        {"SELECT ToBase19(x'13')", "'43'"},
        {"SELECT ToBase19(x'0013')", "'43'"},
        {"SELECT length(ToBase19(x'" + std::string(40, 'F') + "'))", "38"},
        {"SELECT FromBase19('43')", "19"},
        {"SELECT FromBase19('33343')", "19"},
        {"SELECT FromBase19('a')", "NULL"},
        {"SELECT FromBase19('4a')", "NULL"},
        {"SELECT FromBase19(x'3400')", "NULL"},
        {"SELECT FromBase19('')", "NULL"},
        {"SELECT FromBase19(NULL)", "NULL"},
        {"SELECT FromBase19(ToBase19(9223372036854775806))", "9223372036854775806"},
        {"SELECT FromBase19(ToBase19(9223372036854775807))", "x'7FFFFFFFFFFFFFFF'"},
        {"SELECT FromBase19(ToBase19(x'00" + std::string(38, 'F') + "'))", "x'" + std::string(38, 'F') + "'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db.value(c.sql), c.expected) << c.sql;
}

TEST_F(QZSQLHashFunctionsTest, HelperHashRoundTrips) {
    const char* tails[] = {"00", "01", "FF", "0100", "0001", "FFFF", "1301", "8000"};
    const char* heads[] = {"", "AB", "FFFF"};
    for (const char* tail : tails) {
        for (const char* head : heads) {
            std::string h = hash(head, tail);
            if (h == kZeroHash || h == hash("", "01"))
                continue; // empty, or steps down to the empty hash
            std::string sql = "SELECT MLHashToMediaHash(MediaMLHash(" + h + "))";
            EXPECT_EQ(db.value(sql), h) << sql;
        }
    }
}

TEST_F(QZSQLHashFunctionsTest, CalculatedHashHashesNumberAndLengthPrefixedText) {
    // The digest of n (4 bytes, little-endian), the length prefix and the text, built here by hand.
    auto expected = [](uint32_t n, const std::vector<uint8_t>& prefix, const std::string& text) {
        std::string bytes = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
        bytes.append(prefix.begin(), prefix.end());
        bytes += text;
        return "x'" + QZHash::computedFrom(bytes).toString(false) + "'";
    };
    struct LengthCase {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    const LengthCase cases[] = {{0, {0}}, {5, {5}}, {127, {127}}, {128, {128}}, {129, {129, 1}}, {300, {172, 2}}};
    for (const LengthCase& c : cases) {
        std::string text(c.length, 'u');
        std::string sql = "SELECT CalculatedHash(0x1020304, '" + text + "')";
        std::string result = db.value(sql);
        for (char& ch : result)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(result, expected(0x1020304, c.prefix, text)) << c.length;
    }
    EXPECT_NE(db.value("SELECT CalculatedHash(1, 'a')"), db.value("SELECT CalculatedHash(2, 'a')"));
    EXPECT_EQ(db.value("SELECT CalculatedHash(7, NULL)"), db.value("SELECT CalculatedHash(7, '')"));
}

TEST_F(QZSQLHashFunctionsTest, GeneratedHashIsFreshEachCall) {
    auto connection = db.pool.get();
    ASSERT_TRUE(connection);
    sqlite3* handle = connection->getHandle();
    EXPECT_EQ(db.value(handle, "SELECT length(GeneratedHash()) = 20 AND typeof(GeneratedHash()) = 'blob'"), "1");
    EXPECT_EQ(db.value(handle, "SELECT GeneratedHash() <> GeneratedHash()"), "1");
}

TEST_F(QZSQLHashFunctionsTest, RegisteredWithTheirArgumentCountsAndFlags) {
    struct Registration {
        std::string name;
        int arguments;
        bool deterministic;
    };
    const Registration registrations[] = {
        {"generatedhash", 0, false},
        {"hashfromhex", 1, false},
        {"hash_change_bucket", 2, false},
        {"emptyhash", 0, true},
        {"bucket", 1, true},
        {"qzbucketdevicelinkdeviceid", 1, true},
        {"mediamlhash", 1, true},
        {"mlhashtomediahash", 1, true},
        {"sha160", 1, true},
        {"tobase19", 1, true},
        {"frombase19", 1, true},
        {"calculatedhash", 2, true},
    };
    for (const Registration& r : registrations) {
        std::string sql = "SELECT flags & " + std::to_string(SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY) +
                          " FROM pragma_function_list WHERE name = '" + r.name +
                          "' AND narg = " + std::to_string(r.arguments) + " AND enc = 'utf8'";
        EXPECT_EQ(db.value(sql), r.deterministic ? std::to_string(SQLITE_DETERMINISTIC) : "0") << r.name;
    }
    EXPECT_EQ(db.value("SELECT bucket()"), "error: wrong number of arguments to function bucket()");
}

} // namespace
