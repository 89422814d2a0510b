// Date-time value: construction from clocks and calendar fields, the local time-zone adjustment, calendar
// arithmetic after the ECMAScript date operations, comparisons, arithmetic and field setters.
#include "QZDateTime.h"
#include "QZFloorDivision.h"

#include <cstdio>

using QZFloorDivision::floorDiv;
using QZFloorDivision::floorMod;

namespace {

using TZ = QZDateTime::TimeZoneOffset;
// Intermediate results wider than any operand, so that sums of products never overflow.
__extension__ typedef __int128 Wide;

constexpr int64_t kMaxTime = std::numeric_limits<int64_t>::max();
// The calendar operations reproduce the ECMAScript year search, which is exact for these years only.
constexpr int64_t kFirstExactYear = -110;
constexpr int64_t kLastExactYear = 9999;
constexpr int64_t kYearAfterRange = 10001;
// std::chrono's calendar types hold years up to this one.
constexpr int64_t kLastChronoYear = 32766;

// Clamps a time into [min().time, max().time]: arithmetic never turns a value into the empty one.
int64_t saturate(Wide v) {
    if (v <= QZDateTime::kEmptyTime)
        return QZDateTime::kEmptyTime + 1;
    if (v > kMaxTime)
        return kMaxTime;
    return static_cast<int64_t>(v);
}

int32_t clampToInt(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

bool isLeapYear(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int64_t dayOf(int64_t t) {
    return floorDiv(t, QZDateTime::kMsPerDay);
}

// The year the ECMAScript search finds for a day: exact inside the range, clamped outside it.
int64_t yearFromDay(int64_t day) {
    if (day < QZDateTime::DayFromYear(kFirstExactYear + 1))
        return kFirstExactYear;
    if (day >= QZDateTime::DayFromYear(kLastExactYear + 1))
        return kYearAfterRange;
    std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{day}}};
    return static_cast<int>(ymd.year());
}

// Month 0-11 of the day `d` of a year (L = 1 in leap years), by the ECMAScript bounds table.
int64_t monthFromDayWithinYear(int64_t d, int64_t leap) {
    static constexpr int64_t kEnds[11] = {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    if (d < kEnds[0])
        return 0;
    for (int64_t m = 1; m < 11; ++m)
        if (d < kEnds[m] + leap)
            return m;
    return 11;
}

// Day of month of day `d` of a year in month `m`.
int64_t dateFromDayWithinYear(int64_t d, int64_t leap, int64_t m) {
    static constexpr int64_t kBefore[12] = {-1, 30, 58, 89, 119, 150, 180, 211, 242, 272, 303, 333};
    if (m == 0)
        return d + 1;
    if (m == 1)
        return d - 30;
    return d - leap - kBefore[m];
}

// Where a non-empty time lies in the year YearFromTime finds for it.
struct YearPosition {
    int64_t year, dayWithinYear, leap;
    int64_t month() const { return monthFromDayWithinYear(dayWithinYear, leap); }
    int64_t date() const { return dateFromDayWithinYear(dayWithinYear, leap, month()); }
};

YearPosition positionOf(int64_t t) {
    int64_t day = dayOf(t);
    int64_t year = yearFromDay(day);
    return {year, day - QZDateTime::DayFromYear(year), isLeapYear(year) ? 1 : 0};
}

// Day number of the first day of month `mn` (0-11) of `y`, searched day by day as ECMAScript's MakeDay does;
// only years outside the exact range take this path. False when none of the 366 days looked at lies in that month.
bool searchMonthStart(int64_t y, int64_t mn, int64_t& first) {
    int64_t day = QZDateTime::DayFromYear(y);
    for (int i = 0; i < 366; ++i, ++day) {
        int64_t year = yearFromDay(day);
        int64_t d = day - QZDateTime::DayFromYear(year);
        if (monthFromDayWithinYear(d, isLeapYear(year)) == mn) {
            first = day;
            return true;
        }
    }
    return false;
}

// Fields of `tm` read as UTC, plus `ms`: the neutral value of those fields.
int64_t fieldsAsUtc(const struct tm& tm, int64_t ms) {
    int64_t day = QZDateTime::MakeDay(int64_t{tm.tm_year} + 1900, tm.tm_mon, tm.tm_mday);
    return QZDateTime::MakeDate(day, QZDateTime::MakeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, ms));
}

// UTC breakdown of a non-negative time as gmtime_r gives it.
struct tm breakDownUtc(int64_t v) {
    struct tm r {};
    int64_t day = v / QZDateTime::kMsPerDay;
    if (day >= QZDateTime::DayFromYear(kLastChronoYear)) {
        time_t seconds = v / QZDateTime::kMsPerSecond;
        gmtime_r(&seconds, &r); // cannot fail: a non-negative 64-bit millisecond count stays below year 3e8
        return r;
    }
    using namespace std::chrono;
    sys_days days{std::chrono::days{day}};
    year_month_day ymd{days};
    int64_t withinDay = v % QZDateTime::kMsPerDay;
    r.tm_year = static_cast<int>(ymd.year()) - 1900;
    r.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
    r.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
    r.tm_hour = static_cast<int>(withinDay / QZDateTime::kMsPerHour);
    r.tm_min = static_cast<int>(withinDay / QZDateTime::kMsPerMinute % 60);
    r.tm_sec = static_cast<int>(withinDay / QZDateTime::kMsPerSecond % 60);
    r.tm_wday = static_cast<int>(weekday{days}.c_encoding());
    r.tm_yday = static_cast<int>((days - sys_days{ymd.year() / January / 1}).count());
    r.tm_zone = "GMT";
    return r;
}

// Time-of-day parts of a non-empty time.
int32_t hoursOf(int64_t t) {
    return static_cast<int32_t>(floorMod(floorDiv(t, QZDateTime::kMsPerHour), 24));
}
int32_t minutesOf(int64_t t) {
    return static_cast<int32_t>(floorMod(floorDiv(t, QZDateTime::kMsPerMinute), 60));
}
int32_t secondsOf(int64_t t) {
    return static_cast<int32_t>(floorMod(floorDiv(t, QZDateTime::kMsPerSecond), 60));
}

QZDateTime withTime(int64_t time, int32_t adjustment) {
    QZDateTime r;
    r.time = time;
    r.localTZA = adjustment;
    return r;
}

} // namespace

