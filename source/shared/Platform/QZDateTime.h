// QZDateTime: the one date-time value of the system. A millisecond count since 1970-01-01 counted as if UTC and
// a cached local time-zone adjustment; proleptic Gregorian calendar arithmetic, the fixed text forms, locale
// display and parsing, seasons and calendar names.
// A value is either a UTC instant or a neutral wall-clock value; the value does not record which.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <ctime>
#include <limits>
#include <locale>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class QZString;
enum class Season : uint8_t;
template <class T> class QZOptionalValue;

#pragma pack(push, 1)
class QZDateTime {
public:
    static constexpr int64_t kEmptyTime = std::numeric_limits<int64_t>::min();
    static constexpr int32_t kUnsetTZA = std::numeric_limits<int32_t>::min();
    static constexpr int64_t kMsPerDay = 86'400'000;
    static constexpr int64_t kMsPerHour = 3'600'000;
    static constexpr int64_t kMsPerMinute = 60'000;
    static constexpr int64_t kMsPerSecond = 1000;
    // Seconds from the QuickTime epoch (1904-01-01T00:00:00 UTC) to the Unix epoch.
    static constexpr int64_t kMoovEpochOffset = 2'082'844'800;

    // How a stored value is read before it is broken down or converted.
    enum class TimeZoneOffset : uint8_t {
        None = 0,    // unchanged
        ToLocal = 1, // plus localTZA: a UTC instant read as local wall clock
        ToUtc = 2,   // minus localTZA: a local wall-clock value read as a UTC instant
    };

    // Milliseconds since 1970-01-01T00:00:00.000 counted as if UTC; kEmptyTime means empty.
    int64_t time = kEmptyTime;
    // Local wall clock minus UTC in milliseconds for this value; kUnsetTZA until computed. A cache: operations
    // that need it fill it in, also on const objects, so share an object between threads only once it is set.
    mutable int32_t localTZA = 0;

    // Lengths of the date part and the time part of a display text.
    enum class Format : uint8_t { None = 0, Default = 1, Short = 2, Medium = 3, Long = 4, Full = 5 };

    // Time points of the season functions: microseconds since 1970-01-01 00:00, the scale of a neutral value's
    // `time` times 1000. The smallest count is the empty value.
    using TimePoint = std::chrono::sys_time<std::chrono::microseconds>;

    // ---- Construction ----

    // The empty value with adjustment 0.
    QZDateTime() = default;
    // Neutral value of the given calendar fields (month 0-11); out-of-range fields carry into the next unit.
    QZDateTime(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second,
               uint32_t milliseconds);
    // UTC instant of a clock reading, truncated toward zero to milliseconds; adjustment unset.
    explicit QZDateTime(std::chrono::system_clock::time_point timePoint);
    // Parses ISO 8601 text (see DateTimeParseIso); empty with adjustment unset for text under 4 bytes.
    explicit QZDateTime(const char* isoText);

    // The system clock now as a UTC instant; adjustment unset.
    static QZDateTime utcNow();
    // The local wall clock now as a neutral value; localTZA holds the adjustment in force.
    static QZDateTime localNow();
    // seconds * 1000 + milliseconds; ToLocal adds and ToUtc subtracts LocalTZA of that instant (and stores it),
    // None leaves the adjustment unset.
    static QZDateTime fromTimeT(TimeZoneOffset kind, int64_t seconds, uint32_t milliseconds);
    // A value of `milliseconds` with the given adjustment (0 when the value is empty).
    static QZDateTime fromUnixEpochMS(int64_t milliseconds, int32_t adjustment);
    // The UTC instant of `tm`'s fields read as local time (mktime decides daylight saving when tm_isdst is -1
    // and may normalise `*tm` in place). Empty for a null `tm`.
    static QZDateTime fromStructTMLocaltime(struct tm* tm, int64_t milliseconds);
    // `tm`'s fields read as kind says: None gives the neutral value of the fields, ToUtc the UTC instant of the
    // fields read as local time, ToLocal the fields read as UTC moved to local wall clock. None and ToLocal keep the
    // fields also where the local zone skips that wall clock. localTZA: the local offset there. Empty for a null `tm`.
    static QZDateTime fromStructTM(TimeZoneOffset kind, struct tm* tm, int64_t milliseconds);
    // The first (end false) or last (end true) moment of the period the fields describe; -1 marks a field as not
    // given. A neutral value.
    static QZDateTime fromNearest(bool end, uint32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                  int32_t second, int32_t milliseconds);
    // For a bare year (1-2199) stored in `time`: the first or last moment of that year; otherwise a copy.
    QZDateTime fixDecadeDate(bool end) const;
    // Start values of minimum and maximum searches; neither is valid().
    static QZDateTime min() { return fromUnixEpochMS(kEmptyTime + 1, 0); }
    static QZDateTime max() { return fromUnixEpochMS(std::numeric_limits<int64_t>::max(), 0); }

