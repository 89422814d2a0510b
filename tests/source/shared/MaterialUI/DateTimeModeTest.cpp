// The date-time picker's classification of ranges: each rule, its boundaries and the order of the rules.
#include "DateTimeMode.h"
#include "QZDateTestSupport.h"
#include "QZDateTime.h"

#include <gtest/gtest.h>

#include <limits>

using namespace std::chrono;
using MaterialUI::DateTimeMode;
using MaterialUI::getModeFromDateRange;
using QZTest::civilMs;

namespace {

constexpr int64_t kNoDate = QZDateTime::kEmptyTime;

int64_t dayStart(int year, unsigned month, unsigned day) {
    return civilMs(year, month, day);
}

int64_t dayEnd(int year, unsigned month, unsigned day) {
    return civilMs(year, month, day, 23, 59, 59, 999);
}

// Every test starts and ends with the built-in season dates.
class DateTimeModeTest : public ::testing::Test {
protected:
    void SetUp() override { builtInSeasons(); }
    void TearDown() override { builtInSeasons(); }
    static void builtInSeasons() {
        ASSERT_TRUE(QZDateTime::setSeasonInfo(March / 20, June / 21, September / 22, December / 21));
    }
};

struct Case {
    const char* name;
    int64_t start, end;
    DateTimeMode mode;
};

void expectModes(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(static_cast<int>(getModeFromDateRange(c->start, c->end)), static_cast<int>(c->mode)) << c->name;
}

} // namespace

TEST_F(DateTimeModeTest, MomentsMissingEndsAndReversedRanges) {
    const int64_t moment = civilMs(2020, 3, 5, 10, 15, 30, 250);
    const Case cases[] = {
        {"both no date", kNoDate, kNoDate, DateTimeMode::Undated},
        {"one moment", moment, moment, DateTimeMode::Timestamp},
        {"midnight moment", dayStart(2020, 3, 5), dayStart(2020, 3, 5), DateTimeMode::Timestamp},
        {"end before start", moment, moment - 1, DateTimeMode::Timestamp},
        {"whole day reversed", dayEnd(2020, 3, 5), dayStart(2020, 3, 5), DateTimeMode::Timestamp},
        {"end no date", moment, kNoDate, DateTimeMode::Timestamp},
        {"start no date", kNoDate, moment, DateTimeMode::DateRange},
        {"start no date, end a whole day's end", kNoDate, dayEnd(2020, 3, 5), DateTimeMode::DateRange},
    };
    expectModes(std::begin(cases), std::end(cases));
}

TEST_F(DateTimeModeTest, NamedPeriodsNeedWholeDaysAtBothEnds) {
    const Case cases[] = {
        {"one day", dayStart(2020, 3, 5), dayEnd(2020, 3, 5), DateTimeMode::AllDay},
        {"one day before 1970", dayStart(1969, 12, 31), dayEnd(1969, 12, 31), DateTimeMode::AllDay},
        {"two days", dayStart(2020, 3, 5), dayEnd(2020, 3, 6), DateTimeMode::DateRange},
        {"start a millisecond late", dayStart(2020, 3, 5) + 1, dayEnd(2020, 3, 5), DateTimeMode::DateRange},
        {"end a millisecond early", dayStart(2020, 3, 5), dayEnd(2020, 3, 5) - 1, DateTimeMode::DateRange},
        {"month a millisecond short", dayStart(2020, 3, 1), dayEnd(2020, 3, 31) - 1, DateTimeMode::DateRange},
        {"start at noon", civilMs(2020, 3, 5, 12), civilMs(2020, 3, 6, 11, 59, 59, 999), DateTimeMode::DateRange},
    };
    expectModes(std::begin(cases), std::end(cases));
}

