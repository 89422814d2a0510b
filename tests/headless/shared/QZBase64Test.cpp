#include "QZBase64.h"

#include <gtest/gtest.h>

TEST(QZBase64, EncodesAndDecodesStandardVectors) {
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base64_encode(std::string_view(c.bytes)), c.text) << c.bytes;
        EXPECT_EQ(base64_decode(c.text), c.bytes) << c.text;
    }
}

TEST(QZBase64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
    struct Case {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"Zm9vYg", "foob"},    // a final group of 2 characters yields 1 byte
        {"Zm9vYmE", "fooba"},  // ... of 3 characters 2 bytes
        {"Zm9vY", "foo"},      // a lone final character yields nothing
        {"Zm9v YmFy", "foo"},  // a blank ends the text
        {"Zg==Zm9v", "f"},     // so does the first "="
        {"Zm9v\nYmFy", "foo"}, // and a line break
        {"-_-_", ""},          // the URL-safe alphabet is not this one
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base64_decode(c.text), c.bytes) << c.text;
}

TEST(QZBase64, RoundTripsEveryByteValue) {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    for (size_t length : {0u, 1u, 2u, 3u, 255u, 256u}) {
        std::string part = bytes.substr(0, length);
        std::string text = base64_encode(reinterpret_cast<const unsigned char*>(part.data()), part.size());
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(base64_decode(text), part) << length;
    }
}