    // Replaces the millisecond count; the adjustment stays.
    void setTime(int64_t milliseconds) { time = milliseconds; }
    // localTZA = sign * (hours h + minutes m), saturated into the 32-bit range (never the unset marker).
    void setLocalTZA(int32_t sign, int32_t hours, int32_t minutes);

    // ---- Queries ----

    bool empty() const { return time == kEmptyTime; }
    // False only for min() and max(); the empty value is valid.
    bool valid() const { return time != kEmptyTime + 1 && time != std::numeric_limits<int64_t>::max(); }
    // Calendar fields of the stored value, no adjustment: year, month 0-11, day 1-31; -1 when empty.
    int32_t getFullYear() const;
    int32_t getMonth() const;
    int32_t getDate() const;
    // Time-of-day parts of the stored value, no adjustment; 0 when empty.
    int32_t getHours() const;
    int32_t getMinutes() const;
    int32_t getSeconds() const;
    // Whole seconds, truncated toward zero (not tested for empty).
    int64_t getEpochValue() const { return time / kMsPerSecond; }
    // A copy with adjustment 0.
    QZDateTime getNeutralTime() const { return fromUnixEpochMS(time, 0); }
    // The value moved as kind says, with adjustment 0; an empty value stays empty.
    QZDateTime offsetDateTime(TimeZoneOffset kind) const;
    // time + localTZA in milliseconds (the adjustment is filled in first when unset); empty stays empty.
    int64_t LocalTime() const;
    // Calendar fields of the value read as kind says. Non-negative values fill every field as gmtime_r does;
    // negative ones fill year, month, day and time of day by the calendar operations below, the rest 0.
    struct tm toStructTM(TimeZoneOffset kind) const;
    // True when month, day, hour, minute and second lie in their ranges (negative fields fail); the year is free.
    static bool isValidTM(const struct tm& tm);

    // ---- Comparison and arithmetic: by `time` alone ----

    friend bool operator==(const QZDateTime& a, const QZDateTime& b) { return a.time == b.time; }
    friend auto operator<=>(const QZDateTime& a, const QZDateTime& b) { return a.time <=> b.time; }
    // Moves a non-empty value, saturating at min() and max(); an empty value stays empty.
    QZDateTime& operator+=(int64_t milliseconds);
    QZDateTime& operator-=(int64_t milliseconds);
    // Replace one time-of-day part, keeping the day and the other parts; out-of-range arguments carry.
    // Results saturate at min() and max(); an empty value stays empty; the adjustment is kept.
    void setHours(int64_t hours);
    void setMinutes(int64_t minutes);
    void setSeconds(int64_t seconds);
    void setMilliseconds(int64_t milliseconds);

    // ---- Calendar operations (ECMAScript date arithmetic, proleptic Gregorian) ----

