#include "QZAppServiceCallbacks.h"
#include "QZDateTestSupport.h"
#include "QZDateTime.h"
#include "QZEnvironment.h"
#include "QZFSPath.h"
#include "QZHash.h"
#include "QZSeasonTable.h"
#include "QZString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>

using namespace std::chrono;
using QZTest::civilMs;
using QZTest::neutral;
using TimePoint = QZDateTime::TimePoint;

namespace {

const QZFSPath kMessages(QZ_TEST_MESSAGES_DIR);
constexpr month_day kSpring = March / 20, kSummer = June / 21, kFall = September / 22, kWinter = December / 21;

TimePoint tp(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    return TimePoint{milliseconds{civilMs(year, month, day, hour, minute, second, ms)}};
}

std::string text(const TimePoint& t) {
    return QZDateTime::fromUnixEpochMS(QZDateTime::timepointToEpoch(t), 0)
        .toLongTimeString(QZDateTime::TimeZoneOffset::None, true);
}

// Season tests start and end with the built-in season dates applied, in English.
class QZDateTimeSeasons : public ::testing::Test {
protected:
    void SetUp() override { QZTest::useBuiltInSeasonsInEnglish(); }
    void TearDown() override { QZTest::useBuiltInSeasonsInEnglish(); }
};

Season seasonAt(const TimePoint& t) {
    Season season;
    TimePoint start, end;
    QZDateTime::getSeasonFromTimepoint(t, season, start, end);
    return season;
}

struct DayCase {
    int month, day;
    Season season;
};

// The edges of the built-in seasons.
const DayCase kBuiltInEdges[] = {
    {1, 1, Season::Winter},   {3, 19, Season::Winter},  {3, 20, Season::Spring}, {6, 20, Season::Spring},
    {6, 21, Season::Summer},  {9, 21, Season::Summer},  {9, 22, Season::Fall},   {12, 20, Season::Fall},
    {12, 21, Season::Winter}, {12, 31, Season::Winter}, {2, 29, Season::Winter}, {2, 31, Season::Winter},
};

} // namespace

TEST_F(QZDateTimeSeasons, BuiltInRecordsAndTable) {
    struct Record {
        Season season;
        const char* name;
        int startMonth, startDay, endMonth, endDay, wrapsYear;
    } records[] = {
        {Season::Spring, "Spring", 3, 20, 6, 20, 0},
        {Season::Summer, "Summer", 6, 21, 9, 21, 0},
        {Season::Fall, "Fall", 9, 22, 12, 20, 0},
        {Season::Winter, "Winter", 12, 21, 3, 19, 1},
    };
    const auto& seasons = QZSeasonTable::builtIn().seasons();
    for (size_t i = 0; i < 4; ++i) {
        const SeasonInfo& s = seasons[i];
        const Record& r = records[i];
        EXPECT_EQ(s.season, r.season);
        EXPECT_EQ(s.name.english(), r.name);
        EXPECT_EQ(s.startMonth, r.startMonth) << r.name;
        EXPECT_EQ(s.startDay, r.startDay) << r.name;
        EXPECT_EQ(s.endMonth, r.endMonth) << r.name;
        EXPECT_EQ(s.endDay, r.endDay) << r.name;
        EXPECT_EQ(s.wrapsYear, r.wrapsYear) << r.name;
    }
    for (const DayCase& c : kBuiltInEdges) {
        EXPECT_EQ(QZSeasonTable::builtIn().at(c.month, c.day), c.season) << c.month << "/" << c.day;
        EXPECT_EQ(QZDateTime::getSeasonFromMD(c.month, c.day), c.season) << c.month << "/" << c.day;
    }
    for (auto [month, day] : {std::pair{0, 1}, {13, 1}, {1, 0}, {1, 32}, {-1, -1}})
        EXPECT_EQ(QZDateTime::getSeasonFromMD(month, day), Season::None) << month << "/" << day;
}

