// Date-time value: the fixed, locale-independent text forms (ISO 8601, EXIF, file names, debug and log forms)
// and the conversion from QuickTime movie-header seconds.
#include "QZDateTime.h"
#include "QZInstrumentationImage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using TZ = QZDateTime::TimeZoneOffset;

// The calendar fields of a broken-down time as written: full year, month 1-12.
struct Fields {
    int year, month, day, hour, minute, second;
    explicit Fields(const struct tm& tm)
        : year(tm.tm_year + 1900), month(tm.tm_mon + 1), day(tm.tm_mday), hour(tm.tm_hour), minute(tm.tm_min),
          second(tm.tm_sec) {}
};

std::string fromBuffer(const char* buffer, int length) {
    return length > 0 ? std::string(buffer, length) : "";
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number at `pos` as atoi reads it (blanks, sign, digits up to the first other byte; 0 without digits), with
// values beyond 32 bits saturated instead of undefined.
int32_t numberAt(const char* s, size_t pos) {
    long long v = std::strtoll(s + pos, nullptr, 10);
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// The EXIF and file-name validation of scanned fields.
bool validFields(int year, int month, int day, int hour, int minute, int second) {
    return year != 0 && static_cast<unsigned>(month) - 1u <= 11 && static_cast<unsigned>(day) - 1u <= 30 &&
           static_cast<unsigned>(hour) <= 23 && static_cast<unsigned>(minute) <= 59 &&
           static_cast<unsigned>(second) <= 59;
}

QZDateTime neutralFromFields(int year, int month, int day, int hour, int minute, int second, int ms) {
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return QZDateTime::fromStructTM(TZ::None, &tm, ms);
}

} // namespace

// ---- Output forms ----

std::string QZDateTime::toDebugString(TimeZoneOffset kind) const {
    Fields f(toStructTM(kind));
    char buffer[96];
    return fromBuffer(buffer, std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month,
                                            f.day, f.hour, f.minute, f.second));
}

std::string QZDateTime::toExifDate(TimeZoneOffset kind) const {
    Fields f(toStructTM(kind));
    char buffer[96];
    return fromBuffer(buffer, std::snprintf(buffer, sizeof buffer, "%04d:%02d:%02d %02d:%02d:%02d", f.year, f.month,
                                            f.day, f.hour, f.minute, f.second));
}

std::string QZDateTime::toDateString(TimeZoneOffset kind) const {
    Fields f(toStructTM(kind));
    char buffer[64];
    return fromBuffer(buffer, std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", f.year, f.month, f.day));
}

std::string QZDateTime::toUTCString() const {
    Fields f(toStructTM(TZ::None));
    char buffer[96];
    return fromBuffer(buffer, std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", f.year, f.month,
                                            f.day, f.hour, f.minute, f.second));
}

std::string QZDateTime::toLocalISOString() const {
    Fields f(toStructTM(TZ::None));
    char buffer[96];
    return fromBuffer(buffer,
                      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", f.year, f.month, f.day,
                                    f.hour, f.minute, f.second, static_cast<int>(MsFromTime(time))));
}

std::string QZDateTime::toUtcISOString() const {
    return toLocalISOString() + "Z";
}

std::string QZDateTime::toFileNameString(TimeZoneOffset kind) const {
    Fields f(toStructTM(kind));
    char buffer[96];
    return fromBuffer(buffer, std::snprintf(buffer, sizeof buffer, "%04d%02d%02d_%02d%02d%02d", f.year, f.month, f.day,
                                            f.hour, f.minute, f.second));
}

std::string QZDateTime::toLongTimeString(TimeZoneOffset kind, bool withDate) const {
    QZDateTime v = fromUnixEpochMS(adjustedTime(kind), 0);
    auto ms = static_cast<int>(MsFromTime(v.time));
    char buffer[128];
    if (!withDate)
        return fromBuffer(buffer, std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", v.getHours(),
                                                v.getMinutes(), v.getSeconds(), ms));
    return fromBuffer(buffer, std::snprintf(buffer, sizeof buffer, "%04lld/%02lld/%02lld %02d:%02d:%02d.%03d",
                                            static_cast<long long>(YearFromTime(v.time)),
                                            static_cast<long long>(MonthFromTime(v.time) + 1),
                                            static_cast<long long>(DateFromTime(v.time)), v.getHours(), v.getMinutes(),
                                            v.getSeconds(), ms));
}