// ---- Construction ----

QZDateTime::QZDateTime(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second,
                       uint32_t milliseconds) {
    struct tm tm {};
    // Unsigned wrap-around keeps years before 1900 (and negative years) intact once read back as int.
    tm.tm_year = static_cast<int>(year - 1900u);
    tm.tm_mon = static_cast<int>(month);
    tm.tm_mday = static_cast<int>(day);
    tm.tm_hour = static_cast<int>(hour);
    tm.tm_min = static_cast<int>(minute);
    tm.tm_sec = static_cast<int>(second);
    tm.tm_isdst = -1;
    *this = fromStructTM(TZ::None, &tm, milliseconds);
}

QZDateTime::QZDateTime(std::chrono::system_clock::time_point timePoint)
    : time(std::chrono::duration_cast<std::chrono::microseconds>(timePoint.time_since_epoch()).count() / 1000),
      localTZA(kUnsetTZA) {}

QZDateTime::QZDateTime(const char* isoText) : localTZA(kUnsetTZA) {
    DateTimeParseIso(isoText);
}

QZDateTime QZDateTime::utcNow() {
    return QZDateTime(std::chrono::system_clock::now());
}

QZDateTime QZDateTime::localNow() {
    int64_t t = utcNow().time;
    int32_t z = LocalTZA(t / kMsPerSecond);
    return withTime(saturate(Wide{t} + z), z);
}

