// QZDateBits: the calendar facts of one date-time packed into a 32-bit word, so that the timeline can group and
// order by year, decade, month, day, weekday, weekday occurrence, last day of month, time of day or season, and
// the catalog can compute and compare it in SQL. The layout is shared by everything that computes the word:
//   bits 0-2 season | 3 last weekday of month | 4 last day of month | 5-7 weekday occurrence (1-5)
//   | 8-10 weekday + 1 (1 Sunday) | 11-13 time-of-day period | 14-18 day | 19-22 month (1-12)
//   | 23-26 year in decade + 1 | 27-31 decade index (year / 10 - 179; years clamped to 1800-2100)
#pragma once

#include <cstdint>
#include <string>

class QZDateTime;
class QZString;

class QZDateBits {
public:
    // 0 is no date.
    uint32_t word = 0;

    QZDateBits() = default;
    // The word of the stored fields (no time-zone adjustment); 0 for the empty value, min(), max() and years
    // after 10000.
    explicit QZDateBits(const QZDateTime& dateTime);
    // The word of QZDateTime::localNow().
    static QZDateBits LocalNow();

    unsigned season() const { return word & 0x7; }
    bool isLastDayOfWeekInMonth() const { return (word >> 3) & 0x1; }
    bool isLastDayOfMonth() const { return (word >> 4) & 0x1; }
    unsigned dayOfWeekOccurence() const { return (word >> 5) & 0x7; }
    unsigned dayOfWeek() const { return (word >> 8) & 0x7; }
    unsigned timeOfDay() const { return (word >> 11) & 0x7; }
    unsigned day() const { return (word >> 14) & 0x1F; }
    unsigned month() const { return (word >> 19) & 0xF; }

    // The full year; 0 when the word holds no year.
    int friendlyYear() const;
    // Decade index * 100 + 17900 (0 for index 0) plus the year-in-decade field: 19906 for 1995.
    int decadeAndYearOffset() const;

    // The year as plain text ("1995").
    QZString getYearName() const;
    // "{1}0s" with the decade's first three digits ("1990s").
    QZString getDecadeName() const;
    // Name and abbreviation of the month; empty when the word holds no month.
    QZString getMonthName() const;
    QZString getMonthAbbreviation() const;
    // "1st" to "31st" for the day; empty for 0.
    QZString getDayOfMonthName() const;
    // "1st" to "5th" for the weekday occurrence.
    QZString getDayOfWeekOccurenceName() const;
    // The weekday's name; empty when the word holds no weekday.
    QZString getDayOfWeekName() const;
    // "Early Morning" (capitalised) or "early morning"; empty for time of day 0.
    QZString getTimeOfDayPeriodName(bool capitalised) const;
    // The season's name; "Not A Season" for 0.
    QZString getSeasonName() const;
    // "decade:199 yearInDecade:6 year:1995 month:3 ... (0xa31be464)": the fields present, then the word.
    std::string toDebugString() const;

private:
    unsigned yearInDecade() const { return (word >> 23) & 0xF; }
    unsigned decadeIndex() const { return word >> 27; }
};
