// QZDateTimeFlex: a partial date, known perhaps only to its decade, year, month or day, or a full date-time.
// It gives the real date-times at the start and end of the period it covers, compares by those bounds, and has
// the short text form the catalog stores ("decade,year,month,day" or "RealDateTime").
#pragma once

#include "DateConfidenceType.h"
#include "QZDateTime.h"

#include <cstdint>
#include <string>

class QZDateTimeFlex {
public:
    // Parts with this value are unknown.
    static constexpr int32_t kUnknown = -1;

    // Fuzzy, every part unknown, the empty date-time with adjustment 0.
    QZDateTimeFlex() = default;
    // setDateTime of the date-time `milliseconds` with adjustment 0.
    explicit QZDateTimeFlex(int64_t milliseconds);
    // setDateTime of `dateTime`.
    explicit QZDateTimeFlex(const QZDateTime& dateTime);

    // setDateTime(dateTime), unless `dateTime` is this value's own date-time.
    QZDateTimeFlex& operator=(const QZDateTime& dateTime);

    // Stores the date-time (time and adjustment). Empty: fuzzy with every part unknown. Otherwise not fuzzy, the
    // parts taken from the stored value's calendar fields (no adjustment), the decade rounded toward zero.
    void setDateTime(const QZDateTime& dateTime);
    // The stored date-time as it is, also when fuzzy.
    const QZDateTime& getDateTime() const { return dateTime_; }

    // True when the parts, not the date-time, say what is known.
    bool isFuzzyDate() const { return fuzzy_; }
    // True when all four parts are unknown, whether fuzzy or not.
    bool isAllFuzzy() const;

    // Fuzzy: the stored part. Not fuzzy: the part of the date-time (-1 when it is empty).
    int32_t getDecade() const;
    int32_t getYear() const;
    // Month 0-11.
    int32_t getMonth() const;

    // Each makes the value fuzzy and stores the part as given; values are not range-checked.
    // A decade of -1 also makes year, month and day unknown.
    void setDecade(int32_t decade);
    // A year of 0 or more also sets the decade (rounded down to a multiple of 10); -1 makes month and day
    // unknown and keeps the decade; other negative years change nothing else.
    void setYear(int32_t year);
    // Month 0-11; -1 also makes the day unknown.
    void setMonth(int32_t month);
    void setDay(int32_t day);
    // Keeps what `confidence` covers: Full (and any value outside the enumeration) makes the value not fuzzy and
    // changes nothing else; the others make it fuzzy and mark the parts finer than the confidence unknown (Day
    // keeps all four). Never derives a part.
    void setConfidence(DateConfidenceType confidence);

    // Not fuzzy: the date-time unchanged. Fuzzy: the first (end false) or last millisecond (end true) of the
    // period the known parts cover, with adjustment 0. Unknown parts widen the period (year 0 when neither year
    // nor decade is known); out-of-range months and days carry as in QZDateTime::MakeDay, and the result
    // saturates at QZDateTime::min() and max().
    QZDateTime buildRealDateTime(bool end) const;

    // When either is fuzzy: both fuzzy with equal parts. Otherwise the date-times' times are equal.
    friend bool operator==(const QZDateTimeFlex& a, const QZDateTimeFlex& b);
    // When either is fuzzy, compare the period starts (for <) or the period ends (for >); otherwise the
    // date-times. A fuzzy period can thus be both less and greater than another value.
    friend bool operator<(const QZDateTimeFlex& a, const QZDateTimeFlex& b);
    friend bool operator>(const QZDateTimeFlex& a, const QZDateTimeFlex& b);

    // Fuzzy: "decade,year,month,day" in decimal (month 0-11, -1 for unknown parts). Not fuzzy: "RealDateTime"
    // (the holder stores the date-time itself).
    std::string toStorageFormat() const;
    // Overlays the parts of "decade,year,month,day" text through the four setters in that order, each piece
    // read as atoi does (white space, sign, digits; no number reads 0) but saturated into 32 bits. Text that is
    // not four comma-separated pieces (such as "RealDateTime") changes nothing. The date-time is never touched.
    void fromStorageFormat(const std::string& text);

private:
    QZDateTime dateTime_;
    // True: the parts are what is known and dateTime_ is not authoritative.
    bool fuzzy_ = true;
    // First year of the decade, full year, month 0-11, day 1-31; each -1 when unknown. Coarse to fine: the setters
    // clear the finer parts with a coarser one, and a known year sets its decade.
    int32_t decade_ = kUnknown;
    int32_t year_ = kUnknown;
    int32_t month_ = kUnknown;
    int32_t day_ = kUnknown;
};