QZDateTime QZDateTime::fromTimeT(TimeZoneOffset kind, int64_t seconds, uint32_t milliseconds) {
    int64_t t = saturate(Wide{seconds} * kMsPerSecond + milliseconds);
    if (kind == TZ::None)
        return withTime(t, kUnsetTZA);
    int32_t z = LocalTZA(t / kMsPerSecond);
    return withTime(saturate(kind == TZ::ToLocal ? Wide{t} + z : Wide{t} - z), z);
}

QZDateTime QZDateTime::fromUnixEpochMS(int64_t milliseconds, int32_t adjustment) {
    return withTime(milliseconds, milliseconds == kEmptyTime ? 0 : adjustment);
}

QZDateTime QZDateTime::fromStructTMLocaltime(struct tm* tm, int64_t milliseconds) {
    if (!tm)
        return QZDateTime();
    if (tm->tm_year >= 70) {
        time_t u = mktime(tm);
        if (u >= 0)
            return withTime(saturate(Wide{u} * kMsPerSecond + milliseconds), kUnsetTZA);
    }
    int64_t t = fieldsAsUtc(*tm, milliseconds);
    int32_t z = LocalTZA(t / kMsPerSecond);
    return withTime(saturate(Wide{t} - z), z);
}

QZDateTime QZDateTime::fromStructTM(TimeZoneOffset kind, struct tm* tm, int64_t milliseconds) {
    if (!tm)
        return QZDateTime();
    const struct tm fields = *tm; // before mktime normalises *tm
    QZDateTime r = fromStructTMLocaltime(tm, milliseconds);
    if (kind == TZ::ToUtc)
        return r;
    int32_t z = r.localTZA;
    if (z == kUnsetTZA) {
        // mktime left the offset of its instant in *tm; that instant is r's whole second when ms is below 1000.
        bool sameSecond = milliseconds >= 0 && milliseconds < kMsPerSecond;
        z = sameSecond ? static_cast<int32_t>(tm->tm_gmtoff * kMsPerSecond) : LocalTZA(r.time / kMsPerSecond);
    }
    // The fields counted as UTC directly rather than through the local instant: the same value, except that wall
    // clocks the local zone skips (a daylight-saving gap) keep the fields given.
    int64_t neutral = fieldsAsUtc(fields, milliseconds);
    return withTime(kind == TZ::None ? neutral : saturate(Wide{neutral} + z), z);
}

QZDateTime QZDateTime::fromNearest(bool end, uint32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                   int32_t second, int32_t milliseconds) {
    if (month == -1)
        month = end ? 11 : 0;
    if (day == -1)
        day = end ? getMonthLength(static_cast<int32_t>(year), month) : 1;
    struct tm tm {};
    tm.tm_year = static_cast<int>(year - 1900u);
    tm.tm_mon = month;
    tm.tm_mday = day;
    tm.tm_hour = hour == -1 ? (end ? 23 : 0) : hour;
    tm.tm_min = minute == -1 ? (end ? 59 : 0) : minute;
    tm.tm_sec = second == -1 ? (end ? 59 : 0) : second;
    tm.tm_isdst = -1;
    int64_t ms = milliseconds == -1 ? (end ? 999 : 0) : milliseconds;
    return fromStructTM(TZ::None, &tm, ms);
}

QZDateTime QZDateTime::fixDecadeDate(bool end) const {
    if (time >= 1 && time <= 2199)
        return fromNearest(end, static_cast<uint32_t>(time), -1, -1, -1, -1, -1, -1);
    return *this;
}

void QZDateTime::setLocalTZA(int32_t sign, int32_t hours, int32_t minutes) {
    Wide v = (Wide{hours} * kMsPerHour + Wide{minutes} * kMsPerMinute) * sign;
    if (v <= kUnsetTZA)
        localTZA = kUnsetTZA + 1;
    else if (v > std::numeric_limits<int32_t>::max())
        localTZA = std::numeric_limits<int32_t>::max();
    else
        localTZA = static_cast<int32_t>(v);
}

// ---- Queries ----

