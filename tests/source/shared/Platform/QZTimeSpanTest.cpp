#include "QZTimeSpan.h"
#include "QZFSPath.h"
#include "QZString.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace {

const QZFSPath kMessages(QZ_TEST_MESSAGES_DIR);
constexpr int64_t kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute, kDay = 24 * kHour;

class QZTimeSpanText : public ::testing::Test {
protected:
    void SetUp() override { QZString::init("en_US", kMessages); }
    void TearDown() override { QZString::init("en_US", kMessages); }
};

std::string text(int64_t ms, bool brief) {
    return QZTimeSpan{ms}.toString(brief).translate();
}

} // namespace

TEST(QZTimeSpan, TotalsRoundHalfAwayFromZero) {
    struct Case {
        int64_t ms;
        int32_t years, months, days;
        int64_t seconds;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {36 * kHour, 0, 0, 2, 129'600},
        {-36 * kHour, 0, 0, -2, -129'600},
        {35 * kHour, 0, 0, 1, 126'000},
        {1499, 0, 0, 0, 1},
        {1500, 0, 0, 0, 2},
        {-1500, 0, 0, 0, -2},
        {14 * kDay, 0, 0, 14, 1'209'600},
        {15 * kDay + 5 * kHour, 0, 1, 15, 1'314'000}, // 0.5 month rounds up
        {729 * kDay, 2, 24, 729, 62'985'600},
        {36'495 * kDay / 100, 1, 12, 365, 31'531'680}, // 364.95 days
    };
    for (const Case& c : cases) {
        QZTimeSpan span{c.ms};
        EXPECT_EQ(span.TotalYears(), c.years) << c.ms;
        EXPECT_EQ(span.TotalMonths(), c.months) << c.ms;
        EXPECT_EQ(span.TotalDays(), c.days) << c.ms;
        EXPECT_NEAR(static_cast<double>(span.TotalSeconds()), static_cast<double>(c.seconds), 64) << c.ms;
    }
    QZTimeSpan huge{std::numeric_limits<int64_t>::max()};
    EXPECT_EQ(huge.TotalDays(), std::numeric_limits<int32_t>::max()) << "saturates";
    EXPECT_EQ(QZTimeSpan{std::numeric_limits<int64_t>::min()}.TotalMonths(), std::numeric_limits<int32_t>::min());
}

TEST_F(QZTimeSpanText, LargestUnitsFirst) {
    struct Case {
        int64_t ms;
        bool brief;
        const char* text;
    } cases[] = {
        {90 * kSecond, false, "1 minute, 30 seconds"},
        {3'723'000, false, "1 hour, 2 mins, 3 secs"},
        {3'723'000, true, "1 hour, 2 mins, 3 secs"},
        {2 * kHour, false, "2 hours"},
        {kSecond, false, "1 second"},
        {999, false, ""},
        {-999, false, "-"},
        {-90 * kSecond, false, "-1 minute, 30 seconds"},
        {400 * kDay, true, "1 year, 1 month"},
        {400 * kDay, false, "1 year, 1 month, 4 days, 13 hours, 30 mins, 56 secs"},
        {40 * kDay + 3 * kHour, true, "1 month, 9 days"},
        {2 * kDay + 3 * kHour + 4 * kMinute, true, "2 days, 3 hours"},
        {2 * kDay + 3 * kHour + 4 * kMinute, false, "2 days, 3 hours, 4 mins"},
        {2 * kDay + 4 * kMinute, false, "2 days, 4 minutes"},
        {36'495 * kDay / 100, true, "1 year"}, // 364.95 days count as the whole year
        {730 * kDay, true, "2 years"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.ms, c.brief), c.text) << c.ms << (c.brief ? " brief" : "");
    EXPECT_EQ(text(std::numeric_limits<int64_t>::min(), true).substr(0, 1), "-");
}

TEST_F(QZTimeSpanText, PiecesAreTranslatedWithTheirCount) {
    QZString::init("de_DE", kMessages);
    EXPECT_EQ(text(90 * kSecond, false), "1 Minute, 30 Sekunden");
    EXPECT_EQ(text(61 * kSecond, false), "1 Minute, 1 Sekunde");
}

TEST(QZTimeSpan, CompactText) {
    struct Case {
        double ms;
        const char* text;
    } cases[] = {
        {3'723'500, "1h:2m:3.5s"},
        {90'061'000, "1d:1h:1m:1s"},
        {500, "0.5s"},
        {59'999, "60s"},
        {3'600'000, "1h:0m:0s"},
        {0, "0s"},
        {61'000, "1m:1s"},
        {12'345, "12.3s"},
        {-500, "-0.5s"},
        {1e18, "11574074074d:1h:46m:40s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZTimeSpan::toCompactString(c.ms), c.text) << c.ms;
}

TEST(QZTimeSpan, StartReadsTheWallClock) {
    QZTimeSpan span;
    int64_t before =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    span.start();
    EXPECT_GE(span.milliseconds, before);
    EXPECT_LT(span.milliseconds, before + 24 * kHour);
}