    // Local wall clock minus UTC in milliseconds at `seconds` since the epoch, daylight saving included; 0 (with
    // "error returned from mktime" on standard output) when the platform cannot convert the instant.
    static int32_t LocalTZA(int64_t seconds);
    // Day number of the given date; month carries into the year. 0 when the year lies outside the calendar's range.
    static int64_t MakeDay(int64_t year, int64_t month, int64_t date);
    static int64_t MakeTime(int64_t hour, int64_t minute, int64_t second, int64_t millisecond);
    static int64_t MakeDate(int64_t day, int64_t time);
    // Day number of 1 January of `year`.
    static int64_t DayFromYear(int64_t year);
    // Year of t; exact for -110 to 9999, 10001 for later and -110 for earlier instants; 0 when empty.
    static int64_t YearFromTime(int64_t t);
    // Month 0-11 of t within YearFromTime(t); 0 when empty.
    static int64_t MonthFromTime(int64_t t);
    // Day of month 1-31 of t; 1 when empty.
    static int64_t DateFromTime(int64_t t);
    // Milliseconds 0-999 of t; 0 when empty.
    static int64_t MsFromTime(int64_t t);
    // Days since 1 January of YearFromTime(t); 0 when empty.
    static int64_t DayWithinYear(int64_t t);
    // 1 when YearFromTime(t) is a leap year, else 0 (also when empty).
    static int64_t InLeapYear(int64_t t);
    static int64_t DaysInYear(int64_t year);
    // Days of month 0-11 of `year`; -1 for a month outside 0-11.
    static int32_t getMonthLength(int32_t year, int32_t month);
    // year rounded toward zero to a multiple of 10; -1 for -1.
    static int32_t getDecadeFromYear(int32_t year);

    // ---- Fixed text forms ----
    // Formatters given ToLocal or ToUtc fill an unset adjustment first.

    // "YYYY-MM-DD hh:mm:ss"
    std::string toDebugString(TimeZoneOffset kind) const;
    // "YYYY:MM:DD hh:mm:ss"
    std::string toExifDate(TimeZoneOffset kind) const;
    // "YYYY-MM-DD"
    std::string toDateString(TimeZoneOffset kind) const;
    // "YYYY/MM/DD hh:mm:ss" of the stored value.
    std::string toUTCString() const;
    // "YYYY-MM-DDThh:mm:ss.mmm" of the stored value (no conversion).
    std::string toLocalISOString() const;
    // toLocalISOString() followed by "Z" (no conversion).
    std::string toUtcISOString() const;
    // "YYYYMMDD_hhmmss"
    std::string toFileNameString(TimeZoneOffset kind) const;
    // "YYYY/MM/DD hh:mm:ss.mmm" (withDate) or "hh:mm:ss.mmm" by the calendar operations; time 0 when empty.
    std::string toLongTimeString(TimeZoneOffset kind, bool withDate) const;
    // "hh:mm:ss" by the calendar operations; 0 when empty.
    std::string toTimeString(TimeZoneOffset kind) const;

    // Overwrites this value from ISO 8601 text: the wall clock as written (neutral), the zone designator only
    // sets localTZA. Numbers are read at fixed positions; text under 4 bytes (or null) leaves the value empty.
    void DateTimeParseIso(const char* text);
    // EXIF "YYYY:MM:DD hh:mm:ss[.fff]" (or with '-' in the date) as a neutral value. Empty, with *failed true,
    // when the text does not hold a valid date; *failed (when given) is false otherwise.
    static QZDateTime fromExifDate(const std::string& text, bool* failed);
    // "YYYYMMDD_hhmmss" as a neutral value; empty when invalid. `kind` has no effect.
    static QZDateTime fromFileNameString(std::string text, TimeZoneOffset kind);
    // UTC instant of QuickTime movie-header seconds (since 1904). With fixUnixEpoch, a result before 1970 is
    // taken as Unix-epoch seconds instead. Empty for seconds whose time does not fit the value.
    static QZDateTime fromMoovEpochSeconds(uint64_t seconds, bool fixUnixEpoch);

    // ---- Locale display and parsing (the translation locale, QZString::locale(), unless one is given) ----

