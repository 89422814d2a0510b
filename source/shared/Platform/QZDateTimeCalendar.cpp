// Date-time value: seasons, calendar names and the calendar helpers of the timeline and the date pickers.
#include "QZAppServiceCallbacks.h"
#include "QZCalendarNames.h"
#include "QZDateTime.h"
#include "QZEnvironment.h"
#include "QZFloorDivision.h"
#include "QZHash.h"
#include "QZSeasonTable.h"

#include <atomic>

using QZFloorDivision::floorDiv;
using QZFloorDivision::floorMod;

namespace {

using namespace std::chrono;
using TZ = QZDateTime::TimeZoneOffset;
using TimePoint = QZDateTime::TimePoint;

constexpr int64_t kUsPerMs = 1000;
constexpr int64_t kUsPerDay = QZDateTime::kMsPerDay * kUsPerMs;

// Set once account season dates are applied.
std::atomic<bool> g_seasonsInitialized{false};
// The application service that last had no season dates; asked again only when another one is registered or
// loadSeasonInfo is called.
std::atomic<const QZAppServiceCallbacks*> g_noSeasonsFrom{nullptr};

void loadSeasonsIfNeeded() {
    if (g_seasonsInitialized.load(std::memory_order_acquire))
        return;
    if (g_noSeasonsFrom.load(std::memory_order_acquire) == QZEnvironment::getAppService())
        return;
    QZDateTime::loadSeasonInfo();
}

// Day number of a proleptic Gregorian date; a day past the month's end carries into the next month.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const int64_t era = floorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Proleptic Gregorian date of a day number.
void civilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
    days += 719468;
    const int64_t era = floorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<unsigned>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

TimePoint startOfDay(int64_t year, int month, int day) {
    return TimePoint{
        microseconds{daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kUsPerDay}};
}

TimePoint endOfDay(int64_t year, int month, int day) {
    return startOfDay(year, month, day) + microseconds{kUsPerDay - kUsPerMs};
}

void rangeOf(const SeasonInfo& info, int year, TimePoint& start, TimePoint& end) {
    const int64_t first = static_cast<int16_t>(year);
    start = startOfDay(first, info.startMonth, info.startDay);
    end = endOfDay(first + info.wrapsYear, info.endMonth, info.endDay);
}

bool validSeason(Season season) {
    return season >= Season::Spring && season <= Season::Winter;
}

} // namespace

// ---- Seasons ----

void QZDateTime::loadSeasonInfo() {
    const QZAppServiceCallbacks* service = QZEnvironment::getAppService();
    month_day spring, summer, fall, winter;
    QZHash version;
    if (QZEnvironment::getSeasons(spring, summer, fall, winter, version) && setSeasonInfo(spring, summer, fall, winter))
        return;
    g_noSeasonsFrom.store(service, std::memory_order_release);
}

bool QZDateTime::setSeasonInfo(month_day spring, month_day summer, month_day fall, month_day winter) {
    std::optional<QZSeasonTable> table = QZSeasonTable::fromStarts(spring, summer, fall, winter);
    if (!table)
        return false;
    QZSeasonTable::publish(*table);
    g_seasonsInitialized.store(true, std::memory_order_release);
    return true;
}

QZString QZDateTime::getSeasonName(Season season) {
    if (!validSeason(season))
        return QZString("Not A Season", "season");
    return QZSeasonTable::current().seasons()[static_cast<size_t>(season) - 1].name;
}

std::vector<QZString> QZDateTime::getSeasonNames() {
    std::vector<QZString> names;
    for (const SeasonInfo& info : QZSeasonTable::current().seasons())
        names.push_back(info.name);
    return names;
}

Season QZDateTime::getSeasonFromMD(int month, int day) {
    loadSeasonsIfNeeded();
    return QZSeasonTable::current().at(month, day);
}

