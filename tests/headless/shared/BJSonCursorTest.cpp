#include "BJSonCursor.h"
#include "BJSonReadError.h"
#include "BJsonTokenize.h"
#include "QZBJsonTestBytes.h"

#include <gtest/gtest.h>

#include <sstream>

using QZBJsonTest::bytes;

namespace {

// Writes each handler call as "key:value" so that a whole document reads as one line.
struct Recorder {
    std::ostringstream out;

    void put(uint16_t key, const std::string& value) { out << (out.tellp() > 0 ? " " : "") << key << ':' << value; }
    void handle(uint16_t key, uint8_t v) { put(key, "u8 " + std::to_string(v)); }
    void handle(uint16_t key, uint64_t v) { put(key, "u64 " + std::to_string(v)); }
    void handle(uint16_t key, int64_t v) { put(key, "i64 " + std::to_string(v)); }
    void handle(uint16_t key, uint32_t v) { put(key, "u32 " + std::to_string(v)); }
    void handle(uint16_t key, float v) {
        std::ostringstream s;
        s << "f " << v;
        put(key, s.str());
    }
    void handle(uint16_t key, double v) {
        std::ostringstream s;
        s << "d " << v;
        put(key, s.str());
    }
    void handle(uint16_t key, std::pair<const char*, const char*> text) {
        put(key, "'" + std::string(text.first, text.second) + "'");
    }
    void handle(uint16_t key, std::pair<const uint8_t*, const uint8_t*> b) {
        put(key, "bin " + QZBJsonTest::hex({b.first, b.second}));
    }
    void handle(uint16_t key, BJSonArray) { put(key, "["); }
    void handle(uint16_t key, BJSonObject) { put(key, "{"); }
    void handle(uint16_t key, BJSonEnd) { put(key, "end"); }
    void handle(uint16_t key, BJSonSeparator) { put(key, "sep"); }
    void handle(uint16_t key, const QZHash& h) { put(key, "hash " + QZBJsonTest::hex({h.data(), 20}).substr(0, 5)); }
    void handle(uint16_t key, const QZTRev& r) { put(key, "trev " + QZBJsonTest::hex({r.data(), 33}).substr(0, 5)); }
};

std::string tokenize(const std::vector<uint8_t>& b) {
    BJSonCursor cursor(b.data(), b.data() + b.size());
    Recorder recorder;
    BJsonTokenize(cursor, recorder);
    return recorder.out.str();
}

std::string withZeros(const char* head, size_t zeros) {
    std::string hex = head;
    for (size_t i = 0; i < zeros; ++i)
        hex += " 00";
    return hex;
}

// Stops the walk after its first element.
struct FirstOnly {
    bool done = false;
    int calls = 0;
    void handle(uint16_t, auto) {
        ++calls;
        done = true;
    }
};

} // namespace

