// QZDateRange: the span between two date-times, either end possibly unknown: the dates of a folder or a
// selection, a custom range kept in the shared preferences, the period a partial date covers. Widens itself to
// include values, measures and compares spans, stores itself as a small JSON object and writes itself as display
// text that names whole days, months, years, decades and seasons.
#pragma once

#include "DateConfidenceType.h"
#include "QZDateTime.h"

#include <cstdint>
#include <optional>
#include <string>

class QZString;
namespace Json {
class Value;
}

class QZDateRange {
public:
    // Both ends absent.
    QZDateRange() = default;
    // Both ends present: copies of first and last (either may be empty).
    QZDateRange(const QZDateTime& first, const QZDateTime& last);

    // The range a date known to `confidence` covers: the single moment `value` for Full; otherwise the first and
    // last millisecond of the period the partial date of `value` at that confidence covers (a month's confidence
    // gives 00:00:00.000 of its first day to 23:59:59.999 of its last).
    static QZDateRange getDateRangeFromConfidence(const QZDateTime& value, DateConfidenceType confidence);
    // Reads {"startTime": ms, "endTime": ms}; both ends present afterwards, with adjustment 0. A missing or null
    // member reads as 0 (1970-01-01T00:00:00.000). Outside input: a member that is not a whole number in the
    // signed 64-bit range, or a value that is not an object, reads as the empty end. Never throws.
    static QZDateRange fromJson(const Json::Value& json);

    // The end, or the empty value when it is absent.
    QZDateTime getMin() const { return min_.value_or(QZDateTime()); }
    QZDateTime getMax() const { return max_.value_or(QZDateTime()); }
    // Set an end (present afterwards, also when given the empty value).
    void setMin(const QZDateTime& value) { min_ = value; }
    void setMax(const QZDateTime& value) { max_ = value; }
    void setMinMax(const QZDateTime& first, const QZDateTime& last);

    // Widens the range to include `value`; an empty value changes nothing.
    void addValue(const QZDateTime& value);
    // Takes each present end of `other` that lies outside this range or whose counterpart here is absent. A
    // present but empty start of `other` compares earliest and so replaces a present start.
    void addValue(const QZDateRange& other);

    // max - min in milliseconds (saturated at INT64_MAX) for a valid range; 0 otherwise.
    int64_t getSpan() const;
    // Both ends present, not empty and equal.
    bool isSingleDate() const;
    // Both ends present, not empty and min <= max.
    bool isValidRange() const;
    // The same ends present, and present ends equal (by `time`).
    friend bool operator==(const QZDateRange& a, const QZDateRange& b) = default;
    // other.getMax() >= getMin() and other.getMin() <= getMax(); absent ends take part as the empty value, which
    // compares earliest.
    bool overlaps(const QZDateRange& other) const;

    // {"startTime", "endTime"}: each end's `time`, 0 for an absent end.
    Json::Value toJson() const;
    // Display text: "undated" without a known end; "undated - <medium date>" with one; the named period (a day
    // in `date` format, month and year, year, decade, season and year) when the ends are 00:00:00.000 and
    // 23:59:59.999 of exactly such a period; otherwise the two days (withTime false; full month and year when
    // withDay is false) or date-times in `date` and `time` format (the short time when seconds and milliseconds
    // allow). Fields are shown as stored, without a time zone.
    QZString toString(bool withDay, bool withTime, QZDateTime::Format date, QZDateTime::Format time) const;
    // toString(true, false, Full, Medium).
    QZString toString() const;
    // ISO 8601 text of the start at the precision of the range: "YYYY-MM-DDThh:mm:ss.mmm" for a single moment or
    // an end before the start, "YYYY-MM-DD" for one whole day, "YYYY-MM" for a month, "YYYY" for a season, year
    // or decade. Empty for other ranges and unless both ends are present.
    std::string toIsoString() const;
    // The date-time panel's text of the range in the mode that classifies it; empty unless both ends are present.
    QZString toDateString() const;

private:
    std::optional<QZDateTime> min_; // start; absent while no start is known
    std::optional<QZDateTime> max_; // end; absent while no end is known
};
