// Date bits: packing a date-time's calendar facts and naming them.
#include "QZDateBits.h"

#include "QZCalendarNames.h"
#include "QZDateTime.h"
#include "QZSeason.h"
#include "QZString.h"
#include "QZStringUtilNumber.h"

#include <algorithm>

namespace {

constexpr int kFirstYear = 1800;
constexpr int kLastYear = 2100;
constexpr int kLastStoredYear = 10000;
constexpr int kDecadeBase = 179; // decade index = year / 10 - 179

} // namespace

QZDateBits::QZDateBits(const QZDateTime& dateTime) {
    if (dateTime.empty() || !dateTime.valid())
        return;
    const int year = dateTime.getFullYear();
    if (year > kLastStoredYear)
        return;
    const unsigned month = static_cast<unsigned>(dateTime.getMonth() + 1);
    const unsigned day = static_cast<unsigned>(dateTime.getDate());
    const unsigned timeOfDay = static_cast<unsigned>(dateTime.getTimeOfDayPeriod());
    const unsigned season = static_cast<unsigned>(QZDateTime::getSeasonFromMD(static_cast<int>(month), day));
    const unsigned weekday = static_cast<unsigned>(dateTime.getDayOfTheWeek());

    const int clamped = std::clamp(year, kFirstYear, kLastYear);
    const unsigned decade = static_cast<unsigned>(clamped / 10 - kDecadeBase);
    const unsigned yearInDecade = static_cast<unsigned>(clamped % 10 + 1);
    const unsigned length = static_cast<unsigned>(QZDateTime::getMonthLength(year, static_cast<int>(month) - 1));

    word = season | (day + 7 > length) << 3 | (day == length) << 4 | ((day - 1) / 7 + 1) << 5 | (weekday + 1) << 8 |
           timeOfDay << 11 | day << 14 | month << 19 | yearInDecade << 23 | decade << 27;
}

QZDateBits QZDateBits::LocalNow() {
    return QZDateBits(QZDateTime::localNow());
}

int QZDateBits::friendlyYear() const {
    if (yearInDecade() == 0)
        return 0;
    const int decadeStart = decadeIndex() ? static_cast<int>(decadeIndex()) * 10 + kDecadeBase * 10 : 0;
    return decadeStart + static_cast<int>(yearInDecade()) - 1;
}

int QZDateBits::decadeAndYearOffset() const {
    const int decade = decadeIndex() ? static_cast<int>(decadeIndex()) * 100 + kDecadeBase * 100 : 0;
    return decade + static_cast<int>(yearInDecade());
}

QZString QZDateBits::getYearName() const {
    return QZString::Format("{1}", friendlyYear());
}

QZString QZDateBits::getDecadeName() const {
    const int decade = decadeIndex() ? static_cast<int>(decadeIndex()) + kDecadeBase : 0;
    return QZString("{1}0s", decade);
}

QZString QZDateBits::getMonthName() const {
    return month() ? QZDateTime::getMonthName(static_cast<int>(month()) - 1) : QZString();
}

QZString QZDateBits::getMonthAbbreviation() const {
    return month() ? QZDateTime::getMonthAbbreviation(static_cast<int>(month()) - 1) : QZString();
}

QZString QZDateBits::getDayOfMonthName() const {
    return kDayOfMonthNames[day()];
}

QZString QZDateBits::getDayOfWeekOccurenceName() const {
    return kDayOfMonthNames[dayOfWeekOccurence()];
}

QZString QZDateBits::getDayOfWeekName() const {
    return dayOfWeek() ? kWeekdayNames[dayOfWeek() - 1].name : QZString();
}

QZString QZDateBits::getTimeOfDayPeriodName(bool capitalised) const {
    const auto& names = kTimeOfDayPeriodNames[timeOfDay()];
    return capitalised ? names.first : names.second;
}

QZString QZDateBits::getSeasonName() const {
    return QZDateTime::getSeasonName(static_cast<Season>(season()));
}

std::string QZDateBits::toDebugString() const {
    std::string text;
    auto field = [&text](const char* name, long long value) {
        if (value != 0)
            text += name + std::to_string(value) + " ";
    };
    if (word == 0)
        text += "(empty) ";
    field("decade:", decadeIndex() ? decadeIndex() + kDecadeBase : 0);
    field("yearInDecade:", yearInDecade());
    field("year:", yearInDecade() ? friendlyYear() : 0);
    field("month:", month());
    field("day:", day());
    field("dayOfWeek:", dayOfWeek());
    field("time:", timeOfDay());
    field("season:", season());
    field("dayOfWeekOccurence:", dayOfWeekOccurence());
    if (isLastDayOfWeekInMonth())
        text += "lastDayOfWeekInMonth ";
    if (isLastDayOfMonth())
        text += "lastDayOfMonth ";
    return text + "(" + QZStringUtil::toHexString32(word) + ")";
}
