#include "QZStringUtilNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>

using namespace QZStringUtil;

TEST(QZStringUtilNumber, DecimalAndHexForms) {
    EXPECT_EQ(intToString(INT_MIN), "-2147483648");
    EXPECT_EQ(intToString(1234567), "1234567") << "no grouping";
    EXPECT_EQ(uintToString(4294967295u), "4294967295");
    EXPECT_EQ(uint64ToString(18446744073709551615ull), "18446744073709551615");
    EXPECT_EQ(toHexString32(255), "0x000000ff");
    EXPECT_EQ(toHexString64(1), "0x0000000000000001");
    EXPECT_EQ(pointerToHexString(reinterpret_cast<void*>(0xABCDEFull)), "0x0000000000abcdef");
    EXPECT_EQ(pointerToHexString(nullptr), "0x0000000000000000");
}

TEST(QZStringUtilNumber, FloatToStringTrimsToTheMinimum) {
    struct Case {
        float value;
        int maxDecimals, minDecimals;
        const char* text;
    };
    const Case cases[] = {
        {2.5f, 2, 0, "2.5"},
        {2.0f, 2, 0, "2"},
        {2.0f, 2, 1, "2.0"},
        {2.0f, 2, 2, "2.00"},
        {-0.0f, 1, 0, "0"},
        {std::nanf(""), 3, 3, "0.000"},
        {1.0f / 3, 9, 0, "0.333333"},
        {1.0f / 3, -1, 0, "0.333333"},
        {1.0f / 3, 6, 0, "0.333333"},
        {1.25f, 5, 9, "1.25000"},
        {0.125f, 2, 0, "0.12"},
        {-1.5f, 0, 0, "-2"},
        {100.0f, 3, -4, "100"},
        {std::numeric_limits<float>::infinity(), 2, 0, "inf"},
        {-std::numeric_limits<float>::infinity(), 2, 0, "-inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(floatToString(c.value, c.maxDecimals, c.minDecimals), c.text)
            << c.value << " max " << c.maxDecimals << " min " << c.minDecimals;
}

TEST(QZStringUtilNumber, NegativeZeroCleanup) {
    struct Case {
        std::string text, cleaned;
    };
    const Case cases[] = {{"-0", "0"}, {"-0.00", "0.00"}, {"-.0", ".0"}, {"-0.01", "-0.01"},
                          {"-", "-"},  {"0", "0"},        {"", ""},      {"--", "-"}};
    for (const Case& c : cases) {
        std::string text = c.text;
        cleanupUpNegativeZeroFormatting(text);
        EXPECT_EQ(text, c.cleaned) << c.text;
    }
}

TEST(QZStringUtilNumber, StringFormatReturnsEveryByte) {
    for (size_t length : {1, 1023, 1024, 1025, 5000}) {
        const std::string text = stringFormat("%s%c", std::string(length - 1, 'x').c_str(), 'y');
        ASSERT_EQ(text.size(), length);
        EXPECT_EQ(text.back(), 'y') << length;
    }
    EXPECT_EQ(stringFormat("%s", ""), "");
    EXPECT_EQ(stringFormat("%d-%s", 42, "x"), "42-x");

    char buffer[6];
    EXPECT_EQ(sprintf_s(buffer, sizeof buffer, "%s", "abcdefgh"), 8);
    EXPECT_STREQ(buffer, "abcde");
}

TEST(QZStringUtilNumber, ToNumberFallsBackOnAnyFailure) {
    EXPECT_EQ(toNumber<int>("42", -1), 42);
    for (const char* bad : {" 42", "42x", "", "99999999999", "4 2"})
        EXPECT_EQ(toNumber<int>(bad, -1), -1) << bad;
    EXPECT_EQ(toNumber<unsigned int>("-1", 7u), 4294967295u);
    EXPECT_EQ(toNumber<unsigned long>("18446744073709551615", 0ul), 18446744073709551615ul);
    EXPECT_EQ(toNumber<long long>("-9223372036854775808", 0ll), LLONG_MIN);
    EXPECT_FLOAT_EQ(toNumber<float>("1e3", 0.0f), 1000.0f);
    EXPECT_FLOAT_EQ(toNumber<float>("1,5", 9.0f), 9.0f);
}

TEST(QZStringUtilNumber, NumberAndFloatTests) {
    for (const char* text : {"", "-1", "1.0", "1 ", "x"})
        EXPECT_FALSE(isNumber(text)) << text;
    EXPECT_TRUE(isNumber("007"));

    for (const char* text : {"1.5", "42", "-3e2"})
        EXPECT_TRUE(isFloat(text)) << text;
    for (const char* text : {" 1.5", "1.5x", "", "1.5 ", "x"})
        EXPECT_FALSE(isFloat(text)) << text;
}

TEST(QZStringUtilNumber, DigitsInAnyBase) {
    EXPECT_EQ(itoa<int>(-255, 16), "ff");
    EXPECT_EQ(itoa<int>(-255, 10), "-255");
    EXPECT_EQ(itoa<int>(0, 10), "0");
    EXPECT_EQ(itoa<int>(INT_MIN, 10), "-2147483648");
    EXPECT_EQ(itoa<unsigned long>(35, 36), "z");
    EXPECT_EQ(itoa<unsigned long>(18446744073709551615ul, 10), "18446744073709551615");
    EXPECT_EQ(itoa<unsigned long>(5, 2), "101");
    EXPECT_EQ(itoa<int>(5, 1), "") << "an unsupported base";
    EXPECT_EQ(itoa<int>(5, 37), "");
}

TEST(QZStringUtilNumber, RandomDrawsLettersAndDigits) {
    EXPECT_EQ(random(0), "");
    EXPECT_EQ(random(-3), "");
    const std::string text = random(500);
    ASSERT_EQ(text.size(), 500u);
    for (char c : text)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    EXPECT_GT(std::set<char>(text.begin(), text.end()).size(), 30u);
}

TEST(QZStringUtilNumber, FileSizeIsTheReadableForm) {
    EXPECT_EQ(fileSizeToString(512), "512 B");
    EXPECT_EQ(fileSizeToString(1536ull << 10), "1.5 MB");
}
