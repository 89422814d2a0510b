#include "QZBJsonQuickSearchHandler.h"

#include "QZBJsonRWBase.h"
#include "QZBJsonTestBytes.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBJsonView.h"

#include <gtest/gtest.h>

namespace {

using QZBJsonTest::bytes;
using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

bool search(std::string_view hex, const std::string& needle) {
    const std::vector<uint8_t> b = bytes(hex);
    return QZBJsonTest::view(b).quickSearchInJsonString(needle);
}

} // namespace

TEST(QZBJsonQuickSearchHandler, HitsAndMisses) {
    struct Case {
        const char* name;
        const char* hex;
        const char* needle;
        bool found;
    };
    const Case cases[] = {
        {"upper-case value, lower-case search", "25 02 41 42", "ab", true},
        {"search must be lower case", "25 02 61 62", "AB", false},
        {"inside a string", "15 05 68 65 6C 6C 6F", "ell", true},
        {"string bytes raw, no quotes", "15 03 61 22 62", "a\"b", true},
        {"no quotes around strings", "15 02 61 62", "\"ab", false},
        {"escapes not applied", "15 03 61 0A 62", "a\nb", true},
        {"digits of a byte", "12 C8", "200", true},
        {"zero", "10", "0", true},
        {"true is 1", "11", "1", true},
        {"varint", "13 E8 07", "1000", true},
        {"negative", "14 29", "-42", true},
        {"fixed32", "1F EF BE AD DE", "3735928559", true},
        {"float as %f", "16 80 80 80 FE 03", "1.500000", true},
        {"double as %f", "17 9A B3 E6 CC 99 B3 E6 DC 3F", "0.1000", true},
        {"binary as lower-case hex", "1D 03 00 7F FF", "7fff", true},
        {"keys are not searched", "92 2C 05", "300", false},
        {"a miss", "12 05 25 02 61 62", "abc", false},
        {"nested values", "59 68 25 02 78 79 0A 0A", "xy", true},
        {"containers have no text", "59 0A 68 0A 0E", "", false},
        {"empty search matches any value", "12 05", "", true},
        {"empty string value has no text", "05 00", "", false},
        {"empty document", "", "", false},
        {"cut document matches its error", "25 05 41", "invalid", true},
        {"cut document: value is not read", "25 05 41 42", "ab", false},
        {"values before the cut", "15 02 61 62 22", "ab", true},
        {"error message", "13 FF FF FF FF FF FF FF FF FF FF 01", "varint", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(c.hex, c.needle), c.found) << c.name;
}

TEST(QZBJsonQuickSearchHandler, HashesAndStamps) {
    std::array<uint8_t, 20> hashBytes{};
    hashBytes[0] = 0xAB;
    hashBytes[19] = 0xCD;
    uint8_t stampBytes[33] = {};
    stampBytes[32] = 0xEF;
    Writer w;
    w.QZHash(1, QZHash(hashBytes));
    w.QZTRev(2, QZTRev(stampBytes));
    EXPECT_TRUE(w.quickSearchInJsonString("ab0000"));
    EXPECT_TRUE(w.quickSearchInJsonString("00cd"));
    EXPECT_FALSE(w.quickSearchInJsonString("AB"));
    EXPECT_TRUE(w.quickSearchInJsonString(std::string(64, '0') + "ef"));

    // A hash of zero bytes is written by hand (the writer writes a zero element instead): it has no text.
    const std::vector<uint8_t> zeroHash = bytes("1B 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_FALSE(QZBJsonTest::view(zeroHash).quickSearchInJsonString("0"));
    EXPECT_FALSE(QZBJsonTest::view(zeroHash).quickSearchInJsonString(""));
}
