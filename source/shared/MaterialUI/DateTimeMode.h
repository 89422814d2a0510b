// MaterialUI::DateTimeMode: the precision at which the date-time picker shows and edits a date, and the
// classification of a range of two date-times into the mode that names it.
#pragma once

#include <cstdint>

namespace MaterialUI {

enum class DateTimeMode : int32_t {
    Timestamp = 0, // one moment
    DateRange = 1, // any other span
    AllDay = 2,    // 00:00:00.000 to 23:59:59.999 of one day
    MonthYear = 3, // the whole of one month
    SeasonYear = 4,
    Year = 5,
    Decade = 6, // January of a year divisible by 10 to December nine years later
    Undated = 7,
};

// The mode of the range [start, end] of two QZDateTime millisecond values (INT64_MIN for no date), the first
// rule that applies: Undated when both are no date; Timestamp when they are equal or the end lies before the
// start; DateRange when only the start is no date, or unless the start is at 00:00:00.000 and the end at
// 23:59:59.999; AllDay for one whole day; MonthYear, Year or Decade when the range runs from the 1st of a month
// to the last day of a month and covers exactly that period; SeasonYear when it is exactly one configured season
// of a year; DateRange otherwise. Fields are read as stored, without a time zone. Never fails.
DateTimeMode getModeFromDateRange(int64_t start, int64_t end);

} // namespace MaterialUI
