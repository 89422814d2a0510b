// QZTimeSpan: a signed length of time in milliseconds, usually the difference of two date-time values. Rounds
// itself to whole units and writes itself as translated text ("2 years, 3 months") or compact text ("1h:2m:3.5s").
#pragma once

#include <cstdint>
#include <string>

class QZString;

class QZTimeSpan {
public:
    int64_t milliseconds = 0;

    // Sets milliseconds to the wall-clock time now, so that a later difference measures elapsed time.
    void start();

    // The span in years (365 days), months (30.4167 days), days and seconds, computed in single precision and
    // rounded half away from zero; saturated to the result type.
    int32_t TotalYears() const;
    int32_t TotalMonths() const;
    int32_t TotalDays() const;
    int64_t TotalSeconds() const;

    // Years, months, days, hours, minutes and seconds, largest first, each only when at least one, joined by ", "
    // and in the user's language; "-" in front of a negative span. brief stops after two kinds of units (years and
    // months, months and days, or days and hours). A span under one second gives empty text.
    QZString toString(bool brief) const;
    // "1d:2h:3m:4.5s": days, hours and minutes from the largest present one, then seconds to three significant
    // digits. A negative duration is written as "-" and its size.
    static std::string toCompactString(double ms);
};