TEST_F(DateTimeModeTest, MonthsYearsAndDecades) {
    const Case cases[] = {
        {"March", dayStart(2020, 3, 1), dayEnd(2020, 3, 31), DateTimeMode::MonthYear},
        {"February of a leap year", dayStart(2020, 2, 1), dayEnd(2020, 2, 29), DateTimeMode::MonthYear},
        {"February of a common year", dayStart(2019, 2, 1), dayEnd(2019, 2, 28), DateTimeMode::MonthYear},
        {"leap February to the 28th", dayStart(2020, 2, 1), dayEnd(2020, 2, 28), DateTimeMode::DateRange},
        {"February 1900 (no leap year)", dayStart(1900, 2, 1), dayEnd(1900, 2, 28), DateTimeMode::MonthYear},
        {"March from the 2nd", dayStart(2020, 3, 2), dayEnd(2020, 3, 31), DateTimeMode::DateRange},
        {"March and April", dayStart(2020, 3, 1), dayEnd(2020, 4, 30), DateTimeMode::DateRange},
        {"March of two years", dayStart(2019, 3, 1), dayEnd(2020, 3, 31), DateTimeMode::DateRange},
        {"year", dayStart(2020, 1, 1), dayEnd(2020, 12, 31), DateTimeMode::Year},
        {"year 1969", dayStart(1969, 1, 1), dayEnd(1969, 12, 31), DateTimeMode::Year},
        {"February to December", dayStart(2020, 2, 1), dayEnd(2020, 12, 31), DateTimeMode::DateRange},
        {"two years", dayStart(2019, 1, 1), dayEnd(2020, 12, 31), DateTimeMode::DateRange},
        {"decade", dayStart(1990, 1, 1), dayEnd(1999, 12, 31), DateTimeMode::Decade},
        {"decade 2000", dayStart(2000, 1, 1), dayEnd(2009, 12, 31), DateTimeMode::Decade},
        {"ten years from 1991", dayStart(1991, 1, 1), dayEnd(2000, 12, 31), DateTimeMode::DateRange},
        {"nine years", dayStart(1990, 1, 1), dayEnd(1998, 12, 31), DateTimeMode::DateRange},
        {"eleven years", dayStart(1990, 1, 1), dayEnd(2000, 12, 31), DateTimeMode::DateRange},
        {"decade to November", dayStart(1990, 1, 1), dayEnd(1999, 11, 30), DateTimeMode::DateRange},
    };
    expectModes(std::begin(cases), std::end(cases));
}

TEST_F(DateTimeModeTest, SeasonsOfTheConfiguredDates) {
    const Case cases[] = {
        {"summer", dayStart(2019, 6, 21), dayEnd(2019, 9, 21), DateTimeMode::SeasonYear},
        {"spring", dayStart(2020, 3, 20), dayEnd(2020, 6, 20), DateTimeMode::SeasonYear},
        {"winter over New Year", dayStart(2019, 12, 21), dayEnd(2020, 3, 19), DateTimeMode::SeasonYear},
        {"winter within one year", dayStart(2019, 12, 21), dayEnd(2019, 3, 19), DateTimeMode::Timestamp},
        {"summer a day long", dayStart(2019, 6, 21), dayEnd(2019, 9, 22), DateTimeMode::DateRange},
        {"summer a day short", dayStart(2019, 6, 22), dayEnd(2019, 9, 21), DateTimeMode::DateRange},
    };
    expectModes(std::begin(cases), std::end(cases));

    // Seasons that start on the 1st pass the month test but fit none of its periods: the season rule follows.
    ASSERT_TRUE(QZDateTime::setSeasonInfo(March / 1, June / 1, September / 1, December / 1));
    const Case monthAligned[] = {
        {"spring of whole months", dayStart(2020, 3, 1), dayEnd(2020, 5, 31), DateTimeMode::SeasonYear},
        {"winter of whole months", dayStart(2018, 12, 1), dayEnd(2019, 2, 28), DateTimeMode::SeasonYear},
        {"a single month stays a month", dayStart(2020, 3, 1), dayEnd(2020, 3, 31), DateTimeMode::MonthYear},
        {"former summer dates", dayStart(2019, 6, 21), dayEnd(2019, 9, 21), DateTimeMode::DateRange},
    };
    expectModes(std::begin(monthAligned), std::end(monthAligned));
}

TEST_F(DateTimeModeTest, ExtremeValuesAreClassifiedWithoutOverflow) {
    const int64_t lowest = QZDateTime::min().time, highest = QZDateTime::max().time;
    const Case cases[] = {
        {"smallest to largest", lowest, highest, DateTimeMode::DateRange},
        {"largest to smallest", highest, lowest, DateTimeMode::Timestamp},
        {"no date to largest", kNoDate, highest, DateTimeMode::DateRange},
    };
    expectModes(std::begin(cases), std::end(cases));
}
