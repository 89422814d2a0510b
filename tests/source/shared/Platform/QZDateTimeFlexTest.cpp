#include "QZDateTimeFlex.h"
#include "QZDateTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using QZTest::civilMs;

namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kLastMs = QZDateTime::kMsPerDay - 1;

// A fuzzy value from its four parts, set in the order the storage text applies them.
QZDateTimeFlex partial(int32_t decade, int32_t year, int32_t month, int32_t day) {
    QZDateTimeFlex f;
    f.setDecade(decade);
    f.setYear(year);
    f.setMonth(month);
    f.setDay(day);
    return f;
}

QZDateTimeFlex full(int64_t ms, int32_t adjustment = 0) {
    return QZDateTimeFlex(QZDateTime::fromUnixEpochMS(ms, adjustment));
}

// Fuzzy with the parts of the full value at `ms`.
QZDateTimeFlex dayOf(int64_t ms) {
    QZDateTimeFlex f = full(ms);
    f.setConfidence(DateConfidenceType::Day);
    return f;
}

const int64_t kJuly4th1976Noon = civilMs(1976, 7, 4, 12);

} // namespace

TEST(QZDateTimeFlex, DefaultIsFuzzyAndAllUnknown) {
    QZDateTimeFlex f;
    EXPECT_TRUE(f.isFuzzyDate());
    EXPECT_TRUE(f.isAllFuzzy());
    EXPECT_EQ(f.toStorageFormat(), "-1,-1,-1,-1");
    EXPECT_EQ(f.getDecade(), -1);
    EXPECT_EQ(f.getYear(), -1);
    EXPECT_EQ(f.getMonth(), -1);
    EXPECT_TRUE(f.getDateTime().empty());
    EXPECT_EQ(f.getDateTime().localTZA, 0);
}

TEST(QZDateTimeFlex, FromDateTime) {
    struct Case {
        const char* name;
        int64_t ms;
        bool fuzzy;
        int32_t decade, year, month;
        const char* storage;
        const char* partsAsDay; // storage text once the confidence is lowered to Day
    } cases[] = {
        {"empty", QZDateTime::kEmptyTime, true, -1, -1, -1, "-1,-1,-1,-1", "-1,-1,-1,-1"},
        {"1976", kJuly4th1976Noon, false, 1970, 1976, 6, "RealDateTime", "1970,1976,6,4"},
        {"last ms of 1999", civilMs(1999, 12, 31, 23, 59, 59, 999), false, 1990, 1999, 11, "RealDateTime",
         "1990,1999,11,31"},
        {"before 1970", civilMs(1905, 3, 9, 8), false, 1900, 1905, 2, "RealDateTime", "1900,1905,2,9"},
        {"epoch", 0, false, 1970, 1970, 0, "RealDateTime", "1970,1970,0,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QZDateTimeFlex& f : {QZDateTimeFlex(c.ms), full(c.ms)}) {
            EXPECT_EQ(f.isFuzzyDate(), c.fuzzy);
            EXPECT_EQ(f.getDecade(), c.decade);
            EXPECT_EQ(f.getYear(), c.year);
            EXPECT_EQ(f.getMonth(), c.month);
            EXPECT_EQ(f.toStorageFormat(), c.storage);
            EXPECT_EQ(f.getDateTime().time, c.ms);
            QZDateTimeFlex lowered = f;
            lowered.setConfidence(DateConfidenceType::Day);
            EXPECT_EQ(lowered.toStorageFormat(), c.partsAsDay);
        }
    }
}

// Parts come from the stored value's own fields, whatever the local zone.
class QZDateTimeFlexZones : public QZTest::InEveryZone {};
TEST_P(QZDateTimeFlexZones, PartsIgnoreTheLocalZone) {
    QZDateTimeFlex f = full(civilMs(1999, 12, 31, 23, 30), 5 * 3'600'000);
    EXPECT_EQ(f.getDateTime().localTZA, 5 * 3'600'000);
    f.setConfidence(DateConfidenceType::Day);
    EXPECT_EQ(f.toStorageFormat(), "1990,1999,11,31");
}
INSTANTIATE_TEST_SUITE_P(Zones, QZDateTimeFlexZones, ::testing::ValuesIn(QZTest::kTestZones), QZTest::zoneTestName);

