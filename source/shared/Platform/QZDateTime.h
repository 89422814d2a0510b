// QZDateTime: the one date-time value of the system. A millisecond count since 1970-01-01 counted as if UTC and
// a cached local time-zone adjustment; proleptic Gregorian calendar arithmetic and the fixed text forms.
// A value is either a UTC instant or a neutral wall-clock value; the value does not record which.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <type_traits>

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
static_assert(std::is_trivially_copyable_v<QZDateTime>);