    // Display text of the value: the locale's date form, time form or combined form in the given lengths (a part
    // in format None is left out; a format outside 1-5 gives the locale default). localZone false shows the stored
    // fields unchanged; true reads the value as a UTC instant and shows it in the process's time zone. Seconds are
    // the finest part. Empty for (None, None), for the empty value and for values outside the calendar.
    QZString toDisplayString(Format date, Format time, bool localZone, const std::locale* locale = nullptr) const;
    // toDisplayString(date, time, true, locale).
    QZString toLocalTimeDisplayString(Format date, Format time, const std::locale* locale = nullptr) const;
    // Whether the translation locale writes times on a 24-hour clock (its short time form's hour field).
    static bool isCurrentLocale24Hour();
    // First day of the week of the translation locale: 0 Sunday, 1 Monday, ... 6 Saturday.
    static int getFirstDayOfWeekZeroBased();
    // The calendar days of `first` and `last` (stored fields) as one medium date when they are the same day, else
    // "first - last"; withDay false writes full month name and year instead. "undated" when either is empty.
    static QZString toDateRangeString(const QZDateTime& first, const QZDateTime& last, bool withDay);
    // Reads display text by trying, in order: "yyyy/MM/d hh:mm:ss a", "d/MM/yyyy hh:mm:ss a", the same two
    // without seconds, the locale's full, long and medium date with its default time, "yyyy/MM/d", and the
    // locale's full, long, medium and short date. The first form that reads the start of the text wins (what
    // follows it is ignored); fields out of range fail the form. Returns a neutral value with milliseconds 0, and
    // sets *timeGiven (when given) to whether the form held a time; nothing, with *timeGiven unchanged, when no
    // form reads the text.
    static std::optional<QZDateTime> parseDisplayString(const QZString& text, bool* timeGiven,
                                                        const std::locale* locale = nullptr);

    // ---- Typed date expressions ----

    // The range of days, months, seasons, years or decades a typed text names (a year, "1990s", "Summer 2019",
    // "March 2019", "3/15/2019", a day with a time). The text is read as display text first (parseDisplayString;
    // a date without a time gives the whole day), else by the typed-date grammar. On success start and end hold
    // the first and last millisecond of the range as neutral values, start <= end, both inclusive; a time names
    // a single millisecond and is ignored unless a full date is given. False, with start and end empty, when the
    // text names no year or decade or the grammar rejects it.
    static bool parseDateTimeString(const QZString& text, int64_t& start, int64_t& end);
    // The typed-date grammar alone: month and season names in the current language or in English, numeric dates
    // month first, times on a 24-hour or a 12-hour clock. On success sets the outputs the text names (month 1-12,
    // day 1-31, hour 0-23) and leaves the others as they were; on failure changes none of them.
    static bool parseDateTimeString(const QZString& text, QZOptionalValue<int>& decade, QZOptionalValue<int>& year,
                                    QZOptionalValue<unsigned>& month, QZOptionalValue<unsigned>& day,
                                    QZOptionalValue<Season>& season, QZOptionalValue<int>& hour,
                                    QZOptionalValue<int>& minute, QZOptionalValue<int>& second,
                                    QZOptionalValue<int>& millisecond);

    // ---- Seasons ----
    // The season getters first load the account's season dates (loadSeasonInfo) while none are applied, asking
    // the application service again only once another service is registered or loadSeasonInfo is called.

    // Applies the account's season dates when the application service has them (and they are valid); otherwise
    // changes nothing.
    static void loadSeasonInfo();
    // Applies four season start days (Spring, Summer, Fall, Winter): each season ends the day before the next
    // starts. False, changing nothing, when a start is not a valid month and day.
    static bool setSeasonInfo(std::chrono::month_day spring, std::chrono::month_day summer,
                              std::chrono::month_day fall, std::chrono::month_day winter);
    // The season's name (key in context "season"); "Not A Season" for a value outside 1-4.
    static QZString getSeasonName(Season season);
    // The names of Spring, Summer, Fall and Winter.
    static std::vector<QZString> getSeasonNames();
    // The season of month 1-12 and day 1-31 by the season table; None outside those ranges.
    static Season getSeasonFromMD(int month, int day);
    // start = 00:00:00.000 on the season's first day in `year` (taken as a 16-bit year), end = 23:59:59.999 on
    // its last day (in the next year for the season that wraps). Both untouched for a season outside 1-4.
    static void getDateRangeFromSeason(int year, Season season, TimePoint& start, TimePoint& end);
    // The season containing tp (a wrapping season also from the year before) and its range; None with
    // start = end = tp when no season contains it.
    static void getSeasonFromTimepoint(TimePoint tp, Season& season, TimePoint& start, TimePoint& end);
    // The season whose range is exactly [start, end], and its first year in *year (when given); None otherwise.
    static Season getSeasonFromDateRange(TimePoint start, TimePoint end, int* year);
    // Milliseconds of tp rounded toward minus infinity; the empty value stays empty.
    static int64_t timepointToEpoch(TimePoint tp);
    // ms * 1000, saturating short of the empty value; the empty value stays empty.
    static TimePoint epochToTimepoint(int64_t ms);
    // Proleptic Gregorian fields of tp (month 1-12, day 1-31), no time zone applied.
    static void breakDownTimePoint(TimePoint tp, int& year, unsigned& month, unsigned& day, int& hour, int& minute,
                                   int& second, int& ms);