TEST(QZDateTimeFlex, Assignment) {
    QZDateTimeFlex f = dayOf(kJuly4th1976Noon);
    f.setYear(1980);
    // Its own date-time leaves it as it is; an equal date-time from elsewhere makes it full again.
    f = f.getDateTime();
    EXPECT_EQ(f.toStorageFormat(), "1980,1980,6,4");
    f = QZDateTime::fromUnixEpochMS(kJuly4th1976Noon, 0);
    EXPECT_EQ(f.toStorageFormat(), "RealDateTime");
    EXPECT_EQ(f.getYear(), 1976);
    f = QZDateTime();
    EXPECT_TRUE(f.isFuzzyDate());
    EXPECT_TRUE(f.isAllFuzzy());

    // A copy takes the date-time and the parts as they are.
    QZDateTimeFlex source = dayOf(kJuly4th1976Noon);
    source.setMonth(-1);
    QZDateTimeFlex copy = full(0);
    copy = source;
    EXPECT_EQ(copy.toStorageFormat(), "1970,1976,-1,-1");
    EXPECT_EQ(copy.getDateTime().time, kJuly4th1976Noon);
}

TEST(QZDateTimeFlex, SettersKeepTheCoarseToFineRule) {
    struct Case {
        const char* name;
        QZDateTimeFlex start;
        std::function<void(QZDateTimeFlex&)> apply;
        const char* storage;
    } cases[] = {
        {"year sets its decade", QZDateTimeFlex(), [](auto& f) { f.setYear(1987); }, "1980,1987,-1,-1"},
        {"year 0 is decade 0", QZDateTimeFlex(), [](auto& f) { f.setYear(0); }, "0,0,-1,-1"},
        {"unknown year keeps the decade", partial(1980, 1987, 4, 9), [](auto& f) { f.setYear(-1); }, "1980,-1,-1,-1"},
        {"other negative year changes nothing else", partial(1990, 1995, 3, 7), [](auto& f) { f.setYear(-5); },
         "1990,-5,3,7"},
        {"unknown month clears the day", partial(1990, 1995, 3, 7), [](auto& f) { f.setMonth(-1); }, "1990,1995,-1,-1"},
        {"unknown decade clears everything", partial(1990, 1995, 3, 7), [](auto& f) { f.setDecade(-1); },
         "-1,-1,-1,-1"},
        {"decade is stored as given", partial(1990, 1995, 3, 7), [](auto& f) { f.setDecade(2000); }, "2000,1995,3,7"},
        {"out-of-range parts are stored", QZDateTimeFlex(),
         [](auto& f) {
             f.setMonth(14);
             f.setDay(40);
         },
         "-1,-1,14,40"},
        {"a part setter makes a full value fuzzy", full(kJuly4th1976Noon), [](auto& f) { f.setDay(5); },
         "1970,1976,6,5"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply(c.start);
        EXPECT_TRUE(c.start.isFuzzyDate());
        EXPECT_EQ(c.start.toStorageFormat(), c.storage);
    }
}

TEST(QZDateTimeFlex, SetConfidenceOnlyClearsParts) {
    const int64_t ms = civilMs(1995, 3, 12, 10);
    struct Case {
        DateConfidenceType confidence;
        const char* storage;
        int32_t year; // getYear afterwards
    } cases[] = {
        {DateConfidenceType::None, "-1,-1,-1,-1", -1},
        {DateConfidenceType::Decade, "1990,-1,-1,-1", -1},
        {DateConfidenceType::Year, "1990,1995,-1,-1", 1995},
        {DateConfidenceType::Month, "1990,1995,2,-1", 1995},
        {DateConfidenceType::Day, "1990,1995,2,12", 1995},
        {DateConfidenceType::Full, "RealDateTime", 1995},
        {static_cast<DateConfidenceType>(9), "RealDateTime", 1995},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.confidence));
        QZDateTimeFlex f = full(ms);
        f.setConfidence(c.confidence);
        EXPECT_EQ(f.toStorageFormat(), c.storage);
        EXPECT_EQ(f.getYear(), c.year);
        EXPECT_EQ(f.getDateTime().time, ms);
    }

    // Full after a coarser confidence trusts the date-time again; the cleared parts stay cleared.
    QZDateTimeFlex f = full(ms);
    f.setConfidence(DateConfidenceType::Year);
    f.setConfidence(DateConfidenceType::Full);
    EXPECT_FALSE(f.isFuzzyDate());
    EXPECT_EQ(f.getMonth(), 2);
    f.setConfidence(DateConfidenceType::Day);
    EXPECT_EQ(f.toStorageFormat(), "1990,1995,-1,-1");

    // Full on an all-unknown value: not fuzzy, still nothing known.
    QZDateTimeFlex none;
    none.setConfidence(DateConfidenceType::Full);
    EXPECT_FALSE(none.isFuzzyDate());
    EXPECT_TRUE(none.isAllFuzzy());
    EXPECT_EQ(none.getDecade(), -1);
    EXPECT_TRUE(none.buildRealDateTime(true).empty());
}