TEST(BJsonTokenize, DecodesEveryElementType) {
    struct Case {
        const char* name;
        std::string input;
        const char* calls;
    } cases[] = {
        {"key 1, integer 5", "12 05", "1:u8 5"},
        {"key 2, true", "21", "2:u8 1"},
        {"key 2, false", "20", "2:u8 0"},
        {"key 3, integer 300", "33 AC 02", "3:u64 300"},
        {"key 0, integer 100000", "0F A0 86 01 00", "0:u32 100000"},
        {"key 2, integer -1", "24 00", "2:i64 -1"},
        {"key 4, float 1.5", "46 80 80 80 FE 03", "4:f 1.5"},
        {"key 7, double 0.1", "77 9A B3 E6 CC 99 B3 E6 DC 3F", "7:d 0.1"},
        {"key 300, string ab", "95 2C 02 61 62", "300:'ab'"},
        {"key 5, object", "59 12 07 25 01 78 0A", "5:{ 1:u8 7 2:'x' 0:end"},
        {"key 6, array", "68 01 02 02 02 03 0A", "6:[ 0:u8 1 0:u8 2 0:u8 3 0:end"},
        {"empty object", "09 0A", "0:{ 0:end"},
        {"empty document", "", ""},
        {"long head with a short key", "81 00", "0:u8 1"},
        {"padded LEB128 zero", "03 80 80 00", "0:u64 0"},
        {"ten-byte LEB128", "03 FF FF FF FF FF FF FF FF FF 01", "0:u64 18446744073709551615"},
        {"end with no open container", "0A", "0:end"},
        {"separator", "3E", "3:sep"},
        {"binary", "8D 08 02 01 FF", "8:bin 01 FF"},
        {"hash", withZeros("1B AB", 19), "1:hash AB 00"},
        {"stamp", withZeros("2C CD", 32), "2:trev CD 00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokenize(bytes(c.input)), c.calls) << c.name;
}

TEST(BJsonTokenize, RaisesOnBytesItCannotRead) {
    struct Case {
        const char* name;
        std::string input;
        BJSonReadError::Code code;
    } cases[] = {
        {"long head without its second byte", "95", BJSonReadError::UnexpectedEnd},
        {"eleven-byte LEB128", "23 FF FF FF FF FF FF FF FF FF FF", BJSonReadError::VarIntTooLong},
        {"string claiming 5 bytes with 2 left", "25 05 61 62", BJSonReadError::UnexpectedEnd},
        {"hash with 19 bytes", withZeros("0B", 19), BJSonReadError::UnexpectedEnd},
        {"stamp with 32 bytes", withZeros("0C", 32), BJSonReadError::UnexpectedEnd},
        {"fixed32 with 3 bytes", "0F 01 02 03", BJSonReadError::UnexpectedEnd},
        {"UInt8 without its byte", "02", BJSonReadError::UnexpectedEnd},
        {"LEB128 cut", "12 05 03 80", BJSonReadError::UnexpectedEnd},
        {"binary count cut", "0D 80", BJSonReadError::UnexpectedEnd},
        {"huge binary count", "0D FF FF FF FF FF FF FF FF FF 01", BJSonReadError::UnexpectedEnd},
    };
    for (const Case& c : cases) {
        try {
            tokenize(bytes(c.input));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const BJSonReadError& e) {
            EXPECT_STREQ(e.what(), BJSonReadError::getMessage(c.code)) << c.name;
        }
    }
}

TEST(BJsonTokenize, StopsWhenTheHandlerIsDone) {
    const std::vector<uint8_t> doc = bytes("12 05 22 06 95");
    BJSonCursor cursor(doc.data(), doc.data() + doc.size());
    FirstOnly handler;
    BJsonTokenize(cursor, handler);
    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(cursor.current(), doc.data() + 2);

    FirstOnly alreadyDone;
    alreadyDone.done = true;
    BJSonCursor again(doc.data(), doc.data() + doc.size());
    BJsonTokenize(again, alreadyDone);
    EXPECT_EQ(alreadyDone.calls, 0);
}

TEST(BJSonCursor, ReadsPayloadsAndStaysAtAFailingCount) {
    const std::vector<uint8_t> doc = bytes("AD CD 02 61 62 FF FF FF FF 0F 05 61");
    BJSonCursor cursor(doc.data(), doc.data() + doc.size());
    BJsonType type;
    uint16_t key;
    ASSERT_TRUE(cursor.readHead(type, key));
    EXPECT_EQ(type, BJsonType::Binary);
    EXPECT_EQ(key, 0x2CD);
    auto [first, last] = cursor.readString();
    EXPECT_EQ(std::string(first, last), "ab");
    EXPECT_EQ(cursor.readVarInt32(), 0xFFFFFFFFu);
    const uint8_t* before = cursor.current();
    EXPECT_THROW(cursor.readBinary(), BJSonReadError);
    EXPECT_EQ(cursor.current(), before);

    const std::vector<uint8_t> hash = bytes(withZeros("01", 19));
    BJSonCursor hashCursor(hash.data(), hash.data() + hash.size());
    QZHash h;
    hashCursor.readHash(h);
    EXPECT_FALSE(h.empty());
    EXPECT_FALSE(hashCursor.readHead(type, key));
}

TEST(BJSonReadError, Messages) {
    EXPECT_STREQ(BJSonReadError(BJSonReadError::UnexpectedEnd).what(), "invalid BJSON: unexpected end of input");
    EXPECT_STREQ(BJSonReadError(BJSonReadError::VarIntTooLong).what(), "invalid BJSON: more than 10 bytes in a VarInt");
    EXPECT_STREQ(BJSonReadError(BJSonReadError::UnknownItemType).what(), "invalid BJSON: unknown item type");
    EXPECT_STREQ(BJSonReadError::getMessage(7), "invalid BJSON");
    EXPECT_STREQ(BJSonReadError("unmatched `end` field").what(), "invalid BJSON: unmatched `end` field");
}
