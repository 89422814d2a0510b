#include "QZDateTestSupport.h"
#include "QZDateTime.h"
#include "QZTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using QZInstrumentation::TextLevel;
using QZTest::civilMs;
using TZ = QZDateTime::TimeZoneOffset;

namespace {

constexpr int64_t kEmpty = QZDateTime::kEmptyTime;

QZDateTime at(int64_t ms, int32_t adjustment = 0) {
    return QZDateTime::fromUnixEpochMS(ms, adjustment);
}

// Parses a copy that ends exactly at its terminator, so that the sanitizer sees any read past it.
QZDateTime parseIso(const char* text) {
    size_t n = std::strlen(text);
    std::unique_ptr<char[]> exact(new char[n + 1]);
    std::memcpy(exact.get(), text, n + 1);
    return QZDateTime(exact.get());
}

} // namespace

using QZDateTimeTextInZone = QZTest::InEveryZone;

TEST_P(QZDateTimeTextInZone, IsoTextGivesTheWallClockAsWrittenAndTheZoneAsAdjustment) {
    struct Case {
        const char* text;
        int64_t time;
        int32_t adjustment;
    } cases[] = {
        {"2021-06-01T10:20:30.456+02:00", civilMs(2021, 6, 1, 10, 20, 30, 456), 7'200'000},
        {"2021-06-01T10:20:30-05:30", civilMs(2021, 6, 1, 10, 20, 30), -19'800'000},
        {"2021-06-01T10:20:30Z", civilMs(2021, 6, 1, 10, 20, 30), 0},
        {"2021-06-01T10:20:30.456Z", civilMs(2021, 6, 1, 10, 20, 30, 456), 0},
        {"2021-06-01T10:20:30.456+00:00", civilMs(2021, 6, 1, 10, 20, 30, 456), 0},
        {"2021-06-01T10:20:30.456+0530", civilMs(2021, 6, 1, 10, 20, 30, 456), 18'000'000}, // minutes need ':'
        {"2021", civilMs(2021, 1, 1), 0},
        {"2021-06", civilMs(2021, 6, 1), 0},
        {"2021-06-01", civilMs(2021, 6, 1), 0},
        {"2021-06-01 10:20:30", civilMs(2021, 6, 1), 0}, // only 'T' separates the time
        {"2021-06-01T10", civilMs(2021, 6, 1, 10), 0},
        {"2021-06-01T10:20", civilMs(2021, 6, 1, 10, 20), 0},
        {"2021-06-01T", civilMs(2021, 6, 1), 0},
        {"2021-06-01T10:20:30.5", civilMs(2021, 6, 1, 10, 20, 30, 5), 0}, // fractions are three digits
        {"2021-13-01", civilMs(2022, 1, 1), 0},
        {"2021-02-30", civilMs(2021, 3, 2), 0},
        {"2021-06-01T25:61:00", civilMs(2021, 6, 2, 2, 1), 0},
        {"0000-01-01T00:00:00.000", civilMs(0, 1, 1), 0},
        {"-050-03-01T12:00:00.000", civilMs(-50, 3, 1, 12), 0},
        {"9999-12-31T23:59:59.999", civilMs(9999, 12, 31, 23, 59, 59, 999), 0},
        // Zone designators cut short or without digits set no offset.
        {"2021-06-01T10:20:30.456+", civilMs(2021, 6, 1, 10, 20, 30, 456), 0},
        {"2021-06-01T10:20:30.456-", civilMs(2021, 6, 1, 10, 20, 30, 456), 0},
        {"2021-06-01T10:20:30.456+1", civilMs(2021, 6, 1, 10, 20, 30, 456), 0},
        {"2021-06-01T10:20:30.456+1x", civilMs(2021, 6, 1, 10, 20, 30, 456), 0},
        {"2021-06-01T10:20:30.456+ab:30", civilMs(2021, 6, 1, 10, 20, 30, 456), 0},
        {"2021-06-01T10:20:30.456+05:", civilMs(2021, 6, 1, 10, 20, 30, 456), 18'000'000},
        {"2021-06-01T10:20:30.456+01:99999999", civilMs(2021, 6, 1, 10, 20, 30, 456), INT32_MAX},
        {"2021-06-01T10:20:30.456-99:99999999", civilMs(2021, 6, 1, 10, 20, 30, 456), INT32_MIN + 1},
        // Numbers beyond 32 bits saturate; the year lies outside the calendar, whose day is then 0.
        {"99999999999999999999", 0, 0},
        {"2021-99999999999999-01", 0, 0},
    };
    for (const Case& c : cases) {
        QZDateTime v = parseIso(c.text);
        EXPECT_EQ(v.time, c.time) << c.text;
        EXPECT_EQ(v.localTZA, c.adjustment) << c.text;
    }
    for (const char* tooShort : {"", "2", "202"}) {
        QZDateTime v = parseIso(tooShort);
        EXPECT_TRUE(v.empty()) << tooShort;
        EXPECT_EQ(v.localTZA, QZDateTime::kUnsetTZA) << tooShort;
    }
    EXPECT_TRUE(QZDateTime(static_cast<const char*>(nullptr)).empty());

    QZDateTime reused = at(5, 5);
    reused.DateTimeParseIso("2020-02-29");
    EXPECT_EQ(reused.time, civilMs(2020, 2, 29));
    EXPECT_EQ(reused.localTZA, 0);
}

