#include "QZPreferencesTextForm.h"

#include <gtest/gtest.h>

#include <json/value.h>

#include <string>
#include <vector>

using QZPreferences::BJsonWriter;
using QZPreferences::fromText;
using QZPreferences::StringMap;
using QZPreferences::StringSet;
using QZPreferences::toText;

namespace {

template <typename T> struct Case {
    T value;
    std::string text;
};

// Every value is written as `text`.
template <typename T> void expectWritten(const std::vector<Case<T>>& cases) {
    for (const Case<T>& c : cases)
        EXPECT_EQ(toText<T>(c.value), c.text) << "writing a " << typeid(T).name();
}

// Every `text` reads as the value.
template <typename T> void expectRead(const std::vector<Case<T>>& cases) {
    for (const Case<T>& c : cases)
        EXPECT_EQ(fromText<T>(c.text), c.value) << "reading \"" << c.text << "\"";
}

StringSet setOf(std::vector<std::string> elements) {
    StringSet set;
    for (std::string& element : elements)
        set.emplace(std::move(element));
    return set;
}

StringMap mapOf(std::vector<std::pair<std::string, std::string>> pairs) {
    StringMap map;
    for (auto& [key, value] : pairs)
        map.try_emplace(key, value);
    return map;
}

const std::string kHex = "00112233445566778899aabbccddeeff01234567";

} // namespace

TEST(QZPreferencesTextForm, BoolWritesOneOrZeroAndReadsAnyNonZeroNumberAsTrue) {
    expectWritten<bool>({{true, "1"}, {false, "0"}});
    expectRead<bool>({{true, "1"},
                      {false, "0"},
                      {true, "2"},
                      {true, "-3"},
                      {true, " 1"},
                      {false, "true"},
                      {false, ""},
                      {false, "yes"}});
}

TEST(QZPreferencesTextForm, IntegersAreDecimalAndReadTheirNumericPrefix) {
    expectWritten<int>({{-42, "-42"}, {0, "0"}, {2147483647, "2147483647"}});
    expectRead<int>({{12, "12abc"}, {0, "abc"}, {0, ""}, {-7, "  -7"}, {0, "0x10"}, {3, "3.9"}});
    expectWritten<unsigned int>({{4294967295u, "4294967295"}});
    expectRead<unsigned int>({{4294967295u, "4294967295"}, {0u, "x"}});
    expectWritten<long long>({{-9223372036854775807LL, "-9223372036854775807"}});
    expectRead<long long>({{2592000000LL, "2592000000"}, {0LL, ""}});
    expectWritten<unsigned long>({{10000UL, "10000"}});
    expectRead<unsigned long>({{10000UL, "10000 ms"}, {0UL, "ms"}});
    expectWritten<unsigned long long>({{18446744073709551615ULL, "18446744073709551615"}});
    expectRead<unsigned long long>({{30000ULL, "30000"}, {0ULL, "-"}});
    expectWritten<unsigned short>({{42043, "42043"}});
    expectRead<unsigned short>({{42025, "42025"}, {0, "port"}});
}

TEST(QZPreferencesTextForm, FloatingPointKeepsSixSignificantDigits) {
    expectWritten<float>({{0.74f, "0.74"},
                          {0.5f, "0.5"},
                          {1.0f, "1"},
                          {1000.0f, "1000"},
                          {1234567.0f, "1.23457e+06"},
                          {-2.5f, "-2.5"},
                          {0.0000001f, "1e-07"}});
    expectRead<float>({{0.74f, "0.74"}, {1234570.0f, "1.23457e+06"}, {0.0f, "x"}, {0.0f, ""}, {5.0f, "5 s"}});
    expectWritten<double>({{0.1, "0.1"}, {1234567.0, "1.23457e+06"}});
    expectRead<double>({{2500.0, "2.5e3"}, {0.0, "none"}});
    EXPECT_EQ(fromText<float>(toText<float>(1234567.0f)), 1234570.0f) << "the written text rounds";
}

TEST(QZPreferencesTextForm, ByteIsItsOwnCharacter) {
    expectWritten<unsigned char>({{'x', "x"}});
    expectRead<unsigned char>({{'z', "  z"}, {'a', "abc"}, {0, ""}, {0, " \t"}});
}

TEST(QZPreferencesTextForm, TextsAreUnchanged) {
    expectWritten<std::string>({{"a b, c", "a b, c"}, {"", ""}});
    expectRead<std::string>({{" x\n", " x\n"}});
    EXPECT_EQ(toText<QZString>(QZString(std::string("plain"))), "plain");
    EXPECT_EQ(fromText<QZString>("shown as is").translate(), "shown as is");
    EXPECT_EQ(fromText<QZString>("shown as is").id(), nullptr) << "read text is plain, never a message key";
}

