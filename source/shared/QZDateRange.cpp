// Date ranges: widening, measures, the JSON form and the display and ISO texts.
#include "QZDateRange.h"

#include "DateTimeMode.h"
#include "DateTimePanel.h"
#include "QZDateTimeFlex.h"
#include "QZSeason.h"
#include "QZString.h"
#include "QZStringUtilNumber.h"

#include <json/value.h>

#include <cstring>
#include <limits>

namespace {

using Format = QZDateTime::Format;
using MaterialUI::DateTimeMode;

const char kStartKey[] = "startTime";
const char kEndKey[] = "endTime";

// The millisecond count of one member: 0 when missing or null, the empty value when of another type.
int64_t readTime(const Json::Value& json, const char* key) {
    if (!json.isObject())
        return json.isNull() ? 0 : QZDateTime::kEmptyTime;
    const Json::Value* member = json.find(key, key + std::strlen(key));
    if (!member || member->isNull())
        return 0;
    // isInt64 also admits a double with a whole value in range; asInt64 would throw on text or a large number.
    return member->isInt64() ? member->asInt64() : QZDateTime::kEmptyTime;
}

struct Fields {
    int year;
    unsigned month; // 1-12
    unsigned day;
    int hour, minute, second, ms;
};

Fields breakDown(const QZDateTime& value) {
    Fields f;
    QZDateTime::breakDownTimePoint(QZDateTime::epochToTimepoint(value.time), f.year, f.month, f.day, f.hour, f.minute,
                                   f.second, f.ms);
    return f;
}

// The name of the whole day, month, year, decade or season [start, end] covers, as the date-time picker classifies
// ranges (both ends known); nothing for other ranges.
std::optional<QZString> periodName(const QZDateTime& start, const QZDateTime& end, Format date) {
    const Fields first = breakDown(start);
    switch (MaterialUI::getModeFromDateRange(start.time, end.time)) {
    case DateTimeMode::AllDay:
        return start.toDisplayString(date, Format::None, false);
    case DateTimeMode::MonthYear:
        return QZString::Format("{1} {2}", QZDateTime::getMonthName(static_cast<int>(first.month) - 1), first.year);
    case DateTimeMode::Year:
        return QZString::Format("{1}", first.year);
    case DateTimeMode::Decade:
        return QZString("{1}s", first.year);
    case DateTimeMode::SeasonYear: {
        const Season season = QZDateTime::getSeasonFromDateRange(QZDateTime::epochToTimepoint(start.time),
                                                                 QZDateTime::epochToTimepoint(end.time), nullptr);
        return QZString::Format("{1} {2}", QZDateTime::getSeasonName(season), first.year);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QZDateRange::QZDateRange(const QZDateTime& first, const QZDateTime& last) : min_(first), max_(last) {}

QZDateRange QZDateRange::getDateRangeFromConfidence(const QZDateTime& value, DateConfidenceType confidence) {
    if (confidence == DateConfidenceType::Full)
        return QZDateRange(value, value);
    QZDateTimeFlex partial(value);
    partial.setConfidence(confidence);
    return QZDateRange(partial.buildRealDateTime(false), partial.buildRealDateTime(true));
}

QZDateRange QZDateRange::fromJson(const Json::Value& json) {
    return QZDateRange(QZDateTime::fromUnixEpochMS(readTime(json, kStartKey), 0),
                       QZDateTime::fromUnixEpochMS(readTime(json, kEndKey), 0));
}

void QZDateRange::setMinMax(const QZDateTime& first, const QZDateTime& last) {
    min_ = first;
    max_ = last;
}

void QZDateRange::addValue(const QZDateTime& value) {
    if (value.empty())
        return;
    if (!min_ || value < *min_)
        min_ = value;
    if (!max_ || value > *max_)
        max_ = value;
}

void QZDateRange::addValue(const QZDateRange& other) {
    if (other.min_ && (!min_ || *other.min_ < *min_))
        min_ = other.min_;
    if (other.max_ && (!max_ || *other.max_ > *max_))
        max_ = other.max_;
}

int64_t QZDateRange::getSpan() const {
    if (!isValidRange())
        return 0;
    // max >= min, so the difference fits the unsigned type even where it overflows the signed one.
    const uint64_t span = static_cast<uint64_t>(max_->time) - static_cast<uint64_t>(min_->time);
    constexpr uint64_t kLargest = std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(span > kLargest ? kLargest : span);
}

bool QZDateRange::isSingleDate() const {
    return min_ && max_ && !min_->empty() && !max_->empty() && *min_ == *max_;
}

bool QZDateRange::isValidRange() const {
    return min_ && max_ && !min_->empty() && !max_->empty() && *min_ <= *max_;
}

bool QZDateRange::overlaps(const QZDateRange& other) const {
    return other.getMax() >= getMin() && other.getMin() <= getMax();
}

Json::Value QZDateRange::toJson() const {
    Json::Value json(Json::objectValue);
    json[kStartKey] = Json::Int64{min_ ? min_->time : 0};
    json[kEndKey] = Json::Int64{max_ ? max_->time : 0};
    return json;
}

QZString QZDateRange::toString(bool withDay, bool withTime, Format date, Format time) const {
    const bool startKnown = min_ && !min_->empty();
    const bool endKnown = max_ && !max_->empty();
    if (!startKnown && !endKnown)
        return QZString("undated");
    if (!startKnown || !endKnown) {
        const QZDateTime& known = startKnown ? *min_ : *max_;
        return QZString::Format("{1} - {2}", QZString("undated"),
                                known.toDisplayString(Format::Medium, Format::None, false));
    }

    const QZDateTime& start = *min_;
    const QZDateTime& end = *max_;
    if (std::optional<QZString> name = periodName(start, end, date))
        return *name;
    if (!withTime)
        return QZDateTime::toDateRangeString(start, end, withDay);
    if (start == end) {
        const bool wholeMinute = start.getSeconds() == 0 && start.getMilliseconds() == 0;
        return start.toDisplayString(date, wholeMinute ? Format::Short : time, false);
    }
    const bool sameSeconds = start.getSeconds() == end.getSeconds() && start.getMilliseconds() == end.getMilliseconds();
    const Format shown = sameSeconds ? Format::Short : time;
    return QZString::Format("{1} - {2}", start.toDisplayString(date, shown, false),
                            end.toDisplayString(date, shown, false));
}

QZString QZDateRange::toString() const {
    return toString(true, false, Format::Full, Format::Medium);
}

std::string QZDateRange::toIsoString() const {
    if (!min_ || !max_)
        return {};
    const struct tm tm = min_->toStructTM(QZDateTime::TimeZoneOffset::None);
    const int year = tm.tm_year + 1900, month = tm.tm_mon + 1;
    switch (MaterialUI::getModeFromDateRange(min_->time, max_->time)) {
    case DateTimeMode::Timestamp:
        return QZStringUtil::stringFormat("%04d-%02d-%02dT%02d:%02d:%02d.%03d", year, month, tm.tm_mday, tm.tm_hour,
                                          tm.tm_min, tm.tm_sec, static_cast<int>(QZDateTime::MsFromTime(min_->time)));
    case DateTimeMode::AllDay:
        return QZStringUtil::stringFormat("%04d-%02d-%02d", year, month, tm.tm_mday);
    case DateTimeMode::MonthYear:
        return QZStringUtil::stringFormat("%04d-%02d", year, month);
    case DateTimeMode::SeasonYear:
    case DateTimeMode::Year:
    case DateTimeMode::Decade:
        return QZStringUtil::stringFormat("%04d", year);
    default:
        return {};
    }
}

QZString QZDateRange::toDateString() const {
    if (!min_ || !max_)
        return QZString();
    const DateTimeMode mode = MaterialUI::getModeFromDateRange(min_->time, max_->time);
    return MaterialUI::DateTimePanel::getDateTimeString(mode, min_->time, max_->time);
}
