// Tests of contact-card dates: reading and writing the vCard date forms.
#include "QZContactDate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void expectDate(const QZContactDate& date, int year, int month, int day, const std::string& what) {
    EXPECT_EQ(date.year, year) << what;
    EXPECT_EQ(date.month, month) << what;
    EXPECT_EQ(date.day, day) << what;
}

TEST(QZContactDateTest, ConstrainClearsPartsOutOfRange) {
    struct Case {
        QZContactDate in, out;
    };
    const Case cases[] = {
        {{1990, 5, 17}, {1990, 5, 17}}, {{999, 12, 31}, {0, 12, 31}},   {{10000, 0, 0}, {0, 0, 0}},
        {{1000, 13, 32}, {1000, 0, 0}}, {{9999, -1, -1}, {9999, 0, 0}}, {{-1990, 5, 17}, {0, 5, 17}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.in.constrain(), c.out) << c.in.year << "-" << c.in.month << "-" << c.in.day;
}

TEST(QZContactDateTest, ReadsEveryForm) {
    struct Case {
        const char* text;
        int year, month, day;
    };
    const Case cases[] = {
        {"1990-05-17", 1990, 5, 17},
        {"1990/05/17", 1990, 5, 17},
        {"1990 05 17", 1990, 5, 17},
        {"19900517", 1990, 5, 17},
        {"1990-05-17T08:00:00Z", 1990, 5, 17},
        {"1990 -/ 05\t/17 and more", 1990, 5, 17},
        {"1990\n05\n17", 1990, 5, 17},
        {"199005", 1990, 5, 0},
        {"1990-05", 1990, 5, 0},
        {"1990", 1990, 0, 0},
        {"--0517", 0, 5, 17},
        {"--05-", 0, 5, 0},
        {"---17", 0, 0, 17},
        // Parts out of range are dropped.
        {"0990-05-17", 0, 5, 17},
        {"1990-13-01", 1990, 0, 1},
        {"1990-05-32", 1990, 5, 0},
        {"--1399", 0, 0, 0},
        {"123456789", 1234, 0, 0},
    };
    for (const Case& c : cases)
        expectDate(QZContactDate::fromVCardString(c.text), c.year, c.month, c.day, c.text);
}

TEST(QZContactDateTest, TextInNoFormGivesTheEmptyDate) {
    const char* cases[] = {
        "",           "--05-17",       "199",   "12345", "1990-",  "1990-05 ",   "1990-05-1", "1990-5-17",
        "19900517\n", "1990-05-17\rx", "-1990", " 1990", "--05",   "--051",      "--05171",   "--05--",
        "---1",       "---170",        "--",    "---",   "May 17", "1990.05.17", "\xff\xfe",
    };
    for (const char* text : cases)
        expectDate(QZContactDate::fromVCardString(text), 0, 0, 0, text);
}

TEST(QZContactDateTest, LongTextIsReadWithoutRecursion) {
    std::string separators = "1990" + std::string(1'000'000, '-') + "05" + std::string(1'000'000, ' ') + "17";
    expectDate(QZContactDate::fromVCardString(separators + std::string(1'000'000, 'x')), 1990, 5, 17, "long tail");
    expectDate(QZContactDate::fromVCardString(separators + "\n"), 0, 0, 0, "long tail with line feed");
    expectDate(QZContactDate::fromVCardString(std::string(1'000'000, '-')), 0, 0, 0, "dashes");
}

TEST(QZContactDateTest, WritesTheFormOfTheKnownParts) {
    struct Case {
        QZContactDate date;
        const char* text;
    };
    const Case cases[] = {
        {{1990, 5, 17}, "19900517"}, {{1990, 5, 0}, "199005"},   {{1990, 0, 17}, "1990"},
        {{1990, 0, 0}, "1990"},      {{0, 5, 17}, "--0517"},     {{0, 5, 0}, "--05-"},
        {{0, 0, 17}, "---17"},       {{0, 0, 0}, "fallback"},    {{999, 13, 32}, "fallback"},
        {{10000, 5, 17}, "--0517"},  {{1000, 1, 1}, "10000101"}, {{9999, 12, 31}, "99991231"},
        {{-5, -5, -5}, "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZContactDate::toVCardString(c.date, "fallback"), c.text) << c.text;
}

TEST(QZContactDateTest, RoundTripsEveryWritableDate) {
    for (int year : {0, 1000, 1990, 9999})
        for (int month = 0; month <= 12; ++month)
            for (int day = 0; day <= 31; ++day) {
                // A day without a month is written only when there is no year either.
                const QZContactDate date(year, month, year && !month ? 0 : day);
                const std::string text = QZContactDate::toVCardString(date, "");
                EXPECT_EQ(QZContactDate::fromVCardString(text), date) << text;
            }
}

} // namespace