TEST(QZDateTimeFlex, BuildRealDateTimeBounds) {
    struct Case {
        const char* name;
        QZDateTimeFlex value;
        int64_t start, end;
    } cases[] = {
        {"decade", partial(1990, -1, -1, -1), civilMs(1990, 1, 1), civilMs(1999, 12, 31) + kLastMs},
        {"year", partial(1990, 1995, -1, -1), civilMs(1995, 1, 1), civilMs(1995, 12, 31) + kLastMs},
        {"leap February", partial(2000, 2004, 1, -1), civilMs(2004, 2, 1), civilMs(2004, 2, 29) + kLastMs},
        {"February 1900", partial(1900, 1900, 1, -1), civilMs(1900, 2, 1), civilMs(1900, 2, 28) + kLastMs},
        {"February 2000", partial(2000, 2000, 1, -1), civilMs(2000, 2, 1), civilMs(2000, 2, 29) + kLastMs},
        {"February 2100", partial(2100, 2100, 1, -1), civilMs(2100, 2, 1), civilMs(2100, 2, 28) + kLastMs},
        {"April", partial(2020, 2021, 3, -1), civilMs(2021, 4, 1), civilMs(2021, 4, 30) + kLastMs},
        {"day", partial(1970, 1976, 6, 4), civilMs(1976, 7, 4), civilMs(1976, 7, 4) + kLastMs},
        {"nothing known is year 0", QZDateTimeFlex(), civilMs(0, 1, 1), civilMs(0, 12, 31) + kLastMs},
        {"month without year", partial(-1, -1, 5, -1), civilMs(0, 6, 1), civilMs(0, 6, 30) + kLastMs},
        {"month of a decade", partial(1990, -1, 5, -1), civilMs(1990, 6, 1), civilMs(1999, 6, 30) + kLastMs},
        {"day without month", partial(1990, 1995, -1, 15), civilMs(1995, 1, 15), civilMs(1995, 12, 15) + kLastMs},
        {"negative year", partial(-1, -5, -1, -1), civilMs(-5, 1, 1), civilMs(-5, 12, 31) + kLastMs},
        // Out-of-range parts carry into the neighbouring units; the end never precedes the start.
        {"month 12", partial(1990, 1995, 12, -1), civilMs(1996, 1, 1), civilMs(1996, 1, 31) + kLastMs},
        {"month 13 in a leap year", partial(1990, 1995, 13, -1), civilMs(1996, 2, 1), civilMs(1996, 2, 29) + kLastMs},
        {"month -3", partial(1990, 1995, -3, -1), civilMs(1994, 10, 1), civilMs(1994, 10, 31) + kLastMs},
        {"day 0", partial(1990, 1995, 2, 0), civilMs(1995, 2, 28), civilMs(1995, 2, 28) + kLastMs},
        {"day 32", partial(1990, 1995, 0, 32), civilMs(1995, 2, 1), civilMs(1995, 2, 1) + kLastMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QZDateTime start = c.value.buildRealDateTime(false);
        QZDateTime end = c.value.buildRealDateTime(true);
        EXPECT_EQ(start.time, c.start);
        EXPECT_EQ(end.time, c.end);
        EXPECT_EQ(start.localTZA, 0);
        EXPECT_EQ(end.localTZA, 0);
    }

    // A full value gives its date-time unchanged, adjustment included.
    QZDateTimeFlex f = full(kJuly4th1976Noon, -18'000'000);
    for (bool end : {false, true}) {
        EXPECT_EQ(f.buildRealDateTime(end).time, kJuly4th1976Noon);
        EXPECT_EQ(f.buildRealDateTime(end).localTZA, -18'000'000);
    }
}

// Stored parts from other devices may hold any 32-bit value: the bounds are computed without overflow and
// saturate at min() and max() (the sanitizer build traps any overflow).
TEST(QZDateTimeFlex, BuildRealDateTimeOnExtremeParts) {
    const QZDateTime kMin = QZDateTime::min();
    const QZDateTime kMax = QZDateTime::max();
    struct Case {
        const char* name;
        QZDateTimeFlex value;
    } cases[] = {
        {"largest decade", partial(kIntMax, -1, -1, -1)},
        {"largest year", partial(kIntMax, kIntMax, -1, -1)},
        {"largest month", partial(1990, 1995, kIntMax, -1)},
        {"smallest month", partial(1990, 1995, kIntMin, -1)},
        {"largest day", partial(1990, 1995, 0, kIntMax)},
        {"smallest day", partial(1990, 1995, 0, kIntMin)},
        {"smallest decade", partial(kIntMin, -1, -1, -1)},
        {"smallest year", partial(-1, kIntMin, -1, -1)},
        {"everything largest", partial(kIntMax, kIntMax, kIntMax, kIntMax)},
        {"everything smallest", partial(kIntMin, kIntMin, kIntMin, kIntMin)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool end : {false, true}) {
            QZDateTime t = c.value.buildRealDateTime(end);
            EXPECT_FALSE(t.empty());
            EXPECT_GE(t, kMin);
            EXPECT_LE(t, kMax);
        }
    }
    EXPECT_EQ(partial(1990, 1995, 0, kIntMax).buildRealDateTime(false).time,
              civilMs(1995, 1, 1) + (int64_t{kIntMax} - 1) * QZDateTime::kMsPerDay);
}

TEST(QZDateTimeFlex, Comparisons) {
    struct Case {
        const char* name;
        QZDateTimeFlex a, b;
        bool equal, less, greater;
    } cases[] = {
        {"decade against a year inside it", partial(1990, -1, -1, -1), partial(1990, 1995, -1, -1), false, true, true},
        {"year against its decade", partial(1990, 1995, -1, -1), partial(1990, -1, -1, -1), false, false, false},
        {"same parts, different date-times", dayOf(kJuly4th1976Noon), partial(1970, 1976, 6, 4), true, false, false},
        {"fuzzy day against the full midnight", dayOf(kJuly4th1976Noon), full(civilMs(1976, 7, 4)), false, false, true},
        {"full inside a fuzzy year", full(civilMs(1995, 6, 15, 12)), partial(1990, 1995, -1, -1), false, false, false},
        {"full values by time", full(1000), full(2000), false, true, false},
        {"full values ignore the adjustment", full(1000, 3'600'000), full(1000, -7'200'000), true, false, false},
        {"empty date-time against the default", dayOf(QZDateTime::kEmptyTime), QZDateTimeFlex(), true, false, false},
        {"all unknown against year 1", QZDateTimeFlex(), partial(0, 1, -1, -1), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.a > c.b, c.greater);
    }
}

TEST(QZDateTimeFlex, StorageTextRoundTrips) {
    const char* texts[] = {
        "-1,-1,-1,-1",
        "1990,-1,-1,-1",
        "1990,1995,2,-1",
        "1970,1976,6,4",
        "0,0,0,0",
        "1990,-1,5,-1",
        "-1,-1,-1,31",
        "1990,-7,-2,-3",
        "2147483640,2147483647,2147483647,2147483647",
        "-1,-2147483648,-2147483648,-2147483648",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        QZDateTimeFlex f;
        f.fromStorageFormat(text);
        EXPECT_TRUE(f.isFuzzyDate());
        EXPECT_EQ(f.toStorageFormat(), text);
        QZDateTimeFlex again;
        again.fromStorageFormat(f.toStorageFormat());
        EXPECT_EQ(again, f);
    }

    // The holder sets the full date-time first and overlays the stored text.
    for (const QZDateTimeFlex& stored : {full(kJuly4th1976Noon), partial(1970, 1976, 6, -1)}) {
        SCOPED_TRACE(stored.toStorageFormat());
        QZDateTimeFlex read(stored.getDateTime());
        read.fromStorageFormat(stored.toStorageFormat());
        EXPECT_EQ(read, stored);
        EXPECT_EQ(read.isFuzzyDate(), stored.isFuzzyDate());
        EXPECT_EQ(read.getDateTime(), stored.getDateTime());
    }
}

TEST(QZDateTimeFlex, FromStorageFormatReadsPiecesAsAtoi) {
    struct Case {
        const char* name;
        std::string text;
        const char* storage; // afterwards, starting from a full value
    } cases[] = {
        {"month without year", "1990,-1,5,-1", "1990,-1,5,-1"},
        {"year sets the cleared decade", "-1,1995,2,-1", "1990,1995,2,-1"},
        {"year overrides the decade", "1990,1987,2,-1", "1980,1987,2,-1"},
        {"non-numbers read 0", "x,y,z,w", "0,0,0,0"},
        {"empty pieces read 0", ",,,", "0,0,0,0"},
        {"white space, signs and trailing text", " 1990,\t+1995 ,2x,-1\n", "1990,1995,2,-1"},
        {"decimal only", "0x10,1e3,07,-0", "0,1,7,0"},
        {"huge numbers saturate", "99999999999,-99999999999,4294967296,2147483648",
         "2147483647,-2147483648,2147483647,2147483647"},
        {"very long digits", "1" + std::string(400, '9') + ",-1,-1,-1", "2147483647,-1,-1,-1"},
        {"pieces after a NUL still count", std::string("1990,1995,2,-1") + '\0' + ",9", "RealDateTime"},
        {"NUL ends a number", std::string("1990,1995,2,4") + '\0' + "99", "1990,1995,2,4"},
        // Anything but four pieces changes nothing.
        {"empty", "", "RealDateTime"},
        {"RealDateTime", "RealDateTime", "RealDateTime"},
        {"two pieces", "1990,1995", "RealDateTime"},
        {"three pieces", "1990,1995,2", "RealDateTime"},
        {"five pieces", "1990,1995,2,4,", "RealDateTime"},
        {"other separator", "1990;1995;2;4", "RealDateTime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QZDateTimeFlex f = full(kJuly4th1976Noon);
        f.fromStorageFormat(c.text);
        EXPECT_EQ(f.toStorageFormat(), c.storage);
        EXPECT_EQ(f.getDateTime().time, kJuly4th1976Noon);
    }
}
