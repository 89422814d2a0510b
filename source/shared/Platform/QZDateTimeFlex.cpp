// Partial dates: setters that keep the coarse-to-fine rule, the period bounds, comparisons and the storage text.
#include "QZDateTimeFlex.h"

#include "QZStringUtilNumber.h"
#include "QZStringUtilSplit.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr int64_t kLastMsOfDay = QZDateTime::kMsPerDay - 1;

// The year rounded toward zero to a multiple of 10.
int32_t decadeOf(int32_t year) {
    return year / 10 * 10;
}

// The leading decimal number of a storage-text piece as atoi reads it, saturated rather than wrapped.
int32_t readPart(const std::string& piece) {
    const long long value = std::strtoll(piece.c_str(), nullptr, 10);
    return static_cast<int32_t>(
        std::clamp<long long>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Days of `month` of `year`, the month carried into the year first when it lies outside 0-11.
int32_t daysInMonth(int64_t year, int64_t month) {
    const int64_t normalised = (month % 12 + 12) % 12;
    year += (month - normalised) / 12;
    // The Gregorian leap rule repeats every 400 years: the year modulo 400 has the same month lengths.
    return QZDateTime::getMonthLength(static_cast<int32_t>(year % 400), static_cast<int32_t>(normalised));
}

} // namespace

QZDateTimeFlex::QZDateTimeFlex(int64_t milliseconds) {
    setDateTime(QZDateTime::fromUnixEpochMS(milliseconds, 0));
}

QZDateTimeFlex::QZDateTimeFlex(const QZDateTime& dateTime) {
    setDateTime(dateTime);
}

QZDateTimeFlex& QZDateTimeFlex::operator=(const QZDateTime& dateTime) {
    if (&dateTime != &dateTime_)
        setDateTime(dateTime);
    return *this;
}

void QZDateTimeFlex::setDateTime(const QZDateTime& dateTime) {
    dateTime_.time = dateTime.time;
    dateTime_.localTZA = dateTime.localTZA;
    if (dateTime.empty()) {
        fuzzy_ = true;
        decade_ = year_ = month_ = day_ = kUnknown;
        return;
    }
    fuzzy_ = false;
    year_ = dateTime.getFullYear();
    decade_ = decadeOf(year_);
    month_ = dateTime.getMonth();
    day_ = dateTime.getDate();
}

bool QZDateTimeFlex::isAllFuzzy() const {
    return decade_ == kUnknown && year_ == kUnknown && month_ == kUnknown && day_ == kUnknown;
}

int32_t QZDateTimeFlex::getDecade() const {
    if (fuzzy_)
        return decade_;
    return dateTime_.empty() ? kUnknown : decadeOf(dateTime_.getFullYear());
}

int32_t QZDateTimeFlex::getYear() const {
    return fuzzy_ ? year_ : dateTime_.getFullYear();
}

int32_t QZDateTimeFlex::getMonth() const {
    return fuzzy_ ? month_ : dateTime_.getMonth();
}

void QZDateTimeFlex::setDecade(int32_t decade) {
    fuzzy_ = true;
    decade_ = decade;
    if (decade == kUnknown)
        year_ = month_ = day_ = kUnknown;
}

void QZDateTimeFlex::setYear(int32_t year) {
    fuzzy_ = true;
    year_ = year;
    if (year >= 0)
        decade_ = decadeOf(year);
    else if (year == kUnknown)
        month_ = day_ = kUnknown;
}

void QZDateTimeFlex::setMonth(int32_t month) {
    fuzzy_ = true;
    month_ = month;
    if (month == kUnknown)
        day_ = kUnknown;
}

void QZDateTimeFlex::setDay(int32_t day) {
    fuzzy_ = true;
    day_ = day;
}

void QZDateTimeFlex::setConfidence(DateConfidenceType confidence) {
    switch (confidence) {
    case DateConfidenceType::None:
        decade_ = kUnknown;
        [[fallthrough]];
    case DateConfidenceType::Decade:
        year_ = kUnknown;
        [[fallthrough]];
    case DateConfidenceType::Year:
        month_ = kUnknown;
        [[fallthrough]];
    case DateConfidenceType::Month:
        day_ = kUnknown;
        [[fallthrough]];
    case DateConfidenceType::Day:
        fuzzy_ = true;
        break;
    case DateConfidenceType::Full:
    default:
        fuzzy_ = false;
        break;
    }
}

QZDateTime QZDateTimeFlex::buildRealDateTime(bool end) const {
    if (!fuzzy_)
        return dateTime_;
    // 64-bit throughout: stored parts come from other devices and may be anything.
    int64_t year = 0;
    if (year_ != kUnknown)
        year = year_;
    else if (decade_ != kUnknown)
        year = int64_t{decade_} + (end ? 9 : 0);
    const int64_t month = month_ != kUnknown ? month_ : (end ? 11 : 0);
    int64_t day = day_;
    if (day_ == kUnknown)
        day = end ? daysInMonth(year, month) : 1;
    const int64_t dayNumber = QZDateTime::MakeDay(year, month, day);
    return QZDateTime::fromUnixEpochMS(QZDateTime::MakeDate(dayNumber, end ? kLastMsOfDay : 0), 0);
}

bool operator==(const QZDateTimeFlex& a, const QZDateTimeFlex& b) {
    if (a.fuzzy_ || b.fuzzy_)
        return a.fuzzy_ && b.fuzzy_ && a.decade_ == b.decade_ && a.year_ == b.year_ && a.month_ == b.month_ &&
               a.day_ == b.day_;
    return a.dateTime_ == b.dateTime_;
}

bool operator<(const QZDateTimeFlex& a, const QZDateTimeFlex& b) {
    if (a.fuzzy_ || b.fuzzy_)
        return a.buildRealDateTime(false) < b.buildRealDateTime(false);
    return a.dateTime_ < b.dateTime_;
}

bool operator>(const QZDateTimeFlex& a, const QZDateTimeFlex& b) {
    if (a.fuzzy_ || b.fuzzy_)
        return a.buildRealDateTime(true) > b.buildRealDateTime(true);
    return a.dateTime_ > b.dateTime_;
}

std::string QZDateTimeFlex::toStorageFormat() const {
    if (!fuzzy_)
        return "RealDateTime";
    using QZStringUtil::intToString;
    return intToString(decade_) + ',' + intToString(year_) + ',' + intToString(month_) + ',' + intToString(day_);
}

void QZDateTimeFlex::fromStorageFormat(const std::string& text) {
    const std::vector<std::string> pieces = QZStringUtil::split(text, ',');
    if (pieces.size() != 4)
        return;
    setDecade(readPart(pieces[0]));
    setYear(readPart(pieces[1]));
    setMonth(readPart(pieces[2]));
    setDay(readPart(pieces[3]));
}
