// Date-time value: reading a typed date expression (a year, a decade, a season, a month, a day, a day with a
// time) into the range of milliseconds it names.
#include "DateTimeElem.h"
#include "DateTimeInterpretationElem.h"
#include "QZDateTime.h"
#include "QZOptionalValue.h"
#include "QZSeason.h"
#include "QZStringUtilDisplay.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using TimePoint = QZDateTime::TimePoint;
using Rule = DateTimeInterpretationElem;

// What a typed text names. Months and days count from 1.
struct TypedDate {
    QZOptionalValue<int> decade, year;
    QZOptionalValue<unsigned> month, day;
    QZOptionalValue<Season> season;
    QZOptionalValue<int> hour, minute, second, millisecond;
    int amPm = 0; // 0 none, 1 am, 2 pm
};

bool inRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

// Reads one token as `meaning` says; false when its value is out of range. latestYear() gives the last year
// accepted; it is called for year and decade tokens only.
template <typename LatestYear>
bool readToken(char meaning, const DateTimeElem& token, TypedDate& out, LatestYear& latestYear) {
    const int32_t value = token.value;
    const auto isYear = [&] { return token.length == 4 && inRange(value, 1000, latestYear()); };
    switch (meaning) {
    case Rule::kYear:
        if (!isYear())
            return false;
        out.year = value;
        return true;
    case Rule::kDecade:
        if (!isYear())
            return false;
        out.decade = value - value % 10;
        return true;
    case Rule::kMonth:
        if (!inRange(value, 1, 12))
            return false;
        out.month = static_cast<unsigned>(value);
        return true;
    case Rule::kDay:
        if (!inRange(value, 1, 31))
            return false;
        out.day = static_cast<unsigned>(value);
        return true;
    case Rule::kSeason:
        if (!inRange(value, 1, 4))
            return false;
        out.season = static_cast<Season>(value);
        return true;
    case Rule::kHour:
        if (!inRange(value, 0, 23))
            return false;
        out.hour = value;
        return true;
    case Rule::kMinute:
        if (!inRange(value, 0, 59))
            return false;
        out.minute = value;
        return true;
    case Rule::kSecond:
        if (!inRange(value, 0, 59))
            return false;
        out.second = value;
        return true;
    case Rule::kFraction: // written digits of a second: 5 is 500 ms, 25 is 250 ms
        if (token.length < 1 || token.length > 3)
            return false;
        out.millisecond = value * (token.length == 1 ? 100 : token.length == 2 ? 10 : 1);
        return true;
    case Rule::kAmPm:
        out.amPm = value;
        return true;
    default: // Rule::kIgnored
        return true;
    }
}

// Reads `text` by the grammar; nothing when it matches no rule or names a value out of range.
std::optional<TypedDate> readTypedDate(const QZString& text) {
    const std::optional<std::vector<DateTimeElem>> tokens = DateTimeElem::tokenize(text, Rule::kMaxTokens);
    if (!tokens)
        return std::nullopt;
    const auto& rules = Rule::grammar();
    const auto rule = rules.find(DateTimeElem::kinds(*tokens));
    if (rule == rules.end())
        return std::nullopt;

    std::optional<int> latest;
    auto latestYear = [&] {
        if (!latest)
            latest = QZDateTime::localNow().getFullYear() + 10;
        return *latest;
    };
    TypedDate out;
    const std::string& meanings = rule->second;
    for (size_t i = 0; i < tokens->size(); ++i)
        if (!readToken(meanings[i], (*tokens)[i], out, latestYear))
            return std::nullopt;

    if (out.day.has_value()) {
        if (!out.month.has_value())
            return std::nullopt;
        const int32_t month = static_cast<int32_t>(out.month.value()) - 1;
        if (static_cast<int32_t>(out.day.value()) > QZDateTime::getMonthLength(out.year.value(), month))
            return std::nullopt;
    }
    if (out.hour.has_value() && out.amPm != 0) {
        int hour = out.hour.value() == 12 ? 0 : out.hour.value();
        if (hour > 12)
            return std::nullopt;
        out.hour = out.amPm == 2 ? hour + 12 : hour;
    }
    return out;
}

TimePoint startOfDay(int year, unsigned month, unsigned day) {
    return TimePoint{sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}}};
}

// The last millisecond of the day, in microseconds.
TimePoint endOfDay(TimePoint start) {
    return start + days{1} - milliseconds{1};
}

// The first and last moment of what `date` names; false when it names no year and no decade.
bool rangeOf(const TypedDate& date, TimePoint& start, TimePoint& end) {
    if (date.decade.has_value()) {
        start = startOfDay(date.decade.value(), 1, 1);
        end = endOfDay(startOfDay(date.decade.value() + 9, 12, 31));
    } else if (date.year.has_value() && date.month.has_value() && date.day.has_value()) {
        start = startOfDay(date.year.value(), date.month.value(), date.day.value());
        end = endOfDay(start);
        if (date.hour.has_value()) {
            start += hours{date.hour.value()};
            if (date.minute.has_value()) {
                start += minutes{date.minute.value()};
                if (date.second.has_value()) {
                    start += seconds{date.second.value()};
                    if (date.millisecond.has_value())
                        start += milliseconds{date.millisecond.value()};
                }
            }
            end = start;
        }
    } else if (date.year.has_value() && date.month.has_value()) {
        const year_month_day_last last{std::chrono::year{date.year.value()}, month_day_last{month{date.month.value()}}};
        start = startOfDay(date.year.value(), date.month.value(), 1);
        end = endOfDay(TimePoint{sys_days{last}});
    } else if (date.year.has_value() && date.season.has_value()) {
        QZDateTime::getDateRangeFromSeason(date.year.value(), date.season.value(), start, end);
    } else if (date.year.has_value()) {
        start = startOfDay(date.year.value(), 1, 1);
        end = endOfDay(startOfDay(date.year.value(), 12, 31));
    } else {
        return false;
    }
    return true;
}

} // namespace

bool QZDateTime::parseDateTimeString(const QZString& text, int64_t& start, int64_t& end) {
    start = end = kEmptyTime;
    bool timeGiven = false;
    const std::optional<QZDateTime> shown = parseDisplayString(QZStringUtil::trim(text), &timeGiven);
    if (shown) {
        QZDateTime last = *shown;
        if (!timeGiven)
            last += kMsPerDay - 1;
        start = shown->time;
        end = last.time;
        return true;
    }
    const std::optional<TypedDate> date = readTypedDate(text);
    TimePoint first, last;
    if (!date || !rangeOf(*date, first, last))
        return false;
    start = timepointToEpoch(first);
    end = timepointToEpoch(last);
    return true;
}

bool QZDateTime::parseDateTimeString(const QZString& text, QZOptionalValue<int>& decade, QZOptionalValue<int>& year,
                                     QZOptionalValue<unsigned>& month, QZOptionalValue<unsigned>& day,
                                     QZOptionalValue<Season>& season, QZOptionalValue<int>& hour,
                                     QZOptionalValue<int>& minute, QZOptionalValue<int>& second,
                                     QZOptionalValue<int>& millisecond) {
    const std::optional<TypedDate> date = readTypedDate(text);
    if (!date)
        return false;
    decade.copyIfValid(date->decade);
    year.copyIfValid(date->year);
    month.copyIfValid(date->month);
    day.copyIfValid(date->day);
    season.copyIfValid(date->season);
    hour.copyIfValid(date->hour);
    minute.copyIfValid(date->minute);
    second.copyIfValid(date->second);
    millisecond.copyIfValid(date->millisecond);
    return true;
}