    // ---- Calendar names ----

    // Name and abbreviation of month 0-11; empty for other months.
    static QZString getMonthName(int month);
    static QZString getMonthAbbreviation(int month);
    // The same for this value's month; empty for the empty value.
    QZString getMonthName() const;
    QZString getMonthAbbreviation() const;
    // Weekday 0 (Sunday) to 6 of the stored day; 0 for the empty value.
    int getDayOfTheWeek() const;
    QZString getDayOfWeekName() const;
    QZString getDayOfWeekNameAbbreviation() const;
    // Abbreviation and initial of weekday 0 (Sunday) to 6; empty for other values.
    static QZString getDayOfWeekNameAbbreviation(int weekday);
    static QZString getDayOfWeekNameInitial(int weekday);

    // ---- Calendar helpers (stored fields, no adjustment, unless said) ----

    // Same year, month and day as localNow().
    bool isToday() const;
    // The stored day is the day before localNow()'s; never for the empty value.
    bool isYesterday() const;
    // Year rounded toward zero to a multiple of 10; -1 for the empty value.
    int32_t getDecade() const;
    // getFullYear(), getMonth() (0-11) and getDate().
    void getAll(int& year, int& month, int& day) const;
    // 0-999; 0 for the empty value.
    int32_t getMilliseconds() const;
    // Days since 1 January (0 for 1 January).
    int32_t getDayOfYear() const;
    // True at 00:00:00.000 and for the empty value.
    bool isMidnight() const;
    // Time-of-day period of the hour: 7 night (0-2, 22-23), 1 early morning (3-5), 2 morning (6-8), 3 late morning
    // (9-11), 4 afternoon (12-15), 5 early evening (16-17), 6 evening (18-21); 7 for the empty value.
    int32_t getTimeOfDayPeriod() const;
    // UTC minus local time in minutes (fills an unset adjustment first).
    int32_t getTimezoneOffset() const;
    // 1 January of `year` at 00:00:00.000, neutral.
    static QZDateTime getDateTimeAtStartOfYear(int year);
    // The last day of month 0-11 of `year` at 23:59:59.999, neutral; day -1 for another month.
    static QZDateTime getDateTimeAtEndOfYearMonth(int year, int month);
    static QZDateTime getDateTimeAtEndOfYear(int year);

private:
    // Fills an unset localTZA from the stored time and returns it.
    int32_t knownTZA() const;
    // The stored time moved as kind says, saturating at min() and max(); empty stays empty.
    int64_t adjustedTime(TimeZoneOffset kind) const;
    // Replaces the time-of-day part selected by `unitMs` with `value` units.
    void setTimePart(int64_t unitMs, int64_t value);
};
#pragma pack(pop)

static_assert(sizeof(QZDateTime) == 12, "QZDateTime is embedded packed in stored records");

// The calendar days y1-m1-d1 and y2-m2-d2 (months 0-11; out-of-range fields carry) as one medium date when all
// three fields are equal, else "A - B"; withDay false writes full month name and year instead of the date.
QZString toDateRangeString(int32_t year1, int32_t month1, int32_t day1, int32_t year2, int32_t month2, int32_t day2,
                           bool withDay);
// True when the ranges [aStart, aEnd] and [bStart, bEnd] share at least one millisecond (`time` only).
bool datesAreOverlapping(const QZDateTime& aStart, const QZDateTime& aEnd, const QZDateTime& bStart,
                         const QZDateTime& bEnd);
static_assert(std::is_trivially_copyable_v<QZDateTime>);
