#include "QZPlatformDate.h"
#include "QZDateTestSupport.h"

#include <gtest/gtest.h>

using QZTest::civilMs;
using std::chrono::milliseconds;
using std::chrono::system_clock;

namespace {

system_clock::time_point instant(int64_t ms) {
    return system_clock::time_point(milliseconds(ms));
}

} // namespace

TEST(QZPlatformDate, UTCDateTimeDropsFractionsTowardZero) {
    struct Case {
        int64_t ms, expected;
    } cases[] = {{1'600'000'000'999, 1'600'000'000'000}, {-1500, -1000}, {-999, 0}, {0, 0}};
    for (const Case& c : cases) {
        QZDateTime v = UTCDateTimefromNSDate(instant(c.ms));
        EXPECT_EQ(v.time, c.expected) << c.ms;
        EXPECT_EQ(v.localTZA, QZDateTime::kUnsetTZA);
    }
}

using QZPlatformDateInZone = QZTest::InEveryZone;

TEST_P(QZPlatformDateInZone, NamedZonesDoNotDependOnTheProcessZone) {
    const int64_t summer = civilMs(2021, 6, 1, 10, 20, 30, 900);
    const int64_t winter = civilMs(2021, 1, 15, 23, 45, 10);
    struct Case {
        const char* zone;
        int64_t at;
        int64_t wallClock;
        int32_t offset;
    } cases[] = {
        {"UTC", summer, civilMs(2021, 6, 1, 10, 20, 30), 0},
        {"Europe/Berlin", summer, civilMs(2021, 6, 1, 12, 20, 30), 7'200'000},
        {"Europe/Berlin", winter, civilMs(2021, 1, 16, 0, 45, 10), 3'600'000},
        {"America/New_York", summer, civilMs(2021, 6, 1, 6, 20, 30), -14'400'000},
        {"America/New_York", winter, civilMs(2021, 1, 15, 18, 45, 10), -18'000'000},
        {"Asia/Kolkata", summer, civilMs(2021, 6, 1, 15, 50, 30), 19'800'000},
        {"Australia/Adelaide", winter, civilMs(2021, 1, 16, 10, 15, 10), 37'800'000},
        {"Australia/Lord_Howe", winter, civilMs(2021, 1, 16, 10, 45, 10), 39'600'000},
        // Before the epoch, whole seconds are taken toward the past.
        {"Asia/Kolkata", -1500, civilMs(1970, 1, 1, 5, 29, 58), 19'800'000},
    };
    for (const Case& c : cases) {
        QZDateTime v = DateTimefromNSDate(instant(c.at), c.zone);
        EXPECT_EQ(v.time, c.wallClock) << c.zone << " " << c.at;
        EXPECT_EQ(v.localTZA, c.offset) << c.zone << " " << c.at;
        EXPECT_EQ(v.offsetDateTime(QZDateTime::TimeZoneOffset::ToUtc).time, c.at - QZDateTime::MsFromTime(c.at))
            << c.zone;
    }
    EXPECT_TRUE(DateTimefromNSDate(instant(summer), "Nowhere/Atlantis").empty());
    EXPECT_TRUE(DateTimefromNSDate(instant(summer), "../../etc/passwd").empty());
}

TEST_P(QZPlatformDateInZone, NoZoneNameMeansTheProcessZone) {
    for (int64_t at : {civilMs(2021, 6, 1, 10, 20, 30, 900), civilMs(2021, 1, 15, 23, 45, 10), civilMs(1960, 7, 1)}) {
        QZDateTime local = DateTimefromNSDate(instant(at));
        QZDateTime named = DateTimefromNSDate(instant(at), GetParam());
        EXPECT_EQ(local.time, named.time) << at;
        EXPECT_EQ(local.localTZA, named.localTZA) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, QZPlatformDateInZone, ::testing::ValuesIn(QZTest::kTestZones), QZTest::zoneTestName);