TEST_F(QZDateTimeSeasons, RangesOfSeasonsAndTimePoints) {
    TimePoint start, end;
    QZDateTime::getDateRangeFromSeason(2019, Season::Winter, start, end);
    EXPECT_EQ(start, tp(2019, 12, 21));
    EXPECT_EQ(end, tp(2020, 3, 19, 23, 59, 59, 999));
    QZDateTime::getDateRangeFromSeason(2019, Season::Summer, start, end);
    EXPECT_EQ(start, tp(2019, 6, 21));
    EXPECT_EQ(end, tp(2019, 9, 21, 23, 59, 59, 999));

    const TimePoint untouched = tp(2000, 1, 1);
    for (Season invalid : {Season::None, static_cast<Season>(5)}) {
        start = end = untouched;
        QZDateTime::getDateRangeFromSeason(2019, invalid, start, end);
        EXPECT_EQ(start, untouched);
        EXPECT_EQ(end, untouched);
    }

    struct Case {
        TimePoint at;
        Season season;
        TimePoint start, end;
    } cases[] = {
        {tp(2019, 2, 1), Season::Winter, tp(2018, 12, 21), tp(2019, 3, 19, 23, 59, 59, 999)}, // began last year
        {tp(2019, 12, 25, 8), Season::Winter, tp(2019, 12, 21), tp(2020, 3, 19, 23, 59, 59, 999)},
        {tp(2019, 6, 20, 23, 59, 59, 999), Season::Spring, tp(2019, 3, 20), tp(2019, 6, 20, 23, 59, 59, 999)},
        {tp(2019, 6, 21), Season::Summer, tp(2019, 6, 21), tp(2019, 9, 21, 23, 59, 59, 999)},
        {tp(1969, 10, 1), Season::Fall, tp(1969, 9, 22), tp(1969, 12, 20, 23, 59, 59, 999)},
    };
    for (const Case& c : cases) {
        Season season;
        QZDateTime::getSeasonFromTimepoint(c.at, season, start, end);
        EXPECT_EQ(season, c.season) << text(c.at);
        EXPECT_EQ(start, c.start) << text(c.at) << " starts " << text(start);
        EXPECT_EQ(end, c.end) << text(c.at) << " ends " << text(end);
    }
}

TEST_F(QZDateTimeSeasons, ExactRangesNameTheirSeason) {
    struct Case {
        TimePoint start, end;
        Season season;
        int year;
    } cases[] = {
        {tp(2019, 6, 21), tp(2019, 9, 21, 23, 59, 59, 999), Season::Summer, 2019},
        {tp(2019, 12, 21), tp(2020, 3, 19, 23, 59, 59, 999), Season::Winter, 2019},
        {tp(2019, 6, 21), tp(2019, 9, 21, 23, 59, 59, 998), Season::None, -1},
        {tp(2019, 6, 21, 0, 0, 0, 1), tp(2019, 9, 21, 23, 59, 59, 999), Season::None, -1},
        {tp(2019, 6, 22), tp(2019, 9, 21, 23, 59, 59, 999), Season::None, -1},
        {tp(2019, 12, 21), tp(2019, 3, 19, 23, 59, 59, 999), Season::None, -1}, // winter must end the next year
    };
    for (const Case& c : cases) {
        int year = -1;
        EXPECT_EQ(QZDateTime::getSeasonFromDateRange(c.start, c.end, &year), c.season) << text(c.start);
        EXPECT_EQ(year, c.year) << text(c.start);
    }
    EXPECT_EQ(QZDateTime::getSeasonFromDateRange(tp(2019, 3, 20), tp(2019, 6, 20, 23, 59, 59, 999), nullptr),
              Season::Spring);
}

TEST_F(QZDateTimeSeasons, ApplyingTheBuiltInDatesGivesTheBuiltInSeasons) {
    ASSERT_TRUE(QZDateTime::setSeasonInfo(kSpring, kSummer, kFall, kWinter));
    EXPECT_TRUE(QZSeasonTable::current().sameDates(QZSeasonTable::builtIn()));
    for (const DayCase& c : kBuiltInEdges)
        EXPECT_EQ(QZDateTime::getSeasonFromMD(c.month, c.day), c.season) << c.month << "/" << c.day;
}

