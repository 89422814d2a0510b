#include "QZDateBits.h"
#include "QZDateTestSupport.h"
#include "QZDateTime.h"
#include "QZFSPath.h"
#include "QZSeason.h"
#include "QZString.h"

#include <gtest/gtest.h>

using namespace std::chrono;
using QZTest::neutral;

namespace {

const QZFSPath kMessages(QZ_TEST_MESSAGES_DIR);

// Date-bits tests run with the built-in seasons, in English.
class QZDateBitsTest : public ::testing::Test {
protected:
    void SetUp() override { QZTest::useBuiltInSeasonsInEnglish(); }
    void TearDown() override { QZTest::useBuiltInSeasonsInEnglish(); }
};

} // namespace

TEST_F(QZDateBitsTest, WorkedExample) {
    QZDateBits bits(neutral(1995, 3, 15, 14, 30));
    EXPECT_EQ(bits.word, 0xa31be464u);
    EXPECT_EQ(bits.toDebugString(), "decade:199 yearInDecade:6 year:1995 month:3 day:15 dayOfWeek:4 time:4 season:4 "
                                    "dayOfWeekOccurence:3 (0xa31be464)");
    EXPECT_EQ(bits.friendlyYear(), 1995);
    EXPECT_EQ(bits.decadeAndYearOffset(), 19906);
    EXPECT_EQ(bits.season(), 4u);
    EXPECT_EQ(bits.month(), 3u);
    EXPECT_EQ(bits.day(), 15u);
    EXPECT_EQ(bits.dayOfWeek(), 4u) << "Wednesday";
    EXPECT_EQ(bits.timeOfDay(), 4u);
    EXPECT_EQ(bits.dayOfWeekOccurence(), 3u);
    EXPECT_FALSE(bits.isLastDayOfMonth());
    EXPECT_FALSE(bits.isLastDayOfWeekInMonth());

    struct Name {
        QZString value;
        const char* text;
    } names[] = {
        {bits.getYearName(), "1995"},
        {bits.getDecadeName(), "1990s"},
        {bits.getMonthName(), "March"},
        {bits.getMonthAbbreviation(), "Mar"},
        {bits.getDayOfMonthName(), "15th"},
        {bits.getDayOfWeekOccurenceName(), "3rd"},
        {bits.getDayOfWeekName(), "Wednesday"},
        {bits.getTimeOfDayPeriodName(true), "Afternoon"},
        {bits.getTimeOfDayPeriodName(false), "afternoon"},
        {bits.getSeasonName(), "Winter"},
    };
    for (const Name& n : names)
        EXPECT_EQ(n.value.translate(), n.text);

    QZString::init("de_DE", kMessages);
    EXPECT_EQ(bits.getDecadeName().translate(), "1990er");
    EXPECT_EQ(bits.getDayOfWeekOccurenceName().translate(), "3.");
    EXPECT_EQ(bits.getDayOfWeekName().translate(), "Mittwoch");
    EXPECT_EQ(bits.getTimeOfDayPeriodName(true).translate(), "Nachmittag");
}

TEST_F(QZDateBitsTest, NoDateIsTheWordZero) {
    const QZDateTime none[] = {QZDateTime(), QZDateTime::min(), QZDateTime::max(), neutral(10001, 1, 1)};
    for (const QZDateTime& value : none)
        EXPECT_EQ(QZDateBits(value).word, 0u) << value.time;
    QZDateBits zero;
    EXPECT_EQ(zero.friendlyYear(), 0);
    EXPECT_EQ(zero.decadeAndYearOffset(), 0);
    EXPECT_EQ(zero.toDebugString(), "(empty) (0x00000000)");
    EXPECT_TRUE(zero.getMonthName().empty());
    EXPECT_TRUE(zero.getDayOfMonthName().empty());
    EXPECT_TRUE(zero.getDayOfWeekName().empty());
    EXPECT_TRUE(zero.getTimeOfDayPeriodName(true).empty());
    EXPECT_EQ(zero.getSeasonName().translate(), "Not A Season");
    EXPECT_EQ(zero.getDecadeName().translate(), "00s");
    EXPECT_NE(QZDateBits(neutral(10000, 12, 31)).word, 0u) << "the year 10000 is kept (as 2100)";
}