void QZDateTime::getDateRangeFromSeason(int year, Season season, TimePoint& start, TimePoint& end) {
    if (!validSeason(season))
        return;
    loadSeasonsIfNeeded();
    rangeOf(QZSeasonTable::current().seasons()[static_cast<size_t>(season) - 1], year, start, end);
}

void QZDateTime::getSeasonFromTimepoint(TimePoint tp, Season& season, TimePoint& start, TimePoint& end) {
    loadSeasonsIfNeeded();
    season = Season::None;
    start = end = tp;
    int year, hour, minute, second, ms;
    unsigned month, day;
    breakDownTimePoint(tp, year, month, day, hour, minute, second, ms);
    for (const SeasonInfo& info : QZSeasonTable::current().seasons()) {
        TimePoint first, last;
        for (int y : {year - 1, year}) {
            if (y < year && !info.wrapsYear)
                continue;
            rangeOf(info, y, first, last);
            if (first <= tp && tp <= last) {
                season = info.season;
                start = first;
                end = last;
                return;
            }
        }
    }
}

Season QZDateTime::getSeasonFromDateRange(TimePoint start, TimePoint end, int* year) {
    loadSeasonsIfNeeded();
    int startYear, endYear, hour, minute, second, ms;
    unsigned startMonth, startDay, endMonth, endDay;
    breakDownTimePoint(start, startYear, startMonth, startDay, hour, minute, second, ms);
    if (hour != 0 || minute != 0 || second != 0 || ms != 0)
        return Season::None;
    breakDownTimePoint(end, endYear, endMonth, endDay, hour, minute, second, ms);
    if (hour != 23 || minute != 59 || second != 59 || ms != 999)
        return Season::None;
    for (const SeasonInfo& info : QZSeasonTable::current().seasons()) {
        if (endYear == startYear + info.wrapsYear && static_cast<int>(startMonth) == info.startMonth &&
            static_cast<int>(startDay) == info.startDay && static_cast<int>(endMonth) == info.endMonth &&
            static_cast<int>(endDay) == info.endDay) {
            if (year)
                *year = startYear;
            return info.season;
        }
    }
    return Season::None;
}

int64_t QZDateTime::timepointToEpoch(TimePoint tp) {
    const int64_t us = tp.time_since_epoch().count();
    return us == kEmptyTime ? kEmptyTime : floorDiv(us, kUsPerMs);
}

QZDateTime::TimePoint QZDateTime::epochToTimepoint(int64_t ms) {
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / kUsPerMs;
    int64_t us = ms == kEmptyTime ? kEmptyTime
                 : ms > kLimit    ? std::numeric_limits<int64_t>::max()
                 : ms < -kLimit   ? kEmptyTime + 1
                                  : ms * kUsPerMs;
    return TimePoint{microseconds{us}};
}

void QZDateTime::breakDownTimePoint(TimePoint tp, int& year, unsigned& month, unsigned& day, int& hour, int& minute,
                                    int& second, int& ms) {
    const int64_t t = floorDiv(tp.time_since_epoch().count(), kUsPerMs);
    const int64_t withinDay = floorMod(t, kMsPerDay);
    int64_t fullYear;
    civilFromDays(floorDiv(t, kMsPerDay), fullYear, month, day);
    year = static_cast<int>(fullYear); // at most 292,278 years from 1970
    hour = static_cast<int>(withinDay / kMsPerHour);
    minute = static_cast<int>(withinDay / kMsPerMinute % 60);
    second = static_cast<int>(withinDay / kMsPerSecond % 60);
    ms = static_cast<int>(withinDay % kMsPerSecond);
}

// ---- Calendar names ----

QZString QZDateTime::getMonthName(int month) {
    return month >= 0 && month < 12 ? kGregorianMonthNames[month].name : QZString();
}

QZString QZDateTime::getMonthAbbreviation(int month) {
    return month >= 0 && month < 12 ? kGregorianMonthNames[month].abbreviation : QZString();
}