TEST_F(QZDateTimeSeasons, EndsAreWorkedOutInANonLeapYear) {
    ASSERT_TRUE(QZDateTime::setSeasonInfo(March / 1, kSummer, kFall, kWinter));
    const SeasonInfo& winter = QZSeasonTable::current().seasons()[3];
    EXPECT_EQ(winter.endMonth, 2);
    EXPECT_EQ(winter.endDay, 28);
    EXPECT_EQ(QZDateTime::getSeasonFromMD(2, 29), Season::Winter) << "the table fills the wrapping season first";
    EXPECT_EQ(QZDateTime::getSeasonFromMD(3, 1), Season::Spring);
    EXPECT_EQ(seasonAt(tp(2020, 2, 29, 12)), Season::None) << "by time point 29 February lies in no season";
    EXPECT_EQ(seasonAt(tp(2020, 2, 28, 12)), Season::Winter);
    EXPECT_EQ(seasonAt(tp(2020, 3, 1)), Season::Spring);
}

TEST_F(QZDateTimeSeasons, TheSeasonWhoseStartMonthFollowsItsEndMonthWraps) {
    // Southern seasons: spring from 1 November runs over New Year.
    ASSERT_TRUE(QZDateTime::setSeasonInfo(November / 1, February / 1, May / 1, August / 1));
    const auto& seasons = QZSeasonTable::current().seasons();
    EXPECT_EQ(seasons[0].wrapsYear, 1);
    EXPECT_EQ(seasons[0].endMonth, 1);
    EXPECT_EQ(seasons[0].endDay, 31);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(seasons[i].wrapsYear, 0) << i;
    const DayCase days[] = {{1, 15, Season::Spring},  {12, 15, Season::Spring}, {2, 1, Season::Summer},
                            {4, 30, Season::Summer},  {5, 1, Season::Fall},     {8, 1, Season::Winter},
                            {10, 31, Season::Winter}, {11, 1, Season::Spring}};
    for (const DayCase& c : days)
        EXPECT_EQ(QZDateTime::getSeasonFromMD(c.month, c.day), c.season) << c.month << "/" << c.day;

    TimePoint start, end;
    Season season;
    QZDateTime::getSeasonFromTimepoint(tp(2020, 1, 15), season, start, end);
    EXPECT_EQ(season, Season::Spring);
    EXPECT_EQ(start, tp(2019, 11, 1));
    EXPECT_EQ(end, tp(2020, 1, 31, 23, 59, 59, 999));
    int year = 0;
    EXPECT_EQ(QZDateTime::getSeasonFromDateRange(start, end, &year), Season::Spring);
    EXPECT_EQ(year, 2019);
}

TEST_F(QZDateTimeSeasons, AOneDaySeasonHoldsItsDay) {
    ASSERT_TRUE(QZDateTime::setSeasonInfo(kSpring, June / 21, June / 22, kWinter));
    EXPECT_EQ(QZDateTime::getSeasonFromMD(6, 21), Season::Summer);
    EXPECT_EQ(seasonAt(tp(2021, 6, 21, 12)), Season::Summer) << "table and time points agree";
    EXPECT_EQ(QZDateTime::getSeasonFromMD(6, 22), Season::Fall);
}

TEST_F(QZDateTimeSeasons, InvalidStartDaysChangeNothing) {
    ASSERT_TRUE(QZDateTime::setSeasonInfo(March / 1, kSummer, kFall, kWinter));
    const month_day invalid[] = {month{13} / 1, month{0} / 1, March / 0, March / 32, February / 30, month{200} / 7};
    for (const month_day& bad : invalid) {
        EXPECT_FALSE(QZDateTime::setSeasonInfo(bad, kSummer, kFall, kWinter));
        EXPECT_FALSE(QZDateTime::setSeasonInfo(kSpring, kSummer, kFall, bad));
    }
    EXPECT_EQ(QZSeasonTable::current().seasons()[0].startDay, 1) << "the dates in force stay";
    EXPECT_TRUE(QZDateTime::setSeasonInfo(February / 29, kSummer, kFall, kWinter)) << "29 February is a day";
}

