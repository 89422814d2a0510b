// Time spans: rounding to whole units and the translated and compact texts.
#include "QZTimeSpan.h"

#include "QZString.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace {

constexpr float kYear = 3.1536e10f;
constexpr float kMonthOfTotals = 2.628e9f;
constexpr float kMonthOfText = 2.6297423e9f;
constexpr float kDay = 8.64e7f;
constexpr float kHour = 3.6e6f;
constexpr float kMinute = 60'000.0f;
constexpr float kSecond = 1'000.0f;

// milliseconds / unit in single precision, rounded half away from zero.
double roundedUnits(int64_t milliseconds, float unit) {
    float value = static_cast<float>(milliseconds) / unit;
    return value >= 0 ? std::floor(value + 0.5f) : std::ceil(value - 0.5f);
}

template <typename Int> Int saturated(double value) {
    if (value >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (value <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

// r minus whole units, truncated, not below 0.
int64_t remainderAfter(int64_t r, float units, float unit) {
    double rest = static_cast<double>(r) - std::floor(units) * static_cast<double>(unit);
    return rest > 0 ? static_cast<int64_t>(rest) : 0;
}

} // namespace

void QZTimeSpan::start() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    milliseconds = std::chrono::duration_cast<std::chrono::microseconds>(now).count() / 1000;
}

int32_t QZTimeSpan::TotalYears() const {
    return saturated<int32_t>(roundedUnits(milliseconds, kYear));
}

int32_t QZTimeSpan::TotalMonths() const {
    return saturated<int32_t>(roundedUnits(milliseconds, kMonthOfTotals));
}

int32_t QZTimeSpan::TotalDays() const {
    return saturated<int32_t>(roundedUnits(milliseconds, kDay));
}

int64_t QZTimeSpan::TotalSeconds() const {
    return saturated<int64_t>(roundedUnits(milliseconds, kSecond));
}

QZString QZTimeSpan::toString(bool brief) const {
    std::string text = milliseconds < 0 ? "-" : "";
    bool first = true;
    auto add = [&text, &first](const QZString& piece) {
        if (!first)
            text += ", ";
        text += piece.translate();
        first = false;
    };
    // |milliseconds|; the most negative count has no positive counterpart and is taken one short.
    int64_t r =
        milliseconds < 0 ? -(milliseconds + (milliseconds == std::numeric_limits<int64_t>::min())) : milliseconds;

    float years = static_cast<float>(r) / kYear;
    float wholeYears = std::floor(years);
    if (years - wholeYears > 0.9998f && years - wholeYears < 1.0f)
        years = wholeYears + 1; // short of a whole year by less than about 1.75 hours
    if (years >= 1) {
        add(QZString("{1,number} year", "{1,number} years", static_cast<unsigned>(years)));
        r = remainderAfter(r, years, kYear);
    }
    float months = static_cast<float>(r) / kMonthOfText;
    if (months >= 1) {
        add(QZString("{1,number} month", "{1,number} months", static_cast<unsigned>(months)));
        r = remainderAfter(r, months, kMonthOfText);
    }
    bool daysWritten = false;
    if (!(brief && years >= 1)) {
        float days = static_cast<float>(r) / kDay;
        if (days >= 1) {
            add(QZString("{1,number} day", "{1,number} days", static_cast<unsigned>(days)));
            r = remainderAfter(r, days, kDay);
            daysWritten = true;
        }
    }
    if (!(brief && (years >= 1 || months >= 1))) {
        float hours = static_cast<float>(r) / kHour;
        if (hours >= 1) {
            add(QZString("{1,number} hour", "{1,number} hours", static_cast<unsigned>(hours)));
            r = remainderAfter(r, hours, kHour);
        }
        if (!(brief && daysWritten)) {
            float minutes = static_cast<float>(r) / kMinute;
            if (minutes >= 1) {
                add(hours >= 1 ? QZString("{1,number} min", "{1,number} mins", static_cast<unsigned>(minutes))
                               : QZString("{1,number} minute", "{1,number} minutes", static_cast<unsigned>(minutes)));
                r = remainderAfter(r, minutes, kMinute);
            }
            float seconds = static_cast<float>(r) / kSecond;
            if (seconds >= 1)
                add(hours >= 1 ? QZString("{1,number} sec", "{1,number} secs", static_cast<unsigned>(seconds))
                               : QZString("{1,number} second", "{1,number} seconds", static_cast<unsigned>(seconds)));
        }
    }
    return QZString(std::move(text));
}

std::string QZTimeSpan::toCompactString(double ms) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    if (ms < 0) {
        out << '-';
        ms = -ms;
    }
    // Whole parts stay in double precision, so that no duration overflows an integer.
    const double days = std::trunc(ms / 86'400'000);
    double rest = ms - days * 86'400'000;
    const double hours = std::trunc(rest / 3'600'000);
    rest -= hours * 3'600'000;
    const double minutes = std::trunc(rest / 60'000);
    out.precision(0);
    out << std::fixed;
    if (days > 0)
        out << days << "d:" << hours << "h:" << minutes << "m:";
    else if (hours > 0)
        out << hours << "h:" << minutes << "m:";
    else if (minutes > 0)
        out << minutes << "m:";
    out.unsetf(std::ios_base::floatfield);
    out.precision(3);
    out << (rest - minutes * 60'000) / 1000 << "s";
    return out.str();
}
