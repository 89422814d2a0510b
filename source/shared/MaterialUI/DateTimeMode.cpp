// The date-time picker's classification of a range.
#include "DateTimeMode.h"

#include "QZDateTime.h"
#include "QZSeason.h"

namespace MaterialUI {

namespace {

struct Fields {
    int year;
    unsigned month; // 1-12
    unsigned day;
    int hour, minute, second, ms;
};

Fields breakDown(int64_t time) {
    Fields f;
    QZDateTime::breakDownTimePoint(QZDateTime::epochToTimepoint(time), f.year, f.month, f.day, f.hour, f.minute,
                                   f.second, f.ms);
    return f;
}

bool isStartOfDay(const Fields& f) {
    return f.hour == 0 && f.minute == 0 && f.second == 0 && f.ms == 0;
}

bool isEndOfDay(const Fields& f) {
    return f.hour == 23 && f.minute == 59 && f.second == 59 && f.ms == 999;
}

} // namespace

DateTimeMode getModeFromDateRange(int64_t start, int64_t end) {
    constexpr int64_t kNoDate = QZDateTime::kEmptyTime;
    constexpr uint64_t kLastMsOfDay = QZDateTime::kMsPerDay - 1;
    if (start == end)
        return start == kNoDate ? DateTimeMode::Undated : DateTimeMode::Timestamp;
    if (start == kNoDate)
        return DateTimeMode::DateRange;
    if (end < start)
        return DateTimeMode::Timestamp;

    const Fields first = breakDown(start), last = breakDown(end);
    if (!isStartOfDay(first) || !isEndOfDay(last))
        return DateTimeMode::DateRange;
    // end > start here, so the difference fits the unsigned type even where it overflows the signed one.
    if (static_cast<uint64_t>(end) - static_cast<uint64_t>(start) == kLastMsOfDay)
        return DateTimeMode::AllDay;

    const int lastDay = QZDateTime::getMonthLength(last.year, static_cast<int32_t>(last.month) - 1);
    if (first.day == 1 && static_cast<int>(last.day) == lastDay) {
        const bool wholeYears = first.month == 1 && last.month == 12;
        if (first.year == last.year && first.month == last.month)
            return DateTimeMode::MonthYear;
        if (first.year == last.year && wholeYears)
            return DateTimeMode::Year;
        if (first.year % 10 == 0 && last.year == first.year + 9 && wholeYears)
            return DateTimeMode::Decade;
    }
    const Season season = QZDateTime::getSeasonFromDateRange(QZDateTime::epochToTimepoint(start),
                                                             QZDateTime::epochToTimepoint(end), nullptr);
    return season != Season::None ? DateTimeMode::SeasonYear : DateTimeMode::DateRange;
}

} // namespace MaterialUI