std::string QZDateTime::toTimeString(TimeZoneOffset kind) const {
    QZDateTime v = fromUnixEpochMS(adjustedTime(kind), 0);
    char buffer[64];
    return fromBuffer(
        buffer, std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", v.getHours(), v.getMinutes(), v.getSeconds()));
}

// ---- Parsers ----

void QZDateTime::DateTimeParseIso(const char* s) {
    time = kEmptyTime;
    size_t n = s ? std::strlen(s) : 0;
    if (n < 4)
        return;
    int32_t year = numberAt(s, 0);
    int32_t month = 1, day = 1;
    size_t p = 4;
    if (n > 4 && s[4] == '-') {
        month = numberAt(s, 5);
        p = 7;
        if (n >= 8 && s[7] == '-') {
            day = numberAt(s, 8);
            p = 10;
        }
    }
    int32_t hour = 0, minute = 0, second = 0, ms = 0;
    if (p < n && s[p] == 'T') {
        hour = numberAt(s, p + 1);
        // Each separator is looked for only after the one before it; p ends on the first one missing.
        size_t next = p + 3;
        if (next < n && s[next] == ':') {
            minute = numberAt(s, next + 1);
            next = p + 6;
            if (next < n && s[next] == ':') {
                second = numberAt(s, next + 1);
                next = p + 9;
                if (next < n && s[next] == '.') {
                    ms = numberAt(s, next + 1);
                    next = p + 13;
                }
            }
        }
        p = next;
    }
    int32_t sign = 1;
    if (p < n && s[p] == 'Z') {
        sign = 0;
        ++p;
    }
    int32_t zoneHours = 0, zoneMinutes = 0;
    if (p < n && (s[p] == '+' || s[p] == '-')) {
        sign = s[p] == '+' ? 1 : -1;
        // The hours are two digits; a designator cut short or not followed by digits sets no offset.
        if (p + 2 < n && isDigit(s[p + 1]) && isDigit(s[p + 2])) {
            zoneHours = (s[p + 1] - '0') * 10 + (s[p + 2] - '0');
            if (p + 3 < n && s[p + 3] == ':')
                zoneMinutes = numberAt(s, p + 4);
        }
    }
    setLocalTZA(sign, zoneHours, zoneMinutes);
    time = MakeDate(MakeDay(year, int64_t{month} - 1, day), MakeTime(hour, minute, second, ms));
}

QZDateTime QZDateTime::fromExifDate(const std::string& text, bool* failed) {
    if (failed)
        *failed = true;
    if (text.size() < 10)
        return QZDateTime();
    const char* s = text.c_str();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (s[4] == '-')
        std::sscanf(s, "%04d-%02d-%02d", &year, &month, &day);
    else if (s[4] == ':')
        std::sscanf(s, "%04d:%02d:%02d", &year, &month, &day);
    else
        return QZDateTime();
    // The byte at 10 between date and time is not examined: a blank and 'T' both work.
    if (text.size() >= 13)
        std::sscanf(s + 11, "%02d", &hour);
    if (text.size() >= 16)
        std::sscanf(s + 13, ":%02d", &minute);
    if (text.size() >= 19)
        std::sscanf(s + 16, ":%02d", &second);
    int ms = 0;
    if (text.size() >= 21 && (s[19] == '.' || s[19] == ',')) {
        int digits = 0;
        for (size_t i = 20; digits < 3 && i < text.size() && isDigit(s[i]); ++i, ++digits)
            ms = ms * 10 + (s[i] - '0');
        for (int k = digits; k < 3; ++k)
            ms *= 10;
    }
    if (!validFields(year, month, day, hour, minute, second))
        return QZDateTime();
    if (failed)
        *failed = false;
    return neutralFromFields(year, month, day, hour, minute, second, ms);
}

QZDateTime QZDateTime::fromFileNameString(std::string text, TimeZoneOffset) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::sscanf(text.c_str(), "%04d%02d%02d_%02d%02d%02d", &year, &month, &day, &hour, &minute, &second);
    if (!validFields(year, month, day, hour, minute, second))
        return QZDateTime();
    return neutralFromFields(year, month, day, hour, minute, second, 0);
}

QZDateTime QZDateTime::fromMoovEpochSeconds(uint64_t seconds, bool fixUnixEpoch) {
    // Larger header values would overflow the millisecond count.
    constexpr uint64_t kMaxSeconds = std::numeric_limits<int64_t>::max() / kMsPerSecond + kMoovEpochOffset;
    if (seconds > kMaxSeconds)
        return QZDateTime();
    auto signedSeconds = static_cast<int64_t>(seconds);
    QZDateTime r = fromUnixEpochMS((signedSeconds - kMoovEpochOffset) * kMsPerSecond, kUnsetTZA);
    if (fixUnixEpoch && r.getFullYear() < 1970) {
        // The file holds Unix-epoch seconds.
        QZInstrumentation::Image::FixedIncorrectMoovEpoch(signedSeconds);
        r.time = signedSeconds * kMsPerSecond;
    }
    return r;
}
