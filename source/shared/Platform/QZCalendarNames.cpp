// The calendar name tables.
#include "QZCalendarNames.h"

const std::array<MonthName, 12> kGregorianMonthNames = {{
    {QZString("January", "month"), QZString("Jan", "month"), QZString("J", "month")},
    {QZString("February", "month"), QZString("Feb", "month"), QZString("F", "month")},
    {QZString("March", "month"), QZString("Mar", "month"), QZString("M", "month")},
    {QZString("April", "month"), QZString("Apr", "month"), QZString("A", "month")},
    {QZString("May", "month"), QZString("May", "month"), QZString("M", "month")},
    {QZString("June", "month"), QZString("Jun", "month"), QZString("J", "month")},
    {QZString("July", "month"), QZString("Jul", "month"), QZString("J", "month")},
    {QZString("August", "month"), QZString("Aug", "month"), QZString("A", "month")},
    {QZString("September", "month"), QZString("Sep", "month"), QZString("S", "month")},
    {QZString("October", "month"), QZString("Oct", "month"), QZString("O", "month")},
    {QZString("November", "month"), QZString("Nov", "month"), QZString("N", "month")},
    {QZString("December", "month"), QZString("Dec", "month"), QZString("D", "month")},
}};

const std::array<WeekdayName, 7> kWeekdayNames = {{
    {QZString("Sunday", "weekday"), QZString("Sun", "weekday"), QZString("S", "weekdaySunday")},
    {QZString("Monday", "weekday"), QZString("Mon", "weekday"), QZString("M", "weekday")},
    {QZString("Tuesday", "weekday"), QZString("Tue", "weekday"), QZString("T", "weekdayTuesday")},
    {QZString("Wednesday", "weekday"), QZString("Wed", "weekday"), QZString("W", "weekday")},
    {QZString("Thursday", "weekday"), QZString("Thu", "weekday"), QZString("T", "weekdayThursday")},
    {QZString("Friday", "weekday"), QZString("Fri", "weekday"), QZString("F", "weekday")},
    {QZString("Saturday", "weekday"), QZString("Sat", "weekday"), QZString("S", "weekdaySaturday")},
}};

const std::array<QZString, 32> kDayOfMonthNames = {
    QZString(),       QZString("1st"),  QZString("2nd"),  QZString("3rd"),  QZString("4th"),  QZString("5th"),
    QZString("6th"),  QZString("7th"),  QZString("8th"),  QZString("9th"),  QZString("10th"), QZString("11th"),
    QZString("12th"), QZString("13th"), QZString("14th"), QZString("15th"), QZString("16th"), QZString("17th"),
    QZString("18th"), QZString("19th"), QZString("20th"), QZString("21st"), QZString("22nd"), QZString("23rd"),
    QZString("24th"), QZString("25th"), QZString("26th"), QZString("27th"), QZString("28th"), QZString("29th"),
    QZString("30th"), QZString("31st"),
};

const std::array<std::pair<QZString, QZString>, 8> kTimeOfDayPeriodNames = {{
    {QZString(), QZString()},
    {QZString("Early Morning"), QZString("early morning")},
    {QZString("Morning"), QZString("morning")},
    {QZString("Late Morning"), QZString("late morning")},
    {QZString("Afternoon"), QZString("afternoon")},
    {QZString("Early Evening"), QZString("early evening")},
    {QZString("Evening"), QZString("evening")},
    {QZString("Night"), QZString("night")},
}};