TEST_P(QZDateTimeTextInZone, IsoTextRoundTrips) {
    for (int64_t t = civilMs(-110, 1, 1); t < civilMs(10000, 1, 1); t += 86'400'000LL * 997 + 3'723'451) {
        QZDateTime v = at(t);
        QZDateTime local(v.toLocalISOString().c_str());
        ASSERT_EQ(local.time, t) << v.toLocalISOString();
        ASSERT_EQ(local.localTZA, 0);
        ASSERT_EQ(QZDateTime(v.toUtcISOString().c_str()).time, t) << v.toUtcISOString();
    }
}

TEST_P(QZDateTimeTextInZone, ExifText) {
    struct Case {
        const char* text;
        int64_t time; // kEmpty: not a date
    } cases[] = {
        {"2019:12:31 23:59:59", civilMs(2019, 12, 31, 23, 59, 59)},
        {"2019-12-31T23:59:59.5", civilMs(2019, 12, 31, 23, 59, 59, 500)},
        {"2019:12:31 23:59:59.05", civilMs(2019, 12, 31, 23, 59, 59, 50)},
        {"2019:12:31 23:59:59.1234", civilMs(2019, 12, 31, 23, 59, 59, 123)},
        {"2019:12:31 23:59:59,25", civilMs(2019, 12, 31, 23, 59, 59, 250)},
        {"2019:12:31 23:59:59.", civilMs(2019, 12, 31, 23, 59, 59)},
        {"2019:12:31 23:59:59.x", civilMs(2019, 12, 31, 23, 59, 59)},
        {"2019:12:31", civilMs(2019, 12, 31)},
        {"2019:12:31 23", civilMs(2019, 12, 31, 23)},
        {"2019:02:30 10:00:00", civilMs(2019, 3, 2, 10)},
        {"-019:12:31 10:00:00", civilMs(-19, 12, 31, 10)},
        {"2021:03:28 02:30:00", civilMs(2021, 3, 28, 2, 30)}, // skipped by Berlin's clocks, kept as written
        {"2019:13:01 00:00:00", kEmpty},
        {"2019:00:01 00:00:00", kEmpty},
        {"2019:12:32 00:00:00", kEmpty},
        {"2019:12:31 24:00:00", kEmpty},
        {"2019:12:31 23:60:00", kEmpty},
        {"2019:12:31 23:59:60", kEmpty},
        {"2019:-1:31 00:00:00", kEmpty},
        {"0000:00:00 00:00:00", kEmpty},
        {"    :  :     :  :  ", kEmpty},
        {"2019/12/31 23:59:59", kEmpty},
        {"2019:12:3", kEmpty},
        {"", kEmpty},
    };
    for (const Case& c : cases) {
        bool failed = false;
        QZDateTime v = QZDateTime::fromExifDate(c.text, &failed);
        EXPECT_EQ(v.time, c.time) << c.text;
        EXPECT_EQ(failed, c.time == kEmpty) << c.text;
        if (c.time == kEmpty) {
            EXPECT_EQ(v.localTZA, 0) << c.text;
        }
    }
    EXPECT_EQ(QZDateTime::fromExifDate("2019:12:31 23:59:59", nullptr).time, civilMs(2019, 12, 31, 23, 59, 59));
    EXPECT_TRUE(QZDateTime::fromExifDate("bad", nullptr).empty());
}