int32_t QZDateTime::getFullYear() const {
    if (empty())
        return -1;
    return time < 0 ? clampToInt(YearFromTime(time)) : breakDownUtc(time).tm_year + 1900;
}

int32_t QZDateTime::getMonth() const {
    if (empty())
        return -1;
    return time < 0 ? static_cast<int32_t>(MonthFromTime(time)) : breakDownUtc(time).tm_mon;
}

int32_t QZDateTime::getDate() const {
    if (empty())
        return -1;
    return time < 0 ? clampToInt(DateFromTime(time)) : breakDownUtc(time).tm_mday;
}

int32_t QZDateTime::getHours() const {
    return empty() ? 0 : hoursOf(time);
}
int32_t QZDateTime::getMinutes() const {
    return empty() ? 0 : minutesOf(time);
}
int32_t QZDateTime::getSeconds() const {
    return empty() ? 0 : secondsOf(time);
}

int32_t QZDateTime::knownTZA() const {
    if (localTZA == kUnsetTZA)
        localTZA = empty() ? 0 : LocalTZA(time / kMsPerSecond);
    return localTZA;
}

int64_t QZDateTime::adjustedTime(TimeZoneOffset kind) const {
    if (kind == TZ::None)
        return time;
    int32_t z = knownTZA();
    if (empty())
        return time;
    return saturate(kind == TZ::ToLocal ? Wide{time} + z : Wide{time} - z);
}

QZDateTime QZDateTime::offsetDateTime(TimeZoneOffset kind) const {
    if (kind == TZ::None)
        return *this;
    return withTime(adjustedTime(kind), 0);
}

int64_t QZDateTime::LocalTime() const {
    return adjustedTime(TZ::ToLocal);
}

struct tm QZDateTime::toStructTM(TimeZoneOffset kind) const {
    int64_t v = adjustedTime(kind);
    if (v >= 0)
        return breakDownUtc(v);
    struct tm r {};
    if (v == kEmptyTime) {
        r.tm_year = -1900; // YearFromTime, MonthFromTime and DateFromTime of the empty value: 0, 0 and 1
        r.tm_mday = 1;
    } else {
        YearPosition position = positionOf(v);
        r.tm_year = static_cast<int>(position.year - 1900);
        r.tm_mon = static_cast<int>(position.month());
        r.tm_mday = clampToInt(position.date());
        r.tm_hour = hoursOf(v);
        r.tm_min = minutesOf(v);
        r.tm_sec = secondsOf(v);
    }
    return r;
}

bool QZDateTime::isValidTM(const struct tm& tm) {
    return static_cast<unsigned>(tm.tm_mon) <= 11 && static_cast<unsigned>(tm.tm_mday) - 1u <= 30 &&
           static_cast<unsigned>(tm.tm_hour) <= 23 && static_cast<unsigned>(tm.tm_min) <= 59 &&
           static_cast<unsigned>(tm.tm_sec) <= 59;
}

// ---- Arithmetic ----

QZDateTime& QZDateTime::operator+=(int64_t milliseconds) {
    if (!empty())
        time = saturate(Wide{time} + milliseconds);
    return *this;
}

QZDateTime& QZDateTime::operator-=(int64_t milliseconds) {
    if (!empty())
        time = saturate(Wide{time} - milliseconds);
    return *this;
}

void QZDateTime::setTimePart(int64_t unitMs, int64_t value) {
    if (empty())
        return;
    // The span of the part: hours within a day, minutes and seconds within the next unit, ms within a second.
    int64_t span = unitMs == kMsPerHour ? kMsPerDay : unitMs == 1 ? kMsPerSecond : unitMs * 60;
    int64_t withinDay = floorMod(time, kMsPerDay);
    int64_t oldPart = withinDay % span / unitMs;
    time = saturate(Wide{dayOf(time)} * kMsPerDay + (withinDay - oldPart * unitMs) + Wide{value} * unitMs);
}

