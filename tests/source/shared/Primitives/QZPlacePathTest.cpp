// Tests of place paths and their base64 text form.
#include "QZPlacePath.h"

#include "QZBase64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QZPlacePathTest, WritesCompactJsonOfTheKnownFields) {
    struct Case {
        QZPlacePath place;
        const char* json;
    };
    const Case cases[] = {
        {{}, "{}\n"},
        {{"Schweiz", "", "", ""}, "{\"country\":\"Schweiz\"}\n"},
        {{"USA", "IL", "Sangamon", "Springfield"},
         "{\"city\":\"Springfield\",\"country\":\"USA\",\"county\":\"Sangamon\",\"state\":\"IL\"}\n"},
        {{"", "Zürich", "", "a\"b"}, "{\"city\":\"a\\\"b\",\"state\":\"Z\\u00fcrich\"}\n"},
    };
    for (const Case& c : cases) {
        const std::string text = c.place.toBase64();
        EXPECT_EQ(base64_decode(text), c.json) << text;
    }
    EXPECT_EQ(QZPlacePath().toBase64(), "e30K");
}

TEST(QZPlacePathTest, RoundTrips) {
    const QZPlacePath cases[] = {
        {},
        {"USA", "", "", ""},
        {"", "", "", "Springfield"},
        {"USA", "IL", "Sangamon", "Springfield"},
        {"日本", "東京都", "", "渋谷区"},
        {"a\"b\\c", "line\nbreak", "\x01", "+/="},
    };
    for (const QZPlacePath& place : cases)
        EXPECT_EQ(QZPlacePath::fromBase64(place.toBase64()), place) << place.toBase64();
}

TEST(QZPlacePathTest, ReadsStringMembersOnly) {
    struct Case {
        const char* json;
        QZPlacePath place;
    };
    const Case cases[] = {
        {"{\"country\":\"USA\",\"planet\":\"Earth\"}", {"USA", "", "", ""}},
        {"{\"country\":5,\"state\":null,\"county\":[\"x\"],\"city\":{\"a\":\"b\"}}", {}},
        {"{\"city\":\"x\",\"state\":true}\n", {"", "", "", "x"}},
        {"{\"country\":\"A\",\"country\":\"B\"}", {"B", "", "", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZPlacePath::fromBase64(base64_encode(std::string(c.json))), c.place) << c.json;
}

TEST(QZPlacePathTest, TextThatIsNotAnEncodedObjectGivesTheEmptyPlace) {
    const std::string cases[] = {
        "",
        "not base64!",
        "%%%%",
        base64_encode(std::string("[\"USA\"]")),
        base64_encode(std::string("\"USA\"")),
        base64_encode(std::string("{\"country\":\"USA\"")),
        base64_encode(std::string(100000, '[')),
        base64_encode(std::string(100000, '{')),
        base64_encode(std::string("\xff\xfe\x00", 3)),
    };
    for (const std::string& text : cases)
        EXPECT_EQ(QZPlacePath::fromBase64(text), QZPlacePath()) << text.substr(0, 40);
}

} // namespace
