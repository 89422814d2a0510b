// MaterialUI::DateTimePanel: the date-time picker panel. For now only its text of a date in a given mode, which
// date ranges use without a panel.
#pragma once

#include "DateTimeMode.h"

#include <cstdint>

class QZString;

namespace MaterialUI {

class DateTimePanel {
public:
    // The start (a QZDateTime millisecond value, fields read as stored) as text in the translation locale:
    // Timestamp and DateRange give date and time with the medium date style, AllDay the medium date, MonthYear
    // the full month name and the year, SeasonYear the name of the season [start, end] covers, a blank and the
    // start's year ("Not A Season" when the range is none), Year the year, Decade the translated "{1,decade}s" with
    // the first year of the start's decade. The translated "Undated" for Undated, for any other mode and when the
    // start is no date (INT64_MIN). The end serves only to find the season. Never fails.
    static QZString getDateTimeString(DateTimeMode mode, int64_t start, int64_t end);
};

} // namespace MaterialUI
