// The date-time panel's text of a date.
#include "DateTimePanel.h"

#include "QZDateFormatter.h"
#include "QZDateTime.h"
#include "QZSeason.h"
#include "QZString.h"

namespace MaterialUI {

namespace {

using Style = QZDateFormatter::Style;

// `ms` in an ICU pattern of the translation locale, in GMT so that the stored fields show unchanged.
QZString inPattern(std::string_view pattern, int64_t ms) {
    const QZDateFormatter::Form form{Style::None, Style::None, pattern};
    return QZString(QZDateFormatter::format(QZString::locale(), form, QZDateFormatter::Zone::Gmt, ms));
}

int yearOf(int64_t ms) {
    int year, hour, minute, second, milliseconds;
    unsigned month, day;
    QZDateTime::breakDownTimePoint(QZDateTime::epochToTimepoint(ms), year, month, day, hour, minute, second,
                                   milliseconds);
    return year;
}

} // namespace

QZString DateTimePanel::getDateTimeString(DateTimeMode mode, int64_t start, int64_t end) {
    using F = QZDateTime::Format;
    if (start == QZDateTime::kEmptyTime)
        return QZString("Undated");
    const QZDateTime value = QZDateTime::fromUnixEpochMS(start, 0);
    switch (mode) {
    case DateTimeMode::Timestamp:
    case DateTimeMode::DateRange:
        return value.toDisplayString(F::Medium, F::Default, false);
    case DateTimeMode::AllDay:
        return value.toDisplayString(F::Medium, F::None, false);
    case DateTimeMode::MonthYear:
        return inPattern("MMMM yyyy", start);
    case DateTimeMode::SeasonYear: {
        const Season season = QZDateTime::getSeasonFromDateRange(QZDateTime::epochToTimepoint(start),
                                                                 QZDateTime::epochToTimepoint(end), nullptr);
        return QZString::Format("{1} {2}", QZDateTime::getSeasonName(season), yearOf(start));
    }
    case DateTimeMode::Year:
        return inPattern("yyyy", start);
    case DateTimeMode::Decade:
        return QZString("{1,decade}s", yearOf(start) / 10 * 10);
    case DateTimeMode::Undated:
        break;
    }
    return QZString("Undated");
}

} // namespace MaterialUI