TEST_F(QZDateTimeSeasons, NamesTranslateInTheSeasonContext) {
    EXPECT_EQ(QZDateTime::getSeasonName(Season::Fall).translate(), "Fall");
    EXPECT_EQ(QZDateTime::getSeasonName(Season::None).translate(), "Not A Season");
    EXPECT_EQ(QZDateTime::getSeasonName(static_cast<Season>(5)).translate(), "Not A Season");
    std::vector<std::string> names;
    for (const QZString& name : QZDateTime::getSeasonNames())
        names.push_back(name.translate());
    EXPECT_EQ(names, (std::vector<std::string>{"Spring", "Summer", "Fall", "Winter"}));
    QZString::init("de_DE", kMessages);
    EXPECT_EQ(QZDateTime::getSeasonName(Season::Spring).translate(), "Frühling");
    EXPECT_EQ(QZDateTime::getSeasonName(Season::None).translate(), "Keine Jahreszeit");
}

TEST_F(QZDateTimeSeasons, ReadersSeeWholeTablesWhileTheyAreReplaced) {
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!stop.load()) {
                const QZSeasonTable& table = QZSeasonTable::current();
                // Each published table is either the built-in one or the one starting spring on 1 March.
                Season feb29 = table.at(2, 29), march10 = table.at(3, 10);
                bool builtIn = feb29 == Season::Winter && march10 == Season::Winter;
                bool early = feb29 == Season::Winter && march10 == Season::Spring;
                if (!builtIn && !early)
                    ++mixed;
            }
        });
    for (int i = 0; i < 2000; ++i)
        QZDateTime::setSeasonInfo(i % 2 ? March / 1 : kSpring, kSummer, kFall, kWinter);
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(mixed.load(), 0);
}

namespace {

// An application service with season dates (or none), counting how often it is asked.
class SeasonService : public QZAppServiceCallbacks {
public:
    bool answer = false;
    month_day spring = kSpring;
    int asked = 0;
    bool getSeasons(month_day& sp, month_day& su, month_day& fa, month_day& wi, QZHash& version) override {
        ++asked;
        if (!answer)
            return false;
        sp = spring;
        su = kSummer;
        fa = kFall;
        wi = kWinter;
        version = QZHash::fromHashString("0123456789abcdef0123456789abcdef01234567");
        return true;
    }
};

// Lazy loading depends on process state that no test can reset, so these checks run in a fresh process.
std::string checkLazyLoading() {
    std::ostringstream failures;
    auto check = [&failures](bool ok, const char* what) {
        if (!ok)
            failures << what << "; ";
    };
    month_day a, b, c, d;
    QZHash version;
    check(!QZEnvironment::getSeasons(a, b, c, d, version), "no application object has no seasons");

    SeasonService none, invalid, account;
    QZEnvironment::setAppService(&none);
    QZDateTime::getSeasonFromMD(3, 10);
    QZDateTime::getSeasonFromMD(3, 10);
    Season season;
    TimePoint start, end;
    QZDateTime::getSeasonFromTimepoint(tp(2020, 3, 10), season, start, end);
    check(none.asked == 1, "a service without seasons is asked once");
    QZDateTime::loadSeasonInfo();
    check(none.asked == 2, "loading asks again");
    QZDateTime::getSeasonFromDateRange(start, end, nullptr);
    check(none.asked == 2, "and remembers the answer");

    invalid.answer = true;
    invalid.spring = month{13} / 1;
    QZEnvironment::setAppService(&invalid);
    check(QZDateTime::getSeasonFromMD(3, 10) == Season::Winter, "invalid dates are not applied");
    QZDateTime::getSeasonFromMD(3, 10);
    check(invalid.asked == 1, "invalid dates count as none");

    account.answer = true;
    account.spring = March / 1;
    QZEnvironment::setAppService(&account);
    check(QZDateTime::getSeasonFromMD(3, 10) == Season::Spring, "another service's dates apply");
    TimePoint first, last;
    QZDateTime::getDateRangeFromSeason(2020, Season::Winter, first, last);
    check(last == tp(2021, 2, 28, 23, 59, 59, 999), "account seasons give the ranges");
    check(account.asked == 1, "asked once");
    QZDateTime::getSeasonFromMD(3, 10);
    check(account.asked == 1, "applied dates are not asked for again");
    QZEnvironment::setAppService(nullptr);
    return failures.str();
}

} // namespace