QZString QZDateTime::getMonthName() const {
    return getMonthName(getMonth());
}

QZString QZDateTime::getMonthAbbreviation() const {
    return getMonthAbbreviation(getMonth());
}

int QZDateTime::getDayOfTheWeek() const {
    return empty() ? 0 : static_cast<int>(floorMod(floorDiv(time, kMsPerDay) + 4, 7));
}

QZString QZDateTime::getDayOfWeekName() const {
    return kWeekdayNames[getDayOfTheWeek()].name;
}

QZString QZDateTime::getDayOfWeekNameAbbreviation() const {
    return kWeekdayNames[getDayOfTheWeek()].abbreviation;
}

QZString QZDateTime::getDayOfWeekNameAbbreviation(int weekday) {
    return weekday >= 0 && weekday < 7 ? kWeekdayNames[weekday].abbreviation : QZString();
}

QZString QZDateTime::getDayOfWeekNameInitial(int weekday) {
    return weekday >= 0 && weekday < 7 ? kWeekdayNames[weekday].initial : QZString();
}

// ---- Calendar helpers ----

bool QZDateTime::isToday() const {
    struct tm self = toStructTM(TZ::None), now = localNow().toStructTM(TZ::None);
    return self.tm_mday == now.tm_mday && self.tm_mon == now.tm_mon && self.tm_year == now.tm_year;
}

bool QZDateTime::isYesterday() const {
    return !empty() && floorDiv(time, kMsPerDay) + 1 == floorDiv(localNow().time, kMsPerDay);
}

int32_t QZDateTime::getDecade() const {
    return empty() ? -1 : getFullYear() / 10 * 10;
}

void QZDateTime::getAll(int& year, int& month, int& day) const {
    year = getFullYear();
    month = getMonth();
    day = getDate();
}

int32_t QZDateTime::getMilliseconds() const {
    return empty() ? 0 : static_cast<int32_t>(floorMod(time, kMsPerSecond));
}

int32_t QZDateTime::getDayOfYear() const {
    return static_cast<int32_t>(DayWithinYear(time));
}

bool QZDateTime::isMidnight() const {
    return empty() || floorMod(time, kMsPerDay) == 0;
}

int32_t QZDateTime::getTimeOfDayPeriod() const {
    static constexpr int32_t kPeriodOfHour[24] = {7, 7, 7, 1, 1, 1, 2, 2, 2, 3, 3, 3,
                                                  4, 4, 4, 4, 5, 5, 6, 6, 6, 6, 7, 7};
    return empty() ? 7 : kPeriodOfHour[getHours()];
}

int32_t QZDateTime::getTimezoneOffset() const {
    return knownTZA() / -static_cast<int32_t>(kMsPerMinute);
}

QZDateTime QZDateTime::getDateTimeAtStartOfYear(int year) {
    struct tm tm {};
    tm.tm_year = static_cast<int>(static_cast<unsigned>(year) - 1900u); // wraps back for years before 1900
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    return fromStructTM(TZ::None, &tm, 0);
}

QZDateTime QZDateTime::getDateTimeAtEndOfYearMonth(int year, int month) {
    struct tm tm {};
    tm.tm_year = static_cast<int>(static_cast<unsigned>(year) - 1900u);
    tm.tm_mon = month;
    tm.tm_mday = getMonthLength(year, month);
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 59;
    tm.tm_isdst = -1;
    return fromStructTM(TZ::None, &tm, 999);
}

QZDateTime QZDateTime::getDateTimeAtEndOfYear(int year) {
    return getDateTimeAtEndOfYearMonth(year, 11);
}

bool datesAreOverlapping(const QZDateTime& aStart, const QZDateTime& aEnd, const QZDateTime& bStart,
                         const QZDateTime& bEnd) {
    return bStart.time <= aEnd.time && bEnd.time >= aStart.time;
}