void QZDateTime::setHours(int64_t hours) {
    setTimePart(kMsPerHour, hours);
}
void QZDateTime::setMinutes(int64_t minutes) {
    setTimePart(kMsPerMinute, minutes);
}
void QZDateTime::setSeconds(int64_t seconds) {
    setTimePart(kMsPerSecond, seconds);
}
void QZDateTime::setMilliseconds(int64_t milliseconds) {
    setTimePart(1, milliseconds);
}

// ---- Calendar operations ----

int32_t QZDateTime::LocalTZA(int64_t seconds) {
    time_t s = static_cast<time_t>(seconds);
    struct tm local;
    if (!localtime_r(&s, &local)) {
        std::puts("error returned from mktime");
        return 0;
    }
    // The zone's full offset at that instant, whatever size its daylight-saving shift has.
    return static_cast<int32_t>(local.tm_gmtoff * kMsPerSecond);
}

int64_t QZDateTime::DayFromYear(int64_t year) {
    return 365 * (year - 1970) + floorDiv(year - 1969, 4) - floorDiv(year - 1901, 100) + floorDiv(year - 1601, 400);
}

int64_t QZDateTime::MakeDay(int64_t year, int64_t month, int64_t date) {
    Wide y = Wide{year} + floorDiv(month, 12);
    int64_t mn = floorMod(month, 12);
    // Years are 32-bit in the calendar; the search finds no month for others.
    if (y < std::numeric_limits<int32_t>::min() || y > std::numeric_limits<int32_t>::max())
        return 0;
    int64_t year32 = static_cast<int64_t>(y);
    int64_t first = 0;
    if (year32 >= kFirstExactYear && year32 <= kLastExactYear) {
        static constexpr int64_t kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
        first = DayFromYear(year32) + kDaysBefore[mn] + (mn >= 2 && isLeapYear(year32) ? 1 : 0);
    } else if (!searchMonthStart(year32, mn, first)) {
        return 0;
    }
    Wide result = Wide{first} + date - 1;
    if (result < std::numeric_limits<int64_t>::min() || result > kMaxTime)
        return 0;
    return static_cast<int64_t>(result);
}

int64_t QZDateTime::MakeTime(int64_t hour, int64_t minute, int64_t second, int64_t millisecond) {
    return saturate(Wide{hour} * kMsPerHour + Wide{minute} * kMsPerMinute + Wide{second} * kMsPerSecond + millisecond);
}

int64_t QZDateTime::MakeDate(int64_t day, int64_t time) {
    return saturate(Wide{day} * kMsPerDay + time);
}

int64_t QZDateTime::YearFromTime(int64_t t) {
    return t == kEmptyTime ? 0 : yearFromDay(dayOf(t));
}

int64_t QZDateTime::DayWithinYear(int64_t t) {
    return t == kEmptyTime ? 0 : positionOf(t).dayWithinYear;
}

int64_t QZDateTime::InLeapYear(int64_t t) {
    return t != kEmptyTime && isLeapYear(YearFromTime(t)) ? 1 : 0;
}

int64_t QZDateTime::MonthFromTime(int64_t t) {
    return t == kEmptyTime ? 0 : positionOf(t).month();
}

int64_t QZDateTime::DateFromTime(int64_t t) {
    return t == kEmptyTime ? 1 : positionOf(t).date();
}

int64_t QZDateTime::MsFromTime(int64_t t) {
    return t == kEmptyTime ? 0 : floorMod(t, kMsPerSecond);
}

int64_t QZDateTime::DaysInYear(int64_t year) {
    return isLeapYear(year) ? 366 : 365;
}

int32_t QZDateTime::getMonthLength(int32_t year, int32_t month) {
    static constexpr int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (static_cast<uint32_t>(month) > 11)
        return -1;
    return kLengths[month] + (month == 1 && isLeapYear(year) ? 1 : 0);
}

int32_t QZDateTime::getDecadeFromYear(int32_t year) {
    return year == -1 ? -1 : year / 10 * 10;
}
