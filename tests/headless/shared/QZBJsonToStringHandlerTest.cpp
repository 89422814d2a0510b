#include "QZBJsonToStringHandler.h"

#include "QZBJsonRWBase.h"
#include "QZBJsonTestBytes.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBJsonView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

using QZBJsonTest::bytes;
using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

constexpr uint32_t kCompact = QZBJson::JsonCompact;

std::string text(std::string_view hex, uint32_t flags) {
    const std::vector<uint8_t> b = bytes(hex);
    return QZBJsonTest::view(b).toJsonString(flags);
}

// The text of exactly these bytes, from a heap block of their size so that the address sanitizer flags any read
// past them.
std::string exactText(const std::vector<uint8_t>& b, uint32_t flags) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[b.size() + (b.empty() ? 1 : 0)]);
    std::copy(b.begin(), b.end(), exact.get());
    return QZBJsonView(exact.get(), exact.get() + b.size()).toJsonString(flags);
}

// Quotes, backslashes, control bytes (NUL included), DEL and a two-byte UTF-8 letter.
std::string trickyText() {
    static const char kText[] = "quote\" backslash\\ nul\0 bell\a tab\t us\x1f del\x7f \xc3\xa9";
    return std::string(kText, sizeof kText - 1);
}

std::string hashHex(uint8_t first) {
    std::string hex;
    for (int i = 0; i < 20; ++i)
        hex += QZBJsonTest::hex(std::vector<uint8_t>{static_cast<uint8_t>(first + i)}) + " ";
    return hex;
}

// A document with every element type, long keys, nesting, repeated keys and a separated list of records.
Writer everyType() {
    std::array<uint8_t, 20> hash{};
    for (size_t i = 0; i < hash.size(); ++i)
        hash[i] = static_cast<uint8_t>(0xA0 + i);
    uint8_t stamp[33];
    for (size_t i = 0; i < 33; ++i)
        stamp[i] = static_cast<uint8_t>(i * 5);
    Writer w;
    w.Bool(0, false);
    w.Bool(1, true);
    w.Int32(2, 200);
    w.Uint64(3, 123456789012345);
    w.Int64(4, -98765);
    w.String(5, trickyText());
    w.Double(6, 1.5f);
    w.Double(7, 0.1);
    w.Type(8, BJsonType::Array);
    w.Int32(1);
    w.String(0, std::string("x"));
    w.Type(BJsonType::Array);
    w.Type(BJsonType::End);
    w.Type(BJsonType::Object);
    w.Int32(1, 1);
    w.Type(BJsonType::End);
    w.Type(BJsonType::End);
    w.Type(9, BJsonType::Object);
    w.Int32(1, 10);
    w.Separator(2);
    w.Int32(1, 20);
    w.Separator(2);
    w.Int32(1, 30);
    w.Type(BJsonType::End);
    w.QZHash(11, QZHash(hash));
    w.QZTRev(12, QZTRev(stamp));
    w.Binary(13, "\x00\x7f\xff", 3);
    w.Fixed32(15, 0xDEADBEEF);
    w.Uint64(300, UINT64_MAX);
    w.Int64(301, std::numeric_limits<int64_t>::min());
    w.Int32(2047, 7);
    w.Int32(2047, 8);
    return w;
}

} // namespace