TEST(QZPreferencesTextForm, HashIsFortyHexDigitsAndAnythingElseReadsEmpty) {
    QZHash hash = QZHash::fromHashString(kHex);
    expectWritten<QZHash>({{hash, kHex}, {QZHash(), ""}});
    expectRead<QZHash>({{hash, kHex},
                        {QZHash(), "abc"},
                        {QZHash(), kHex.substr(1)},
                        {QZHash(), kHex + "0"},
                        {QZHash(), ""},
                        {QZHash(), "zz" + kHex.substr(2)}});
    EXPECT_FALSE(fromText<QZHash>("not a hash").toString(false).size());
}

TEST(QZPreferencesTextForm, JsonIsCompactWithANewlineAndBadJsonReadsNull) {
    Json::Value object(Json::objectValue);
    object["b"] = 1;
    object["a"].append(true);
    expectWritten<Json::Value>(
        {{Json::Value(), "null\n"}, {Json::Value(""), "\"\"\n"}, {object, "{\"a\":[true],\"b\":1}\n"}});
    expectRead<Json::Value>({{object, "{\"b\": 1, \"a\": [true]} // comments are allowed\n"},
                             {Json::Value(""), "\"\"\n"},
                             {Json::Value(), "{bad"},
                             {Json::Value(), ""}});
}

TEST(QZPreferencesTextForm, BinaryJsonIsWrittenAsBase64AndNotRead) {
    BJsonWriter writer;
    writer.Bool(true);
    EXPECT_EQ(toText<BJsonWriter>(writer), "AQ==");
    EXPECT_EQ(toText<BJsonWriter>(BJsonWriter()), "");
    EXPECT_EQ(fromText<BJsonWriter>("AQ==").psize(), 0u);
}

TEST(QZPreferencesTextForm, StringSetJoinsWithCommaSpaceAndQuotesWhatNeedsIt) {
    expectWritten<StringSet>({{setOf({}), ""},
                              {setOf({"b", "a"}), "a, b"},
                              {setOf({"x,y", "z"}), "'x,y', z"},
                              {setOf({"Bob's"}), "Bob's"},
                              {setOf({"it's, fine"}), "\"it's, fine\""},
                              {setOf({"'q"}), "\"'q\""},
                              {setOf({"\"q"}), "'\"q'"}});
}

TEST(QZPreferencesTextForm, StringSetReadsQuotedElementsAndKeepsApostrophes) {
    expectRead<StringSet>({{setOf({"a", "b"}), "b,a,a"},
                           {setOf({"x,y", "z"}), "'x,y',z"},
                           {setOf({"x,y", "z"}), "\"x,y\", z"},
                           {setOf({}), ""},
                           {setOf({"Bob's"}), "Bob's"},
                           {setOf({"Bob's", "Ann"}), "Bob's, Ann"},
                           {setOf({"a", "b"}), "a, b"},
                           {setOf({"a", " b"}), "a,  b"},
                           {setOf({"a"}), "a,"},
                           {setOf({"", "a"}), ",a"},
                           {setOf({"it's, fine", "x"}), "\"it's, fine\", x"},
                           {setOf({"ab"}), "'a'b"},
                           {setOf({"115"}), "115"}});
}

TEST(QZPreferencesTextForm, StringSetRoundTrips) {
    StringSet set = setOf({"Bob's", "x,y", "'q", "\"q", " lead", "trail ", "", "a\"b", "it's, fine", "plain"});
    EXPECT_EQ(fromText<StringSet>(toText<StringSet>(set)), set) << toText<StringSet>(set);
}

TEST(QZPreferencesTextForm, StringMapIsAJsonObjectInKeyOrder) {
    expectWritten<StringMap>(
        {{mapOf({}), "{}\n"},
         {mapOf({{"b", "2"}, {"a", "1"}}), "{\"a\":\"1\",\"b\":\"2\"}\n"},
         {mapOf({{"jpg", "/usr/bin/viewer \"x\""}}), "{\"jpg\":\"/usr/bin/viewer \\\"x\\\"\"}\n"}});
    expectRead<StringMap>(
        {{mapOf({{"a", "1"}, {"b", "2"}}), "{\"b\":\"2\",\"a\":\"1\"}"},
         {mapOf({}), "[1]"},
         {mapOf({}), "not json"},
         {mapOf({}), ""},
         {mapOf({{"n", "5"}, {"o", "{\"k\":1}"}, {"z", ""}}), "{\"n\":5,\"o\":{\"k\":1},\"z\":null}"}});
}
