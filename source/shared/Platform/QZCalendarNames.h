// QZCalendarNames: the translatable names of months, weekdays, days of the month and times of day.
// Built before main runs and read-only afterwards.
#pragma once

#include "QZString.h"

#include <array>
#include <utility>

// A month's or a weekday's name, abbreviation and initial.
struct QZCalendarName {
    QZString name;
    QZString abbreviation;
    QZString initial;
};
using MonthName = QZCalendarName;
using WeekdayName = QZCalendarName;

// January first; context "month". The search-expression parser compares words with the English abbreviations.
extern const std::array<MonthName, 12> kGregorianMonthNames;
// Sunday first; context "weekday", except the ambiguous initials ("weekdaySunday", "weekdayTuesday", ...).
extern const std::array<WeekdayName, 7> kWeekdayNames;
// "1st" to "31st" at indexes 1 to 31; index 0 empty. No context.
extern const std::array<QZString, 32> kDayOfMonthNames;
// Time-of-day periods 1 (early morning) to 7 (night) as a capitalised and a lower-case name; index 0 empty.
extern const std::array<std::pair<QZString, QZString>, 8> kTimeOfDayPeriodNames;