TEST_P(QZDateTimeTextInZone, FileNameText) {
    struct Case {
        const char* text;
        int64_t time;
    } cases[] = {
        {"20191231_235959", civilMs(2019, 12, 31, 23, 59, 59)},
        {"20191231_235959.jpg", civilMs(2019, 12, 31, 23, 59, 59)},
        {"20191231", civilMs(2019, 12, 31)},
        {"IMG_20191231_235959", kEmpty},
        {"20191331_235959", kEmpty},
        {"20191231_245959", kEmpty},
        {"00000101_000000", kEmpty},
        {"", kEmpty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZDateTime::fromFileNameString(c.text, TZ::ToLocal).time, c.time) << c.text;

    QZDateTime v = at(civilMs(2019, 12, 31, 23, 59, 59));
    EXPECT_EQ(v.toFileNameString(TZ::None), "20191231_235959");
    EXPECT_EQ(QZDateTime::fromFileNameString(v.toFileNameString(TZ::None), TZ::None), v);
}

TEST_P(QZDateTimeTextInZone, LogFormsApplyTheKindFillingTheAdjustment) {
    const int64_t instant = civilMs(2021, 6, 1, 10);
    time_t seconds = instant / 1000;
    struct tm local;
    localtime_r(&seconds, &local);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%02d:%02d:%02d.000", local.tm_hour, local.tm_min, local.tm_sec);

    QZDateTime v = at(instant, QZDateTime::kUnsetTZA);
    EXPECT_EQ(v.toLongTimeString(TZ::ToLocal, false), expected);
    EXPECT_EQ(v.localTZA, local.tm_gmtoff * 1000);
    EXPECT_EQ(at(instant, QZDateTime::kUnsetTZA).toTimeString(TZ::ToLocal), std::string(expected, 8));
    EXPECT_EQ(at(instant, QZDateTime::kUnsetTZA).toTimeString(TZ::None), "10:00:00");
}

INSTANTIATE_TEST_SUITE_P(Zones, QZDateTimeTextInZone, ::testing::ValuesIn(QZTest::kTestZones), QZTest::zoneTestName);

TEST(QZDateTimeText, OutputForms) {
    QZDateTime v = at(civilMs(2019, 12, 31, 23, 59, 59));
    EXPECT_EQ(v.toDebugString(TZ::None), "2019-12-31 23:59:59");
    EXPECT_EQ(v.toExifDate(TZ::None), "2019:12:31 23:59:59");
    EXPECT_EQ(v.toDateString(TZ::None), "2019-12-31");
    EXPECT_EQ(v.toUTCString(), "2019/12/31 23:59:59");
    EXPECT_EQ(v.toLocalISOString(), "2019-12-31T23:59:59.000");
    EXPECT_EQ(v.toLongTimeString(TZ::None, true), "2019/12/31 23:59:59.000");
    EXPECT_EQ(v.toTimeString(TZ::None), "23:59:59");

    QZDateTime iso = at(civilMs(2021, 6, 1, 10, 20, 30, 456));
    EXPECT_EQ(iso.toUtcISOString(), "2021-06-01T10:20:30.456Z");
    EXPECT_EQ(iso.toLocalISOString(), "2021-06-01T10:20:30.456");

    // A neutral value with a known adjustment converts without asking the process's zone.
    QZDateTime berlin = at(civilMs(2021, 6, 1, 12), 7'200'000);
    EXPECT_EQ(berlin.toExifDate(TZ::ToUtc), "2021:06:01 10:00:00");
    EXPECT_EQ(berlin.toDebugString(TZ::ToLocal), "2021-06-01 14:00:00");
    EXPECT_EQ(berlin.toDateString(TZ::ToLocal), "2021-06-01");
    EXPECT_EQ(berlin.toFileNameString(TZ::ToUtc), "20210601_100000");

    QZDateTime empty;
    EXPECT_EQ(empty.toLongTimeString(TZ::None, false), "00:00:00.000");
    EXPECT_EQ(empty.toTimeString(TZ::None), "00:00:00");
}

TEST(QZDateTimeText, FormsBeforeNineteenSeventyAgree) {
    for (int64_t t : {civilMs(1969, 7, 20, 20, 17, 40, 123), civilMs(1600, 2, 29, 1, 2, 3), civilMs(-44, 3, 15, 11),
                      civilMs(-110, 1, 1), int64_t{-1}}) {
        QZDateTime v = at(t);
        std::string debug = v.toDebugString(TZ::None);
        std::string longForm = v.toLongTimeString(TZ::None, true);
        for (char& c : debug)
            if (c == '-' && &c != &debug[0])
                c = '/';
        EXPECT_EQ(longForm.substr(0, longForm.size() - 4), debug) << t;
    }
    EXPECT_EQ(at(-1).toLocalISOString(), "1969-12-31T23:59:59.999");
    EXPECT_EQ(at(civilMs(-44, 3, 15, 11)).toLocalISOString(), "-044-03-15T11:00:00.000");
}

TEST(QZDateTimeText, MovieHeaderSeconds) {
    constexpr uint64_t kMaxSeconds = INT64_MAX / 1000 + QZDateTime::kMoovEpochOffset;
    struct Case {
        uint64_t seconds;
        bool fix;
        int64_t time;
        bool fixed; // the Unix-epoch reading was taken
    } cases[] = {
        {2'082'844'800, true, 0, false},
        {3'786'912'000, true, civilMs(2024, 1, 1), false},
        {1'600'000'000, true, civilMs(2020, 9, 13, 12, 26, 40), true},
        {1'600'000'000, false, (1'600'000'000LL - 2'082'844'800) * 1000, false},
        {0, true, 0, true},
        {0, false, civilMs(1904, 1, 1), false},
        // Beyond 9.2e12 seconds the microsecond product would overflow; the millisecond count still fits.
        {9'300'000'000'000, true, (9'300'000'000'000LL - 2'082'844'800) * 1000, false},
        {kMaxSeconds, true, 9'223'372'036'854'775'000, false},
        {kMaxSeconds + 1, true, kEmpty, false},
        {uint64_t{1} << 63, true, kEmpty, false},
        {UINT64_MAX, true, kEmpty, false},
    };
    for (const Case& c : cases) {
        QZTest::LogCapture log;
        QZDateTime v = QZDateTime::fromMoovEpochSeconds(c.seconds, c.fix);
        EXPECT_EQ(v.time, c.time) << c.seconds;
        if (!v.empty()) {
            EXPECT_EQ(v.localTZA, QZDateTime::kUnsetTZA) << c.seconds;
        }
        std::vector<std::string> expectedLog;
        if (c.fixed)
            expectedLog.push_back("FixedIncorrectMoovEpoch - secondsSinceEpoch: " + std::to_string(c.seconds));
        EXPECT_EQ(log.lines(TextLevel::Warning), expectedLog) << c.seconds;
    }
    EXPECT_EQ(QZDateTime::fromMoovEpochSeconds(1'600'000'000, false).getFullYear(), 1954);
}