TEST_F(QZDateBitsTest, CalendarFacts) {
    struct Case {
        QZDateTime at;
        int year;
        unsigned month, day, weekday, occurrence, season, timeOfDay;
        bool lastDay, lastWeekday;
    } cases[] = {
        {neutral(1970, 1, 1), 1970, 1, 1, 5, 1, 4, 7, false, false}, // a Thursday, at night
        {neutral(1700, 1, 1), 1800, 1, 1, 6, 1, 4, 7, false, false}, // years clamp to 1800..2100
        {neutral(2150, 1, 1), 2100, 1, 1, 5, 1, 4, 7, false, false},
        {neutral(2100, 12, 31, 12), 2100, 12, 31, 6, 5, 4, 4, true, true},
        {neutral(2000, 2, 29, 8), 2000, 2, 29, 3, 5, 4, 2, true, true},
        {neutral(1900, 2, 28, 10), 1900, 2, 28, 4, 4, 4, 3, true, true},  // 1900 is no leap year
        {neutral(2021, 3, 25, 17), 2021, 3, 25, 5, 4, 1, 5, false, true}, // 25 + 7 passes a 31-day month
        {neutral(2021, 3, 24, 19), 2021, 3, 24, 4, 4, 1, 6, false, false},
        {neutral(2021, 3, 29, 4), 2021, 3, 29, 2, 5, 1, 1, false, true},
        {neutral(2021, 3, 31, 23), 2021, 3, 31, 4, 5, 1, 7, true, true},
        {neutral(2021, 4, 30), 2021, 4, 30, 6, 5, 1, 7, true, true},
        {neutral(2021, 6, 21, 12), 2021, 6, 21, 2, 3, 2, 4, false, false},
        {neutral(1969, 12, 31, 23, 59), 1969, 12, 31, 4, 5, 4, 7, true, true},
    };
    for (const Case& c : cases) {
        QZDateBits bits(c.at);
        SCOPED_TRACE(bits.toDebugString());
        EXPECT_EQ(bits.friendlyYear(), c.year);
        EXPECT_EQ(bits.month(), c.month);
        EXPECT_EQ(bits.day(), c.day);
        EXPECT_EQ(bits.dayOfWeek(), c.weekday);
        EXPECT_EQ(bits.dayOfWeekOccurence(), c.occurrence);
        EXPECT_EQ(bits.season(), c.season);
        EXPECT_EQ(bits.timeOfDay(), c.timeOfDay);
        EXPECT_EQ(bits.isLastDayOfMonth(), c.lastDay);
        EXPECT_EQ(bits.isLastDayOfWeekInMonth(), c.lastWeekday);
    }
}

TEST_F(QZDateBitsTest, TheSeasonFollowsTheAccountSeasons) {
    EXPECT_EQ(QZDateBits(neutral(2021, 3, 10)).season(), 4u);
    ASSERT_TRUE(QZDateTime::setSeasonInfo(March / 1, June / 1, September / 1, December / 1));
    EXPECT_EQ(QZDateBits(neutral(2021, 3, 10)).season(), 1u);
}

TEST_F(QZDateBitsTest, AnyWordNamesSafely) {
    // Words read from the catalog may hold values no date produces; names stay inside their tables.
    QZDateBits bits;
    bits.word = 0xFFFFFFFFu;
    EXPECT_EQ(bits.month(), 15u);
    EXPECT_TRUE(bits.getMonthName().empty());
    EXPECT_TRUE(bits.getMonthAbbreviation().empty());
    EXPECT_EQ(bits.getDayOfMonthName().translate(), "31st");
    EXPECT_TRUE(bits.getDayOfWeekOccurenceName().translate() == "7th");
    EXPECT_EQ(bits.getDayOfWeekName().translate(), "Saturday");
    EXPECT_EQ(bits.getTimeOfDayPeriodName(false).translate(), "night");
    EXPECT_EQ(bits.getSeasonName().translate(), "Not A Season");
    EXPECT_EQ(bits.friendlyYear(), 2114);
    EXPECT_FALSE(bits.toDebugString().empty());
}

TEST(QZDateBits, LocalNowIsTodaysWord) {
    QZDateTime now = QZDateTime::localNow();
    QZDateBits bits = QZDateBits::LocalNow();
    if (QZDateTime::localNow().getDate() != now.getDate())
        GTEST_SKIP() << "the day changed while testing";
    EXPECT_EQ(bits.friendlyYear(), std::clamp(now.getFullYear(), 1800, 2100));
    EXPECT_EQ(bits.month(), static_cast<unsigned>(now.getMonth() + 1));
    EXPECT_EQ(bits.day(), static_cast<unsigned>(now.getDate()));
}
