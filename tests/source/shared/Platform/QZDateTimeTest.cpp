#include "QZDateTime.h"
#include "QZDateTestSupport.h"

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <tuple>

using QZTest::civilMs;
using TZ = QZDateTime::TimeZoneOffset;

namespace {

constexpr int64_t kDay = QZDateTime::kMsPerDay;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

QZDateTime at(int64_t ms, int32_t adjustment = 0) {
    return QZDateTime::fromUnixEpochMS(ms, adjustment);
}

// The ECMAScript year search as written, the reference for the closed form.
int64_t timeFromYear(int64_t y) {
    auto floorDiv = [](int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); };
    return (365 * (y - 1970) + floorDiv(y - 1969, 4) - floorDiv(y - 1901, 100) + floorDiv(y - 1601, 400)) * kDay;
}
int64_t searchYear(int64_t lo, int64_t hi, int64_t step, int64_t t) {
    if (step <= 0)
        return lo;
    if (lo > hi)
        return hi + 1;
    for (int64_t y = lo; y <= hi; y += step)
        if (timeFromYear(y) > t)
            return step == 1 ? y - 1 : searchYear(y - step, y, step / 10, t);
    return hi + 1;
}
int64_t referenceYearFromTime(int64_t t) {
    int64_t y = searchYear(1, 3000, 100, t);
    return y > 3000 ? searchYear(-10000, 10000, 100, t) : y;
}

struct ZoneOffsets {
    const char* zone;
    int32_t june2021, january2021, july1960, january1900;
};
// Offsets of the test zones (local minus UTC, ms) at noon of a summer and a winter day and at two older dates.
const ZoneOffsets kOffsets[] = {
    {"UTC", 0, 0, 0, 0},
    {"Europe/Berlin", 7'200'000, 3'600'000, 3'600'000, 3'600'000},
    {"America/New_York", -14'400'000, -18'000'000, -14'400'000, -18'000'000},
    {"Asia/Kolkata", 19'800'000, 19'800'000, 19'800'000, 19'270'000},
    {"Australia/Adelaide", 34'200'000, 37'800'000, 34'200'000, 34'200'000},
};

const ZoneOffsets& offsetsOf(const char* zone) {
    for (const ZoneOffsets& z : kOffsets)
        if (std::string(z.zone) == zone)
            return z;
    throw std::logic_error("no offsets for the zone");
}

} // namespace

TEST(QZDateTime, SentinelsCompareByTimeAlone) {
    QZDateTime empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.localTZA, 0);
    EXPECT_TRUE(empty.valid());
    EXPECT_FALSE(QZDateTime::min().valid());
    EXPECT_FALSE(QZDateTime::max().valid());
    EXPECT_LT(empty, QZDateTime::min());
    EXPECT_LT(QZDateTime::min(), at(-1));
    EXPECT_LT(at(kMax - 1), QZDateTime::max());
    EXPECT_EQ(at(5, 3'600'000), at(5, -7'200'000));
    EXPECT_LE(at(5, 1), at(5, 2));
    EXPECT_GE(at(6), at(5));
    EXPECT_EQ(empty.getFullYear(), -1);
    EXPECT_EQ(empty.getMonth(), -1);
    EXPECT_EQ(empty.getDate(), -1);
    EXPECT_EQ(empty.getHours(), 0);
    EXPECT_EQ(QZDateTime::MsFromTime(empty.time), 0);
    EXPECT_EQ(QZDateTime::DateFromTime(empty.time), 1);
    EXPECT_EQ(sizeof(QZDateTime), 12u);
}

TEST(QZDateTime, ArithmeticKeepsEmptyAndSaturatesAtTheSentinels) {
    QZDateTime empty;
    empty += 1000;
    EXPECT_TRUE(empty.empty());
    empty -= 1000;
    EXPECT_TRUE(empty.empty());

    QZDateTime v = at(1000, 42);
    v += 500;
    EXPECT_EQ(v.time, 1500);
    v -= 2000;
    EXPECT_EQ(v.time, -500);
    EXPECT_EQ(v.localTZA, 42);

    QZDateTime high = QZDateTime::max();
    high += 1;
    EXPECT_EQ(high, QZDateTime::max());
    QZDateTime low = QZDateTime::min();
    low -= kMax;
    EXPECT_EQ(low, QZDateTime::min()) << "moving never produces the empty value";
    low += kMin;
    EXPECT_EQ(low, QZDateTime::min());
}

