// Date-time value: display text in the translation locale, the locale's clock and week questions, day ranges
// and the reading of display text.
#include "QZDateFormatter.h"
#include "QZDateTime.h"
#include "QZString.h"

#include <array>
#include <limits>

namespace {

using TZ = QZDateTime::TimeZoneOffset;
using Style = QZDateFormatter::Style;
using Form = QZDateFormatter::Form;

Style styleOf(QZDateTime::Format format) {
    switch (format) {
    case QZDateTime::Format::None:
        return Style::None;
    case QZDateTime::Format::Short:
        return Style::Short;
    case QZDateTime::Format::Long:
        return Style::Long;
    case QZDateTime::Format::Full:
        return Style::Full;
    default:
        return Style::Medium; // Default, Medium, and values outside the list: the locale default
    }
}

// The instant of the stored fields down to the second. Times within a second of the smallest count lie far
// outside every calendar and stay as they are.
int64_t wholeSeconds(int64_t time) {
    constexpr int64_t kLowest = std::numeric_limits<int64_t>::min() + QZDateTime::kMsPerSecond;
    return time < kLowest ? time : time - QZDateTime::MsFromTime(time);
}

struct ParseRow {
    Form form;
    bool timeGiven;
};

// The forms display text is read in, in order. Year first before day first decides texts both could read.
const std::array<ParseRow, 12>& parseRows() {
    static const std::array<ParseRow, 12> rows = {{
        {{Style::None, Style::None, "yyyy/MM/d hh:mm:ss a"}, true},
        {{Style::None, Style::None, "d/MM/yyyy hh:mm:ss a"}, true},
        {{Style::None, Style::None, "yyyy/MM/d hh:mm a"}, true},
        {{Style::None, Style::None, "d/MM/yyyy hh:mm a"}, true},
        {{Style::Full, Style::Medium, {}}, true},
        {{Style::Long, Style::Medium, {}}, true},
        {{Style::Medium, Style::Medium, {}}, true},
        {{Style::None, Style::None, "yyyy/MM/d"}, false},
        {{Style::Full, Style::None, {}}, false},
        {{Style::Long, Style::None, {}}, false},
        {{Style::Medium, Style::None, {}}, false},
        {{Style::Short, Style::None, {}}, false},
    }};
    return rows;
}

} // namespace

QZString QZDateTime::toDisplayString(Format date, Format time, bool localZone, const std::locale* locale) const {
    if ((date == Format::None && time == Format::None) || empty())
        return QZString();
    const Form form{styleOf(date), styleOf(time), {}};
    const auto zone = localZone ? QZDateFormatter::Zone::Local : QZDateFormatter::Zone::Gmt;
    std::string text =
        QZDateFormatter::format(locale ? *locale : QZString::locale(), form, zone, wholeSeconds(this->time));
    return QZString(std::move(text));
}

QZString QZDateTime::toLocalTimeDisplayString(Format date, Format time, const std::locale* locale) const {
    return toDisplayString(date, time, true, locale);
}

bool QZDateTime::isCurrentLocale24Hour() {
    return QZDateFormatter::uses24HourClock(QZString::locale());
}

int QZDateTime::getFirstDayOfWeekZeroBased() {
    return QZDateFormatter::firstDayOfWeek(QZString::locale()) - 1;
}

QZString QZDateTime::toDateRangeString(const QZDateTime& first, const QZDateTime& last, bool withDay) {
    if (first.empty() || last.empty())
        return QZString("undated");
    struct tm a = first.toStructTM(TZ::None), b = last.toStructTM(TZ::None);
    return ::toDateRangeString(a.tm_year + 1900, a.tm_mon, a.tm_mday, b.tm_year + 1900, b.tm_mon, b.tm_mday, withDay);
}

QZString toDateRangeString(int32_t year1, int32_t month1, int32_t day1, int32_t year2, int32_t month2, int32_t day2,
                           bool withDay) {
    const std::locale locale = QZString::locale();
    const Form form = withDay ? Form{Style::Medium, Style::None, {}} : Form{Style::None, Style::None, "MMMM yyyy"};
    auto write = [&](int32_t year, int32_t month, int32_t day) {
        int64_t ms = QZDateTime::MakeDate(QZDateTime::MakeDay(year, month, day), 0);
        return QZDateFormatter::format(locale, form, QZDateFormatter::Zone::Gmt, ms);
    };
    std::string text = write(year1, month1, day1);
    if (year1 != year2 || month1 != month2 || day1 != day2)
        text += " - " + write(year2, month2, day2);
    return QZString(std::move(text));
}

std::optional<QZDateTime> QZDateTime::parseDisplayString(const QZString& text, bool* timeGiven,
                                                         const std::locale* locale) {
    const std::locale& in = locale ? *locale : QZString::locale();
    const std::string translated = text.translate();
    // ICU's number parser takes time quadratic in the length of a digit run; no display text comes near this.
    constexpr size_t kMaxDisplayTextBytes = 256;
    if (translated.size() > kMaxDisplayTextBytes)
        return std::nullopt;
    for (const ParseRow& row : parseRows()) {
        std::optional<int64_t> instant = QZDateFormatter::parse(in, row.form, translated);
        if (!instant)
            continue;
        struct tm tm = fromUnixEpochMS(wholeSeconds(*instant), 0).toStructTM(TZ::None);
        tm.tm_isdst = -1;
        if (timeGiven)
            *timeGiven = row.timeGiven;
        return fromStructTM(TZ::None, &tm, 0);
    }
    return std::nullopt;
}
