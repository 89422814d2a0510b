#include "QZStringUtilEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZStringUtil;

namespace {
const std::string kFFFD = "\xEF\xBF\xBD";
const std::string kGrin = "\xF0\x9F\x98\x80"; // U+1F600
} // namespace

TEST(QZStringUtilEncoding, Utf16ToUtf8) {
    struct Case {
        const char* name;
        std::u16string units;
        Utf16Mode mode;
        std::string utf8;
    };
    const Case cases[] = {
        {"mark as is", u"\uFEFFA", Utf16Mode::Detect, "A"},
        {"swapped mark", {0xFFFE, 0x4100}, Utf16Mode::Detect, "A"},
        {"no mark", u"AB", Utf16Mode::Detect, ""},
        {"mark alone", u"\uFEFF", Utf16Mode::Detect, ""},
        {"pair", {0xD83D, 0xDE00}, Utf16Mode::LittleEndian, kGrin},
        {"lead then letter", {0xD83D, 0x0041}, Utf16Mode::LittleEndian, kFFFD + "A"},
        {"lone trail", {0xDE00}, Utf16Mode::LittleEndian, kFFFD},
        {"lead, pair", {0xD83D, 0xD83D, 0xDE00}, Utf16Mode::LittleEndian, kFFFD + kGrin},
        {"lead at end", {0x0041, 0xD83D}, Utf16Mode::LittleEndian, "A" + kFFFD},
        {"pairs with the adjacent lead", {0xD800, 0xD83D, 0xDE00}, Utf16Mode::LittleEndian, kFFFD + kGrin},
        {"trailing NULs", {0x0041, 0, 0}, Utf16Mode::LittleEndian, "A"},
        {"inner NUL kept", {0x0041, 0, 0x0042}, Utf16Mode::LittleEndian, std::string("A\0B", 3)},
        {"mark converted", u"\uFEFFA", Utf16Mode::LittleEndian,
         "\xEF\xBB\xBF"
         "A"},
        {"big endian", {0x4100, 0xE900}, Utf16Mode::BigEndian, "A\xC3\xA9"},
        {"empty", u"", Utf16Mode::LittleEndian, ""},
        {"three-byte form", {0x20AC}, Utf16Mode::LittleEndian, "\xE2\x82\xAC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fromUtf16(std::u16string_view(c.units), c.mode), c.utf8) << c.name;
}

TEST(QZStringUtilEncoding, Utf16BytesPairLowByteFirst) {
    EXPECT_EQ(fromUtf16(std::vector<unsigned char>{0xFE, 0xFF, 0x00, 0x41}, Utf16Mode::Detect), "A");
    EXPECT_EQ(fromUtf16(std::vector<unsigned char>{0x41, 0x00, 0x42}, Utf16Mode::LittleEndian), "A")
        << "an odd last byte is ignored";
    EXPECT_EQ(fromUtf16(std::vector<unsigned char>{0x3D, 0xD8, 0x00, 0xDE}, Utf16Mode::LittleEndian), kGrin);
    EXPECT_EQ(fromUtf16(std::vector<unsigned char>{}, Utf16Mode::BigEndian), "");
}

TEST(QZStringUtilEncoding, WideToUtf8) {
    struct Case {
        const char* name;
        std::wstring wide;
        std::string utf8;
    };
    const Case cases[] = {
        {"empty", L"", ""},
        {"code point above U+FFFF", {wchar_t(0x1F600)}, kGrin},
        {"pair", {wchar_t(0xD83D), wchar_t(0xDE00)}, kGrin},
        {"above U+10FFFF", {wchar_t(0x1F600), wchar_t(0x110000)}, kGrin + kFFFD},
        {"negative", {wchar_t(-1), L'a'}, kFFFD + "a"},
        {"lone halves", {wchar_t(0xDC00), wchar_t(0xD800)}, kFFFD + kFFFD},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fromWString(c.wide), c.utf8) << c.name;
}

TEST(QZStringUtilEncoding, Utf8ToWideNeverAcceptsBrokenForms) {
    struct Case {
        const char* name;
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"four bytes", kGrin, {wchar_t(0xD83D), wchar_t(0xDE00)}},
        {"truncated", "\xC3", {wchar_t(0xFFFD)}},
        {"truncated then letter", "\xC3\x41", {wchar_t(0xFFFD), L'A'}},
        {"stray continuation", "\x80", {wchar_t(0xFFFD)}},
        {"over-long slash", "\xC0\xAF", {wchar_t(0xFFFD), wchar_t(0xFFFD)}},
        {"over-long three bytes", "\xE0\x80\xAF", {wchar_t(0xFFFD), wchar_t(0xFFFD), wchar_t(0xFFFD)}},
        {"encoded surrogate", "\xED\xA0\x80", {wchar_t(0xFFFD), wchar_t(0xFFFD), wchar_t(0xFFFD)}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"F8 lead",
         "\xF8\x88\x80\x80\x80"
         "a",
         {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, L'a'}},
        {"truncated at end", "ab\xE2\x82", {L'a', L'b', wchar_t(0xFFFD)}},
        {"mixed", "a\xC3\xA9\xE2\x82\xAC", {L'a', wchar_t(0xE9), wchar_t(0x20AC)}},
        {"NUL", std::string("a\0b", 3), {L'a', L'\0', L'b'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toWString(c.utf8), c.wide) << c.name;
}

TEST(QZStringUtilEncoding, Latin1Fallbacks) {
    EXPECT_EQ(convertToWideString("\xE9"), std::wstring(1, wchar_t(0xE9)));
    EXPECT_EQ(convertToWideString("\xC3\xA9"), std::wstring(1, wchar_t(0xE9)));
    EXPECT_EQ(convertToWideString("\xC0\xAF"), (std::wstring{wchar_t(0xC0), wchar_t(0xAF)})) << "over-long";
    EXPECT_EQ(convertToWideString(kGrin), (std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}));

    EXPECT_EQ(convertUnicodeEncodingsIfAnyToUTF8Encodings("caf\xE9 ok"), "caf\xC3\xA9 ok");
    EXPECT_EQ(convertUnicodeEncodingsIfAnyToUTF8Encodings("a  caf\xC3\xA9 " + kGrin), "a  caf\xC3\xA9 " + kGrin);
    EXPECT_EQ(convertUnicodeEncodingsIfAnyToUTF8Encodings(""), "");
}

TEST(QZStringUtilEncoding, HexDigitValues) {
    const std::pair<char, int> cases[] = {{'0', 0},  {'9', 9},  {'a', 10},  {'f', 15},   {'A', 10},
                                          {'F', 15}, {'/', -1}, {':', -1},  {'`', -1},   {'g', -1},
                                          {'@', -1}, {'G', -1}, {'\0', -1}, {'\xE9', -1}};
    for (const auto& [c, value] : cases)
        EXPECT_EQ(hexDigitValue(c), value) << "character " << int(static_cast<unsigned char>(c));
}

TEST(QZStringUtilEncoding, HexAndPercentEscapes) {
    EXPECT_EQ(hexStringToBlob("0aFx1"), std::string("\x0A\xF0", 2));
    EXPECT_EQ(hexStringToBlob(""), "");
    EXPECT_EQ(blobToHexString(std::string("\x00\xAB", 2)), "00ab");
    EXPECT_EQ(blobToHexString(""), "");
    unsigned char bytes[] = {0xDE, 0xAD};
    EXPECT_EQ(blobToHexString({bytes, 2u}), "dead");
    EXPECT_EQ(blobToHexString(std::pair<unsigned char*, unsigned int>(nullptr, 0u)), "");

    EXPECT_EQ(escapeChars("a b", " "), "a%20b");
    EXPECT_EQ(escapeChars("a#\xE9", "#\xE9"), "a%23%E9");
    EXPECT_EQ(escapeChars(std::string("a\0b", 3), ""), "a%00b") << "NUL always counts as listed";
    EXPECT_EQ(escapeChars("", " "), "");
}

TEST(QZStringUtilEncoding, DigestsMatchPublishedVectors) {
    const std::vector<unsigned char> abc = toSha256("abc");
    EXPECT_EQ(blobToHexString(std::string(abc.begin(), abc.end())),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::vector<unsigned char> empty = toSha256("");
    EXPECT_EQ(blobToHexString(std::string(empty.begin(), empty.end())),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    // RFC 4231 test case 2.
    const std::vector<unsigned char> mac = toHMACsha256({'J', 'e', 'f', 'e'}, "what do ya want for nothing?");
    ASSERT_EQ(mac.size(), 32u);
    EXPECT_EQ(blobToHexString(std::string(mac.begin(), mac.end())),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(toHMACsha256({}, "x").size(), 32u) << "an empty key is a valid key";
}