TEST(QZBJsonToStringHandler, TextForms) {
    struct Case {
        const char* name;
        std::string hex;
        uint32_t flags;
        std::string expected;
    };
    const std::string zeros40(40, '0');
    const Case cases[] = {
        {"members compact", "12 05 25 02 61 62", kCompact, R"({"1":5,"2":"ab"})"},
        {"members pretty", "12 05 25 02 61 62", 0, "{\n  \"1\": 5,\n  \"2\": \"ab\"\n}"},
        {"empty pretty", "", 0, "{\n  \n}"},
        {"empty compact", "", kCompact, "{}"},
        {"repeated key compact", "12 05 12 06", kCompact, R"({"1":[5,6]})"},
        {"repeated key pretty", "12 05 12 06", 0, "{\n  \"1\": [\n    5,\n    6\n  ]\n}"},
        {"repeated three times", "12 05 12 06 22 07", kCompact, R"({"1":[5,6],"2":7})"},
        {"nested pretty", "59 12 07 0A", 0, "{\n  \"5\": {\n    \"1\": 7\n  }\n}"},
        {"empty nested pretty", "59 0A", 0, "{\n  \"5\": {\n    \n  }\n}"},
        {"array pretty", "68 00 01 0A", 0, "{\n  \"6\": [\n    0,\n    1\n  ]\n}"},
        {"empty array", "68 0A", 0, "{\n  \"6\": [\n  ]\n}"},
        {"array keys not shown", "68 12 05 22 06 0A", kCompact, R"({"6":[5,6]})"},
        {"false and zero alike", "00 00 05 00", kCompact, R"({"0":[0,0,""]})"},
        {"records after separators", "79 12 01 0E 12 02 0E 12 03 0A", kCompact,
         R"({"7":{"0":[{"1":2},{"1":3}],"1":1}})"},
        {"one separated record", "79 12 01 2E 12 02 0A", kCompact, R"({"7":{"1":1,"2":{"1":2}}})"},
        {"separator at top level closed by end", "12 01 0E 12 02 0A", kCompact, R"({"0":{"1":2},"1":1})"},
        {"long keys in decimal", "92 2C 05 F2 FF 07", kCompact, R"({"300":5,"2047":7})"},
        {"keys sorted", "32 03 12 01 22 02", kCompact, R"({"1":1,"2":2,"3":3})"},
        {"floats as %f", "16 80 80 80 FE 03 27 9A B3 E6 CC 99 B3 E6 DC 3F", kCompact, R"({"1":1.500000,"2":0.100000})"},
        {"negative", "14 29", kCompact, R"({"1":-42})"},
        {"fixed32", "1F EF BE AD DE", kCompact, R"({"1":3735928559})"},
        {"binary as hex", "1D 03 00 7F FF", kCompact, R"({"1":"007fff"})"},
        {"empty binary", "1D 00", kCompact, R"({"1":""})"},
        {"hash of zero bytes still shown", "1B 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", kCompact,
         "{\"1\":\"" + zeros40 + "\"}"},
        {"hash", "1B " + hashHex(0xA0), kCompact, R"({"1":"a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3"})"},
        {"unclosed object", "59 12 07", kCompact, R"({"5":{"1":7,"65535":"invalid BJSON: input incomplete"}})"},
        {"unclosed object without message", "59 12 07", kCompact | QZBJson::JsonNoErrorMessage, R"({"5":{"1":7}})"},
        {"no message wins over rethrow", "59 12 07", kCompact | QZBJson::JsonNoErrorMessage | QZBJson::JsonRethrowError,
         R"({"5":{"1":7}})"},
        {"unclosed object pretty", "59 12 07", 0,
         "{\n  \"5\": {\n    \"1\": 7,\n    \"65535\": \"invalid BJSON: input incomplete\"\n  }\n}"},
        {"unmatched end", "0A", kCompact, R"({"65535":"invalid BJSON: unmatched `end` field"})"},
        {"unmatched end after members", "12 01 0A 12 02", kCompact,
         R"({"1":1,"65535":"invalid BJSON: unmatched `end` field"})"},
        {"cut value", "12 05 22", kCompact, R"({"1":5,"65535":"invalid BJSON: unexpected end of input"})"},
        {"cut value in an array", "68 12", kCompact, R"({"6":["invalid BJSON: unexpected end of input"]})"},
        {"cut string", "15 05 61", kCompact, R"({"65535":"invalid BJSON: unexpected end of input"})"},
        {"cut long head", "82", kCompact, R"({"65535":"invalid BJSON: unexpected end of input"})"},
        {"varint too long", "13 FF FF FF FF FF FF FF FF FF FF 01", kCompact,
         R"({"65535":"invalid BJSON: more than 10 bytes in a VarInt"})"},
        {"separated record left open", "12 01 0E 12 02", kCompact,
         R"({"0":{"1":2,"65535":"invalid BJSON: input incomplete"},"1":1})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.hex, c.flags), c.expected) << c.name;
}

TEST(QZBJsonToStringHandler, LargeIntegersAreQuotedUnlessAsked) {
    struct Case {
        const char* name;
        int64_t signedValue;
        uint64_t unsignedValue;
        bool useSigned;
        const char* quoted;
        const char* bare;
    };
    const int64_t exact = (int64_t{1} << 53) - 1;
    const Case cases[] = {
        {"largest exact", 0, uint64_t(exact), false, R"({"1":9007199254740991})", R"({"1":9007199254740991})"},
        {"2^53", 0, uint64_t(exact) + 1, false, R"({"1":"9007199254740992"})", R"({"1":9007199254740992})"},
        {"uint64 max", 0, UINT64_MAX, false, R"({"1":"18446744073709551615"})", R"({"1":18446744073709551615})"},
        {"most negative exact", -exact, 0, true, R"({"1":-9007199254740991})", R"({"1":-9007199254740991})"},
        {"beyond", -exact - 1, 0, true, R"({"1":"-9007199254740992"})", R"({"1":-9007199254740992})"},
        {"int64 min", std::numeric_limits<int64_t>::min(), 0, true, R"({"1":"-9223372036854775808"})",
         R"({"1":-9223372036854775808})"},
    };
    for (const Case& c : cases) {
        Writer w;
        if (c.useSigned)
            w.Int64(1, c.signedValue);
        else
            w.Uint64(1, c.unsignedValue);
        EXPECT_EQ(w.toJsonString(kCompact), c.quoted) << c.name;
        EXPECT_EQ(w.toJsonString(kCompact | QZBJson::JsonBareLargeIntegers), c.bare) << c.name;
    }
}

TEST(QZBJsonToStringHandler, StringEscapes) {
    std::string all;
    for (int c = 0; c < 0x20; ++c)
        all += static_cast<char>(c);
    all += "\"\\/\x7f\xe2\x82\xac";
    std::string expected = "\"";
    const char* shortForms[] = {"\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
                                "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
                                "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
                                "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f"};
    for (const char* form : shortForms)
        expected += form;
    expected += "\\\"\\\\/\x7f\xe2\x82\xac\"";

    std::string quoted;
    QZBJson::ToStringHandler::appendQuoted(quoted, all);
    EXPECT_EQ(quoted, expected);

    Writer w;
    w.String(1, all);
    EXPECT_EQ(w.toJsonString(kCompact), "{\"1\":" + expected + "}");
    EXPECT_EQ(nlohmann::json::parse(w.toJsonString(0))["1"], all);
}

TEST(QZBJsonToStringHandler, NonFiniteFloatsAreQuoted) {
    Writer w;
    w.Double(1, std::numeric_limits<double>::infinity());
    w.Double(2, -std::numeric_limits<float>::infinity());
    w.Double(3, std::numeric_limits<double>::quiet_NaN());
    w.Double(4, -0.0f);
    w.Double(5, 1e300);
    const nlohmann::json parsed = nlohmann::json::parse(w.toJsonString(kCompact));
    EXPECT_EQ(parsed["1"], "inf");
    EXPECT_EQ(parsed["2"], "-inf");
    EXPECT_EQ(parsed["3"], "nan");
    EXPECT_EQ(parsed["4"], 0); // -0.0 is written as a zero element
    EXPECT_EQ(parsed["5"].get<double>(), 1e300);
}

TEST(QZBJsonToStringHandler, EveryElementTypeReadsBackAsJson) {
    const Writer doc = everyType();
    for (uint32_t flags : {0u, kCompact, uint32_t(QZBJson::JsonBareLargeIntegers)}) {
        SCOPED_TRACE(flags);
        const nlohmann::json j = nlohmann::json::parse(doc.toJsonString(flags));
        EXPECT_EQ(j["0"], 0);
        EXPECT_EQ(j["1"], 1);
        EXPECT_EQ(j["2"], 200);
        EXPECT_EQ(j["3"], 123456789012345);
        EXPECT_EQ(j["4"], -98765);
        EXPECT_EQ(j["5"], trickyText());
        EXPECT_EQ(j["6"], 1.5);
        EXPECT_EQ(j["7"], 0.1);
        EXPECT_EQ(j["8"], nlohmann::json::parse(R"([1,"x",[],{"1":1}])"));
        EXPECT_EQ(j["9"], nlohmann::json::parse(R"({"1":10,"2":[{"1":20},{"1":30}]})"));
        EXPECT_EQ(j["11"], "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3");
        EXPECT_EQ(j["12"].get<std::string>().size(), 66u);
        EXPECT_EQ(j["12"].get<std::string>().substr(0, 8), "00050a0f");
        EXPECT_EQ(j["13"], "007fff");
        EXPECT_EQ(j["15"], 0xDEADBEEFu);
        if (flags & QZBJson::JsonBareLargeIntegers) {
            EXPECT_EQ(j["300"], UINT64_MAX);
            EXPECT_EQ(j["301"], std::numeric_limits<int64_t>::min());
        } else {
            EXPECT_EQ(j["300"], "18446744073709551615");
            EXPECT_EQ(j["301"], "-9223372036854775808");
        }
        EXPECT_EQ(j["2047"], nlohmann::json::parse("[7,8]"));
        EXPECT_FALSE(j.contains("65535"));
    }
}

TEST(QZBJsonToStringHandler, RethrowsOnlyWhenAsked) {
    const std::vector<uint8_t> b = bytes("59 12 07");
    const QZBJsonView doc = QZBJsonTest::view(b);
    try {
        doc.toJsonString(QZBJson::JsonRethrowError);
        FAIL() << "no error raised";
    } catch (const BJSonReadError& error) {
        EXPECT_STREQ(error.what(), "invalid BJSON: input incomplete");
    }
    const std::vector<uint8_t> cut = bytes("12");
    EXPECT_THROW(QZBJsonTest::view(cut).toJsonString(QZBJson::JsonRethrowError | kCompact), BJSonReadError);
    EXPECT_NO_THROW(doc.toJsonString(0));
}

// Every cut of a document shows what was read before the cut, as valid JSON; the message is there exactly when
// the cut falls inside an element or a container, and rethrowing agrees.
TEST(QZBJsonToStringHandler, EveryCutIsValidJson) {
    const Writer doc = everyType();
    const std::vector<uint8_t> whole(doc.bytes().begin(), doc.bytes().end());
    QZBJsonTest::FaultWatch faults;
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        const std::vector<uint8_t> prefix(whole.begin(), whole.begin() + static_cast<long>(cut));
        SCOPED_TRACE(QZBJsonTest::hex(prefix));
        for (uint32_t flags : {0u, kCompact}) {
            const std::string json = exactText(prefix, flags);
            nlohmann::json parsed;
            ASSERT_NO_THROW(parsed = nlohmann::json::parse(json)) << json;
            const bool hasMessage = json.find("\"invalid BJSON: ") != std::string::npos;
            const bool raised = [&] {
                try {
                    exactText(prefix, flags | QZBJson::JsonRethrowError);
                    return false;
                } catch (const BJSonReadError&) {
                    return true;
                }
            }();
            EXPECT_EQ(hasMessage, raised);
            const std::string quiet = exactText(prefix, flags | QZBJson::JsonNoErrorMessage);
            EXPECT_EQ(quiet.find("65535"), std::string::npos);
            EXPECT_TRUE(nlohmann::json::accept(quiet)) << quiet;
        }
    }
    EXPECT_EQ(faults.count(), 0u);
}

// Damaged documents never break the text form: it ends as one JSON object. String bytes from 0x80 on are copied
// as they are, so they are masked before parsing (nowhere else can such a byte appear).
TEST(QZBJsonToStringHandler, DamagedDocumentsGiveJson) {
    const Writer seed = everyType();
    std::mt19937 rng(1111);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> b(seed.bytes().begin(), seed.bytes().end());
        for (int i = 0; i <= round % 4; ++i) {
            const size_t at = std::uniform_int_distribution<size_t>(0, b.size() - 1)(rng);
            switch (rng() % 3) {
            case 0:
                b[at] = static_cast<uint8_t>(rng());
                break;
            case 1:
                b.erase(b.begin() + static_cast<long>(at));
                break;
            default:
                b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(rng()));
            }
        }
        SCOPED_TRACE(QZBJsonTest::hex(b));
        for (uint32_t flags : {0u, kCompact, uint32_t(kCompact | QZBJson::JsonNoErrorMessage)}) {
            std::string json = exactText(b, flags);
            for (char& c : json)
                if (static_cast<unsigned char>(c) >= 0x80)
                    c = 'x';
            ASSERT_TRUE(nlohmann::json::accept(json)) << json;
        }
    }
}