TEST(QZDateTime, MakeDayCarriesMonthsAndDays) {
    struct Case {
        int64_t year, month, date, expected;
    } cases[] = {
        {2020, 1, 29, 18'321},
        {2021, 1, 29, QZDateTime::MakeDay(2021, 2, 1)},
        {2020, 12, 1, QZDateTime::MakeDay(2021, 0, 1)},
        {2020, -1, 1, QZDateTime::MakeDay(2019, 11, 1)},
        {2020, -13, 1, QZDateTime::MakeDay(2018, 11, 1)},
        {1970, 0, 1, 0},
        {1970, 0, 0, -1},
        {1969, 11, 31, -1},
        {2000, 2, 1, civilMs(2000, 3, 1) / kDay}, // 2000 is a leap year
        {1900, 2, 1, civilMs(1900, 3, 1) / kDay}, // 1900 is not
        {0, 2, 1, civilMs(0, 3, 1) / kDay},       // year 0 is
        {-1, 0, 1, civilMs(-1, 1, 1) / kDay},
        {-110, 5, 15, civilMs(-110, 6, 15) / kDay}, // first year of the exact range
        {9999, 11, 31, civilMs(9999, 12, 31) / kDay},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZDateTime::MakeDay(c.year, c.month, c.date), c.expected)
            << c.year << "-" << c.month << "-" << c.date;

    for (int64_t year = -110; year <= 9999; ++year)
        for (unsigned month = 1; month <= 12; month += 11)
            ASSERT_EQ(QZDateTime::MakeDay(year, month - 1, 1), civilMs(static_cast<int>(year), month, 1) / kDay)
                << year << "-" << month;
}

TEST(QZDateTime, MakeDayOutsideTheCalendarRangeGivesZeroWithoutOverflow) {
    struct Case {
        int64_t year, month, date, expected;
    } cases[] = {
        // The day-by-day search of the calendar finds January of years past its range, and no other month.
        {10000, 0, 1, civilMs(10000, 1, 1) / kDay},
        {10000, 5, 1, 0},
        {-200, 0, 15, civilMs(-200, 1, 15) / kDay},
        {-200, 3, 1, 0},
        // Years beyond 32 bits, and carries that overflow 64 bits.
        {int64_t{1} << 40, 0, 1, 0},
        {kMax, 11, 1, 0},
        {kMin, 0, 1, 0},
        {0, kMin, 1, 0},
        {2147483647, 0, 1, 0},
        {1960, 0, kMin, 0},
        {2020, 0, kMax, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZDateTime::MakeDay(c.year, c.month, c.date), c.expected)
            << c.year << "-" << c.month << "-" << c.date;
}

TEST(QZDateTime, YearFromTimeMatchesTheYearSearchIncludingItsClampedEnds) {
    for (int64_t year = -130; year <= 10'010; ++year) {
        int64_t start = timeFromYear(year);
        ASSERT_EQ(QZDateTime::YearFromTime(start), referenceYearFromTime(start)) << year;
        ASSERT_EQ(QZDateTime::YearFromTime(start - 1), referenceYearFromTime(start - 1)) << year;
    }
    EXPECT_EQ(QZDateTime::YearFromTime(civilMs(2021, 1, 1)), 2021);
    EXPECT_EQ(QZDateTime::YearFromTime(civilMs(2021, 1, 1) - 1), 2020);
    EXPECT_EQ(QZDateTime::YearFromTime(civilMs(-111, 6, 1)), -110);
    EXPECT_EQ(QZDateTime::YearFromTime(civilMs(10000, 6, 1)), 10'001);
    EXPECT_EQ(QZDateTime::YearFromTime(kMax), 10'001);
    EXPECT_EQ(QZDateTime::YearFromTime(kMin + 1), -110);
    EXPECT_EQ(QZDateTime::YearFromTime(kMin), 0);
}

TEST(QZDateTime, CalendarFieldsAgreeWithTheCivilCalendar) {
    using namespace std::chrono;
    int64_t first = civilMs(-110, 1, 1) / kDay, last = civilMs(2500, 12, 31) / kDay;
    for (int64_t day = first; day <= last; ++day) {
        year_month_day ymd{sys_days{days{day}}};
        // Noon, and the last millisecond of the day, lie in the same calendar day.
        for (int64_t t : {day * kDay + kDay / 2, day * kDay + kDay - 1}) {
            ASSERT_EQ(QZDateTime::YearFromTime(t), int(ymd.year())) << t;
            ASSERT_EQ(QZDateTime::MonthFromTime(t), unsigned(ymd.month()) - 1) << t;
            ASSERT_EQ(QZDateTime::DateFromTime(t), unsigned(ymd.day())) << t;
            ASSERT_EQ(QZDateTime::DayWithinYear(t), (sys_days{ymd} - sys_days{ymd.year() / January / 1}).count());
            ASSERT_EQ(QZDateTime::InLeapYear(t), ymd.year().is_leap() ? 1 : 0);
        }
    }
}

TEST(QZDateTime, FieldsOfTheWorkedExamples) {
    QZDateTime beforeEpoch = at(-1);
    EXPECT_EQ(beforeEpoch.getFullYear(), 1969);
    EXPECT_EQ(beforeEpoch.getMonth(), 11);
    EXPECT_EQ(beforeEpoch.getDate(), 31);
    EXPECT_EQ(beforeEpoch.getHours(), 23);
    EXPECT_EQ(beforeEpoch.getMinutes(), 59);
    EXPECT_EQ(beforeEpoch.getSeconds(), 59);
    EXPECT_EQ(QZDateTime::MsFromTime(-1), 999);

    QZDateTime leapDay = at(951'782'400'000);
    EXPECT_EQ(leapDay.getFullYear(), 2000);
    EXPECT_EQ(leapDay.getMonth(), 1);
    EXPECT_EQ(leapDay.getDate(), 29);
    EXPECT_EQ(QZDateTime::DayWithinYear(leapDay.time), 59);
    EXPECT_EQ(at(civilMs(2021, 1, 31)).getMonth(), 0);

    EXPECT_EQ(at(-1500).getEpochValue(), -1);
    EXPECT_EQ(at(1999).getEpochValue(), 1);
}

TEST(QZDateTime, BreakdownMatchesGmtimeForNonNegativeAndTheCalendarForNegativeValues) {
    for (int64_t t = 0; t < civilMs(2600, 1, 1); t += 13 * kDay + 3'723'456) {
        time_t seconds = t / 1000;
        struct tm expected;
        ASSERT_NE(gmtime_r(&seconds, &expected), nullptr);
        struct tm got = at(t).toStructTM(TZ::None);
        ASSERT_EQ(std::make_tuple(got.tm_year, got.tm_mon, got.tm_mday, got.tm_hour, got.tm_min, got.tm_sec,
                                  got.tm_wday, got.tm_yday),
                  std::make_tuple(expected.tm_year, expected.tm_mon, expected.tm_mday, expected.tm_hour,
                                  expected.tm_min, expected.tm_sec, expected.tm_wday, expected.tm_yday))
            << t;
    }
    // Past the years std::chrono holds, and at the largest value.
    for (int64_t t : {civilMs(32767, 3, 1, 5), int64_t{1'000'000'000'000'000}, int64_t{2'000'000'000'007'000}, kMax}) {
        time_t seconds = t / 1000;
        struct tm expected;
        ASSERT_NE(gmtime_r(&seconds, &expected), nullptr);
        struct tm got = at(t).toStructTM(TZ::None);
        EXPECT_EQ(std::make_tuple(got.tm_year, got.tm_mon, got.tm_mday, got.tm_hour),
                  std::make_tuple(expected.tm_year, expected.tm_mon, expected.tm_mday, expected.tm_hour));
    }
    struct tm old = at(civilMs(-44, 3, 15, 11, 30, 5)).toStructTM(TZ::None);
    EXPECT_EQ(std::make_tuple(old.tm_year + 1900, old.tm_mon, old.tm_mday, old.tm_hour, old.tm_min, old.tm_sec,
                              old.tm_wday, old.tm_yday),
              std::make_tuple(-44, 2, 15, 11, 30, 5, 0, 0));
    struct tm empty = QZDateTime().toStructTM(TZ::None);
    EXPECT_EQ(std::make_tuple(empty.tm_year, empty.tm_mon, empty.tm_mday, empty.tm_hour),
              std::make_tuple(-1900, 0, 1, 0));
}

TEST(QZDateTime, ExtremeValuesBreakDownAndMoveWithoutOverflow) {
    // The calendar clamps years; the day of month of far-off values is clamped into 32 bits.
    struct tm low = QZDateTime::min().toStructTM(TZ::None);
    EXPECT_EQ(low.tm_year, -110 - 1900);
    EXPECT_EQ(low.tm_mon, 0);
    EXPECT_EQ(low.tm_mday, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(QZDateTime::min().getDate(), std::numeric_limits<int32_t>::min());

    QZDateTime high = QZDateTime::max();
    high.localTZA = 3'600'000;
    EXPECT_EQ(high.offsetDateTime(TZ::ToLocal).time, kMax);
    EXPECT_EQ(high.LocalTime(), kMax);
    QZDateTime lowest = QZDateTime::min();
    lowest.localTZA = 3'600'000;
    EXPECT_EQ(lowest.offsetDateTime(TZ::ToUtc).time, kMin + 1);
    EXPECT_EQ(lowest.toStructTM(TZ::ToUtc).tm_year, -110 - 1900);

    QZDateTime v = QZDateTime::min();
    v.setHours(0);
    EXPECT_EQ(v, QZDateTime::min());
    v = QZDateTime::max();
    v.setMilliseconds(kMax);
    EXPECT_EQ(v, QZDateTime::max());

    // An empty value stays empty whatever its adjustment.
    QZDateTime empty = at(kMin);
    empty.localTZA = -3'600'000;
    EXPECT_TRUE(empty.offsetDateTime(TZ::ToLocal).empty());
    EXPECT_TRUE(empty.offsetDateTime(TZ::ToUtc).empty());
    EXPECT_EQ(empty.LocalTime(), kMin);
}

TEST(QZDateTime, SettersReplaceOnePartAndCarry) {
    const int64_t base = civilMs(1969, 12, 31, 23, 10, 20, 500);
    struct Case {
        void (QZDateTime::*set)(int64_t);
        int64_t value, expected;
    } cases[] = {
        {&QZDateTime::setMinutes, 30, civilMs(1969, 12, 31, 23, 30, 20, 500)},
        {&QZDateTime::setMilliseconds, 250, civilMs(1969, 12, 31, 23, 10, 20, 250)},
        {&QZDateTime::setHours, 5, civilMs(1969, 12, 31, 5, 10, 20, 500)},
        {&QZDateTime::setSeconds, 0, civilMs(1969, 12, 31, 23, 10, 0, 500)},
        {&QZDateTime::setHours, 25, civilMs(1970, 1, 1, 1, 10, 20, 500)},
        {&QZDateTime::setMinutes, -1, civilMs(1969, 12, 31, 22, 59, 20, 500)},
        {&QZDateTime::setMilliseconds, 1500, civilMs(1969, 12, 31, 23, 10, 21, 500)},
        {&QZDateTime::setSeconds, 3600, civilMs(1970, 1, 1, 0, 10, 0, 500)},
    };
    for (const Case& c : cases) {
        QZDateTime v = at(base, 77);
        (v.*c.set)(c.value);
        EXPECT_EQ(v.time, c.expected) << c.value;
        EXPECT_EQ(v.localTZA, 77);
    }
    QZDateTime empty;
    empty.setHours(3);
    EXPECT_TRUE(empty.empty());
}

TEST(QZDateTime, SmallCalendarHelpers) {
    struct MonthCase {
        int32_t year, month, length;
    } months[] = {{2024, 1, 29}, {2023, 1, 28}, {1900, 1, 28},  {2000, 1, 29},  {-4, 1, 29},
                  {2023, 0, 31}, {2023, 3, 30}, {2023, 11, 31}, {2023, 12, -1}, {2023, -1, -1}};
    for (const MonthCase& c : months)
        EXPECT_EQ(QZDateTime::getMonthLength(c.year, c.month), c.length) << c.year << "/" << c.month;
    EXPECT_EQ(QZDateTime::DaysInYear(2000), 366);
    EXPECT_EQ(QZDateTime::DaysInYear(2100), 365);
    EXPECT_EQ(QZDateTime::DaysInYear(-400), 366);
    EXPECT_EQ(QZDateTime::getDecadeFromYear(1999), 1990);
    EXPECT_EQ(QZDateTime::getDecadeFromYear(-1), -1);
    EXPECT_EQ(QZDateTime::getDecadeFromYear(-15), -10);
    EXPECT_EQ(QZDateTime::MakeTime(1, 2, 3, 4), 3'723'004);
    EXPECT_EQ(QZDateTime::MakeDate(2, 5), 2 * kDay + 5);
    EXPECT_EQ(QZDateTime::MakeDate(kMax, 0), kMax);

    struct tm valid {};
    valid.tm_mday = 31;
    valid.tm_mon = 11;
    valid.tm_hour = 23;
    valid.tm_min = 59;
    valid.tm_sec = 59;
    EXPECT_TRUE(QZDateTime::isValidTM(valid));
    for (int tm::*field : {&tm::tm_mon, &tm::tm_hour, &tm::tm_min, &tm::tm_sec}) {
        struct tm bad = valid;
        bad.*field = -1;
        EXPECT_FALSE(QZDateTime::isValidTM(bad));
    }
    struct tm badDay = valid;
    badDay.tm_mday = 0;
    EXPECT_FALSE(QZDateTime::isValidTM(badDay));
    badDay.tm_mday = 32;
    EXPECT_FALSE(QZDateTime::isValidTM(badDay));
}

TEST(QZDateTime, SetLocalTZASaturatesAndNeverMeansUnset) {
    QZDateTime v = at(0, 5);
    v.setLocalTZA(1, 5, 30);
    EXPECT_EQ(v.localTZA, 19'800'000);
    v.setLocalTZA(-1, 5, 30);
    EXPECT_EQ(v.localTZA, -19'800'000);
    v.setLocalTZA(1, 1000, 0);
    EXPECT_EQ(v.localTZA, std::numeric_limits<int32_t>::max());
    v.setLocalTZA(-1, 1000, 0);
    EXPECT_EQ(v.localTZA, QZDateTime::kUnsetTZA + 1);
    EXPECT_EQ(v.time, 0);
}

TEST(QZDateTime, ClockConstructionTruncatesTowardZero) {
    using namespace std::chrono;
    EXPECT_EQ(QZDateTime(system_clock::time_point(microseconds(1999))).time, 1);
    EXPECT_EQ(QZDateTime(system_clock::time_point(microseconds(-1500))).time, -1);
    QZDateTime fromClock(system_clock::time_point(microseconds(1'600'000'000'123'456)));
    EXPECT_EQ(fromClock.time, 1'600'000'000'123);
    EXPECT_EQ(fromClock.localTZA, QZDateTime::kUnsetTZA);
}

// ---- Behaviour that must be the same, or follow the zone, in every test zone ----

using QZDateTimeInZone = QZTest::InEveryZone;

TEST_P(QZDateTimeInZone, FieldsGiveTheSameNeutralValueInEveryZone) {
    struct Case {
        uint32_t year, month, day, hour, minute, second, ms;
        int64_t expected;
    } cases[] = {
        {2021, 5, 1, 10, 20, 30, 456, civilMs(2021, 6, 1, 10, 20, 30, 456)},
        {2024, 1, 29, 0, 0, 0, 0, civilMs(2024, 2, 29)},
        {2021, 3, 31, 12, 0, 0, 0, civilMs(2021, 5, 1, 12)}, // 31 April is 1 May
        {2021, 11, 31, 23, 59, 60, 0, civilMs(2022, 1, 1)},
        {1960, 6, 1, 12, 0, 0, 0, civilMs(1960, 7, 1, 12)},
        {1969, 11, 31, 23, 59, 59, 999, -1},
        {1600, 1, 29, 6, 0, 0, 0, civilMs(1600, 2, 29, 6)},
        {static_cast<uint32_t>(-50), 6, 15, 8, 0, 0, 0, civilMs(-50, 7, 15, 8)},
        {9999, 11, 31, 23, 59, 59, 999, civilMs(9999, 12, 31, 23, 59, 59, 999)},
        // Wall clocks that Berlin and New York skip when daylight saving starts keep their fields.
        {2021, 2, 28, 2, 30, 0, 0, civilMs(2021, 3, 28, 2, 30)},
        {2021, 2, 14, 2, 30, 0, 0, civilMs(2021, 3, 14, 2, 30)},
        // The hour repeated when it ends.
        {2021, 9, 31, 2, 30, 0, 0, civilMs(2021, 10, 31, 2, 30)},
        {2021, 10, 7, 1, 30, 0, 0, civilMs(2021, 11, 7, 1, 30)},
    };
    for (const Case& c : cases) {
        QZDateTime v(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms);
        EXPECT_EQ(v.time, c.expected) << static_cast<int32_t>(c.year) << "-" << c.month + 1 << "-" << c.day;
        EXPECT_NE(v.localTZA, QZDateTime::kUnsetTZA);
    }
}

TEST_P(QZDateTimeInZone, NeutralValuesCarryTheZonesAdjustment) {
    const ZoneOffsets& z = offsetsOf(GetParam());
    EXPECT_EQ(QZDateTime(2021, 5, 1, 12, 0, 0, 0).localTZA, z.june2021);
    EXPECT_EQ(QZDateTime(2021, 0, 15, 12, 0, 0, 0).localTZA, z.january2021);
    EXPECT_EQ(QZDateTime(1960, 6, 1, 12, 0, 0, 0).localTZA, z.july1960);
    EXPECT_EQ(QZDateTime(1900, 0, 1, 12, 0, 0, 0).localTZA, z.january1900);
}

TEST_P(QZDateTimeInZone, LocalTZAIsTheZonesFullOffset) {
    const ZoneOffsets& z = offsetsOf(GetParam());
    EXPECT_EQ(QZDateTime::LocalTZA(civilMs(2021, 6, 1, 12) / 1000), z.june2021);
    EXPECT_EQ(QZDateTime::LocalTZA(civilMs(2021, 1, 15, 12) / 1000), z.january2021);
    EXPECT_EQ(QZDateTime::LocalTZA(civilMs(1960, 7, 1, 12) / 1000), z.july1960);
    EXPECT_EQ(QZDateTime::LocalTZA(civilMs(1900, 1, 1, 12) / 1000), z.january1900);
}

TEST_P(QZDateTimeInZone, StructTMKindsMoveByTheAdjustment) {
    const ZoneOffsets& z = offsetsOf(GetParam());
    struct Case {
        int year, month, day, hour;
        int32_t offset;
    } cases[] = {{2021, 6, 1, 12, z.june2021}, {2021, 1, 15, 12, z.january2021}, {1960, 7, 1, 12, z.july1960}};
    for (const Case& c : cases) {
        int64_t fields = civilMs(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day), c.hour);
        for (TZ kind : {TZ::None, TZ::ToUtc, TZ::ToLocal}) {
            struct tm tm {};
            tm.tm_year = c.year - 1900;
            tm.tm_mon = c.month - 1;
            tm.tm_mday = c.day;
            tm.tm_hour = c.hour;
            tm.tm_isdst = -1;
            QZDateTime v = QZDateTime::fromStructTM(kind, &tm, 7);
            int64_t expected = kind == TZ::None ? fields : kind == TZ::ToUtc ? fields - c.offset : fields + c.offset;
            EXPECT_EQ(v.time, expected + 7) << c.year << " kind " << int(kind);
            if (kind != TZ::ToUtc || c.year < 1970) {
                EXPECT_EQ(v.localTZA, c.offset) << c.year << " kind " << int(kind);
            }
        }
    }
    EXPECT_TRUE(QZDateTime::fromStructTM(TZ::None, nullptr, 0).empty());
    EXPECT_TRUE(QZDateTime::fromStructTMLocaltime(nullptr, 0).empty());
}

TEST_P(QZDateTimeInZone, FromTimeTAndTheNowClocks) {
    const ZoneOffsets& z = offsetsOf(GetParam());
    int64_t june = civilMs(2021, 6, 1, 12) / 1000;
    QZDateTime plain = QZDateTime::fromTimeT(TZ::None, june, 250);
    EXPECT_EQ(plain.time, june * 1000 + 250);
    EXPECT_EQ(plain.localTZA, QZDateTime::kUnsetTZA);
    QZDateTime local = QZDateTime::fromTimeT(TZ::ToLocal, june, 250);
    EXPECT_EQ(local.time, june * 1000 + 250 + z.june2021);
    EXPECT_EQ(local.localTZA, z.june2021);
    QZDateTime utc = QZDateTime::fromTimeT(TZ::ToUtc, june, 250);
    EXPECT_EQ(utc.time, june * 1000 + 250 - z.june2021);

    QZDateTime now = QZDateTime::localNow();
    EXPECT_EQ(now.localTZA, QZDateTime::LocalTZA((now.time - now.localTZA) / 1000));
    EXPECT_EQ(QZDateTime::utcNow().localTZA, QZDateTime::kUnsetTZA);
}

TEST_P(QZDateTimeInZone, UnsetAdjustmentIsFilledWhenAConversionNeedsIt) {
    const ZoneOffsets& z = offsetsOf(GetParam());
    const int64_t instant = civilMs(2021, 6, 1, 12);
    QZDateTime v = QZDateTime::fromUnixEpochMS(instant, QZDateTime::kUnsetTZA);
    (void)v.toStructTM(TZ::None);
    EXPECT_EQ(v.localTZA, QZDateTime::kUnsetTZA) << "reading the stored value needs no adjustment";
    struct tm local = v.toStructTM(TZ::ToLocal);
    EXPECT_EQ(v.localTZA, z.june2021);
    time_t seconds = instant / 1000;
    struct tm expected;
    localtime_r(&seconds, &expected);
    EXPECT_EQ(std::make_tuple(local.tm_mday, local.tm_hour, local.tm_min),
              std::make_tuple(expected.tm_mday, expected.tm_hour, expected.tm_min));

    const QZDateTime constant = QZDateTime::fromUnixEpochMS(instant, QZDateTime::kUnsetTZA);
    EXPECT_EQ(constant.LocalTime(), instant + z.june2021);
    EXPECT_EQ(constant.localTZA, z.june2021);
    QZDateTime moved = QZDateTime::fromUnixEpochMS(instant, QZDateTime::kUnsetTZA).offsetDateTime(TZ::ToUtc);
    EXPECT_EQ(moved.time, instant - z.june2021);
    EXPECT_EQ(moved.localTZA, 0);
    EXPECT_EQ(QZDateTime::fromUnixEpochMS(instant, 99).getNeutralTime().localTZA, 0);
}

TEST_P(QZDateTimeInZone, NearestMomentsAndDecadeDates) {
    struct Case {
        bool end;
        uint32_t year;
        int32_t month, day, hour, minute, second, ms;
        int64_t expected;
    } cases[] = {
        {true, 2024, 1, -1, -1, -1, -1, -1, civilMs(2024, 2, 29, 23, 59, 59, 999)},
        {false, 2024, 1, -1, -1, -1, -1, -1, civilMs(2024, 2, 1)},
        {true, 2023, -1, -1, -1, -1, -1, -1, civilMs(2023, 12, 31, 23, 59, 59, 999)},
        {false, 2023, -1, -1, -1, -1, -1, -1, civilMs(2023, 1, 1)},
        {true, 2023, 3, 10, 14, -1, -1, -1, civilMs(2023, 4, 10, 14, 59, 59, 999)},
        {false, 2023, 3, 10, 14, 5, 6, 7, civilMs(2023, 4, 10, 14, 5, 6, 7)},
        {true, 1900, 1, -1, -1, -1, -1, -1, civilMs(1900, 2, 28, 23, 59, 59, 999)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZDateTime::fromNearest(c.end, c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms).time,
                  c.expected)
            << c.year << "-" << c.month << " end " << c.end;

    EXPECT_EQ(at(1995).fixDecadeDate(false).time, civilMs(1995, 1, 1));
    EXPECT_EQ(at(1995).fixDecadeDate(true).time, civilMs(1995, 12, 31, 23, 59, 59, 999));
    EXPECT_EQ(at(1).fixDecadeDate(false).time, civilMs(1, 1, 1));
    EXPECT_EQ(at(0, 5).fixDecadeDate(true), at(0));
    EXPECT_EQ(at(0, 5).fixDecadeDate(true).localTZA, 5);
    EXPECT_EQ(at(2200).fixDecadeDate(false).time, 2200);
}

INSTANTIATE_TEST_SUITE_P(Zones, QZDateTimeInZone, ::testing::ValuesIn(QZTest::kTestZones), QZTest::zoneTestName);

TEST(QZDateTime, LocalTZAFollowsDaylightSavingShiftsOtherThanAnHour) {
    QZTest::ScopedTimeZone zone("Australia/Lord_Howe"); // +10:30, +11:00 in summer
    EXPECT_EQ(QZDateTime::LocalTZA(civilMs(2021, 1, 15, 12) / 1000), 39'600'000);
    EXPECT_EQ(QZDateTime::LocalTZA(civilMs(2021, 6, 15, 12) / 1000), 37'800'000);
}