TEST(QZDateTimeSeasonLoading, GettersAskTheApplicationServiceOnlyUntilItAnswers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string failures = checkLazyLoading();
            std::cerr << failures;
            std::exit(failures.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
}

// ---- Calendar names ----

TEST(QZDateTimeNames, MonthAndWeekdayNames) {
    QZString::init("en_US", kMessages);
    EXPECT_EQ(QZDateTime::getMonthName(0).translate(), "January");
    EXPECT_EQ(QZDateTime::getMonthName(11).translate(), "December");
    EXPECT_EQ(QZDateTime::getMonthAbbreviation(8).translate(), "Sep");
    for (int outside : {-1, 12, -2, 1000}) {
        EXPECT_TRUE(QZDateTime::getMonthName(outside).empty()) << outside;
        EXPECT_TRUE(QZDateTime::getMonthAbbreviation(outside).empty()) << outside;
    }
    EXPECT_EQ(neutral(2021, 3, 5).getMonthName().translate(), "March");
    EXPECT_EQ(neutral(2021, 3, 5).getMonthAbbreviation().translate(), "Mar");
    EXPECT_TRUE(QZDateTime().getMonthName().empty());

    EXPECT_EQ(neutral(1970, 1, 1).getDayOfTheWeek(), 4) << "a Thursday";
    EXPECT_EQ(neutral(1969, 12, 31, 23, 59, 59, 999).getDayOfTheWeek(), 3);
    EXPECT_EQ(neutral(2021, 3, 5).getDayOfWeekName().translate(), "Friday");
    EXPECT_EQ(neutral(2021, 3, 5).getDayOfWeekNameAbbreviation().translate(), "Fri");
    EXPECT_EQ(QZDateTime().getDayOfTheWeek(), 0);
    EXPECT_EQ(QZDateTime().getDayOfWeekName().translate(), "Sunday");
    const char* initials = "SMTWTFS";
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(QZDateTime::getDayOfWeekNameInitial(day).translate(), std::string(1, initials[day]));
    EXPECT_EQ(QZDateTime::getDayOfWeekNameAbbreviation(6).translate(), "Sat");
    for (int outside : {-1, 7})
        EXPECT_TRUE(QZDateTime::getDayOfWeekNameInitial(outside).empty() &&
                    QZDateTime::getDayOfWeekNameAbbreviation(outside).empty());

    QZString::init("de_DE", kMessages);
    EXPECT_EQ(QZDateTime::getMonthName(4).translate(), "Mai");
    EXPECT_EQ(QZDateTime::getDayOfWeekNameInitial(2).translate(), "D") << "Tuesday's initial has its own context";
    EXPECT_EQ(QZDateTime::getDayOfWeekNameInitial(4).translate(), "T") << "Thursday's is not Tuesday's";
    QZString::init("en_US", kMessages);
}

// ---- Calendar helpers ----

TEST(QZDateTimeHelpers, TimeOfDayPeriods) {
    struct Case {
        QZDateTime at;
        int period;
    } cases[] = {
        {neutral(2021, 3, 5, 0, 0), 7},    {neutral(2021, 3, 5, 2, 59), 7},  {neutral(2021, 3, 5, 3, 0), 1},
        {neutral(2021, 3, 5, 5, 59), 1},   {neutral(2021, 3, 5, 6, 0), 2},   {neutral(2021, 3, 5, 9, 0), 3},
        {neutral(2021, 3, 5, 12, 0), 4},   {neutral(2021, 3, 5, 15, 59), 4}, {neutral(2021, 3, 5, 16, 0), 5},
        {neutral(2021, 3, 5, 18, 0), 6},   {neutral(2021, 3, 5, 21, 59), 6}, {neutral(2021, 3, 5, 22, 0), 7},
        {neutral(1969, 12, 31, 23, 0), 7}, {neutral(1969, 12, 31, 4, 0), 1}, {QZDateTime(), 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.at.getTimeOfDayPeriod(), c.period) << c.at.toUTCString();
}

TEST(QZDateTimeHelpers, FieldsOfTheStoredValue) {
    EXPECT_EQ(QZDateTime::fromUnixEpochMS(-1, 0).getMilliseconds(), 999);
    EXPECT_EQ(neutral(2021, 3, 5, 1, 2, 3, 456).getMilliseconds(), 456);
    EXPECT_EQ(QZDateTime().getMilliseconds(), 0);

    EXPECT_TRUE(QZDateTime().isMidnight());
    EXPECT_TRUE(neutral(2021, 3, 5).isMidnight());
    EXPECT_TRUE(neutral(1969, 12, 31).isMidnight());
    EXPECT_FALSE(neutral(2021, 3, 5, 0, 0, 0, 1).isMidnight());
    EXPECT_FALSE(neutral(1969, 12, 31, 23, 59, 59, 999).isMidnight());

    EXPECT_EQ(neutral(1995, 3, 15).getDecade(), 1990);
    EXPECT_EQ(neutral(2000, 1, 1).getDecade(), 2000);
    EXPECT_EQ(QZDateTime().getDecade(), -1);

    EXPECT_EQ(neutral(2021, 1, 1).getDayOfYear(), 0);
    EXPECT_EQ(neutral(2020, 12, 31).getDayOfYear(), 365);
    int year, month, day;
    neutral(2021, 3, 5, 23).getAll(year, month, day);
    EXPECT_EQ(year, 2021);
    EXPECT_EQ(month, 2);
    EXPECT_EQ(day, 5);

    EXPECT_EQ(QZDateTime::fromUnixEpochMS(0, 3'600'000).getTimezoneOffset(), -60);
    EXPECT_EQ(QZDateTime::fromUnixEpochMS(0, -19'800'000).getTimezoneOffset(), 330);
    QZTest::ScopedTimeZone berlin("Europe/Berlin");
    QZDateTime winter = QZDateTime::fromTimeT(QZDateTime::TimeZoneOffset::None, civilMs(2021, 1, 10) / 1000, 0);
    ASSERT_EQ(int32_t{winter.localTZA}, QZDateTime::kUnsetTZA);
    EXPECT_EQ(winter.getTimezoneOffset(), -60);
    EXPECT_EQ(int32_t{winter.localTZA}, 3'600'000) << "the adjustment is kept";
}

TEST(QZDateTimeHelpers, StartAndEndOfYearsAndMonths) {
    for (const char* zone : {"UTC", "America/New_York"}) {
        QZTest::ScopedTimeZone scoped(zone);
        EXPECT_EQ(QZDateTime::getDateTimeAtStartOfYear(2021).time, civilMs(2021, 1, 1)) << zone;
        EXPECT_EQ(QZDateTime::getDateTimeAtStartOfYear(1850).time, civilMs(1850, 1, 1)) << zone;
        EXPECT_EQ(QZDateTime::getDateTimeAtEndOfYear(2021).time, civilMs(2021, 12, 31, 23, 59, 59, 999)) << zone;
        EXPECT_EQ(QZDateTime::getDateTimeAtEndOfYearMonth(2020, 1).time, civilMs(2020, 2, 29, 23, 59, 59, 999));
        EXPECT_EQ(QZDateTime::getDateTimeAtEndOfYearMonth(1900, 1).time, civilMs(1900, 2, 28, 23, 59, 59, 999));
        EXPECT_EQ(QZDateTime::getDateTimeAtEndOfYearMonth(2021, 3).time, civilMs(2021, 4, 30, 23, 59, 59, 999));
    }
}

TEST(QZDateTimeHelpers, TodayAndYesterday) {
    QZDateTime now = QZDateTime::localNow();
    QZDateTime yesterday = now, tomorrow = now;
    yesterday -= QZDateTime::kMsPerDay;
    tomorrow += QZDateTime::kMsPerDay;
    bool today = now.isToday(), yesterdayIsYesterday = yesterday.isYesterday(), nowIsYesterday = now.isYesterday(),
         tomorrowIsToday = tomorrow.isToday();
    if (QZDateTime::localNow().getDate() != now.getDate())
        GTEST_SKIP() << "the day changed while testing";
    EXPECT_TRUE(today);
    EXPECT_TRUE(yesterdayIsYesterday);
    EXPECT_FALSE(nowIsYesterday);
    EXPECT_FALSE(tomorrowIsToday);
    EXPECT_FALSE(QZDateTime().isYesterday());
    EXPECT_FALSE(QZDateTime().isToday());
}

TEST(QZDateTimeHelpers, OverlapIsInclusiveAtBothEnds) {
    auto at = [](int64_t ms) { return QZDateTime::fromUnixEpochMS(ms, 0); };
    struct Case {
        int64_t aStart, aEnd, bStart, bEnd;
        bool overlap;
    } cases[] = {
        {0, 10, 10, 20, true}, // touch in one millisecond
        {10, 20, 0, 10, true},  {0, 10, 11, 20, false}, {11, 20, 0, 10, false}, {0, 100, 20, 30, true}, // contained
        {20, 30, 0, 100, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(datesAreOverlapping(at(c.aStart), at(c.aEnd), at(c.bStart), at(c.bEnd)), c.overlap)
            << c.aStart << "-" << c.aEnd << " / " << c.bStart << "-" << c.bEnd;
}

TEST(QZDateTimeHelpers, TimePointsAndMilliseconds) {
    constexpr int64_t kEmpty = QZDateTime::kEmptyTime, kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        int64_t us, ms;
    } toEpoch[] = {{0, 0}, {999, 0}, {1000, 1}, {-1, -1}, {-1000, -1}, {-1001, -2}, {kEmpty, kEmpty}};
    for (const Case& c : toEpoch)
        EXPECT_EQ(QZDateTime::timepointToEpoch(TimePoint{microseconds{c.us}}), c.ms) << c.us;

    struct Back {
        int64_t ms, us;
    } toTimepoint[] = {{5, 5000}, {-5, -5000}, {kEmpty, kEmpty}, {kMax, kMax}, {kEmpty + 1, kEmpty + 1}};
    for (const Back& c : toTimepoint)
        EXPECT_EQ(QZDateTime::epochToTimepoint(c.ms).time_since_epoch().count(), c.us) << c.ms;

    int year, hour, minute, second, ms;
    unsigned month, day;
    QZDateTime::breakDownTimePoint(TimePoint{microseconds{-1}}, year, month, day, hour, minute, second, ms);
    EXPECT_EQ(std::tie(year, month, day, hour, minute, second, ms), std::make_tuple(1969, 12u, 31u, 23, 59, 59, 999));
    QZDateTime::breakDownTimePoint(tp(2000, 2, 29, 13, 14, 15, 16), year, month, day, hour, minute, second, ms);
    EXPECT_EQ(std::tie(year, month, day, hour, minute, second, ms), std::make_tuple(2000, 2u, 29u, 13, 14, 15, 16));
    QZDateTime::breakDownTimePoint(tp(-4713, 11, 24), year, month, day, hour, minute, second, ms);
    EXPECT_EQ(std::tie(year, month, day), std::make_tuple(-4713, 11u, 24u));
    QZDateTime::breakDownTimePoint(TimePoint{microseconds{kEmpty}}, year, month, day, hour, minute, second, ms);
    EXPECT_LT(year, -290'000) << "the empty value breaks down without overflow";
}
