// QZSearchExpression: construction, combination, the text of an expression, date text to date-time values, and
// moving values into bind fields.
#include "QZSearchExpression.h"

#include "QZBindField.h"
#include "QZCalendarNames.h"
#include "QZInstrumentationSearchParser.h"
#include "QZStringUtilClean.h"
#include "QZStringUtilNumber.h"
#include "QZStringUtilSplit.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>

namespace {

void reportIgnored(const std::string& warning) {
    QZInstrumentation::SearchParser::Ignored(StringParam(warning));
}

// The calendar parts of one date text; -1 marks a part as absent.
struct DateParts {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = -1;
    int millisecond = -1;

    bool valid() const {
        return year >= 0 && month >= -1 && month <= 11 && day >= -1 && day <= 31 && hour >= -1 && hour <= 23 &&
               minute >= -1 && minute <= 59 && second >= -1 && second <= 59 && millisecond >= -1 && millisecond <= 999;
    }
    QZDateTime nearest(bool end) const {
        return QZDateTime::fromNearest(end, static_cast<uint32_t>(year), month, day, hour, minute, second, millisecond);
    }
};

int digitsValue(const std::string& text) {
    return QZStringUtil::isNumber(text) ? std::stoi(text) : -1;
}

// The month (0 for January) whose English abbreviation or name equals `text` in ASCII upper case; -1 for none.
int monthFromName(const std::string& text) {
    std::string upper = QZStringUtil::toUpper(text);
    for (size_t i = 0; i < kGregorianMonthNames.size(); ++i) {
        if (QZStringUtil::toUpper(kGregorianMonthNames[i].abbreviation.english()) == upper ||
            QZStringUtil::toUpper(kGregorianMonthNames[i].name.english()) == upper)
            return static_cast<int>(i);
    }
    return -1;
}

// Reads a date text ("2020-05-15", "15 May 2020", "5/15/2020T10:30") into its parts. Throws when a time piece or
// a digit string cannot be read as a 32-bit number.
DateParts readDateText(std::string text) {
    if (!text.empty() && text.back() == 'Z')
        text.pop_back();
    std::vector<std::string> halves = QZStringUtil::split(text, 'T');
    std::string datePart = QZStringUtil::replace(halves[0], "  ", " ", false);
    std::replace(datePart.begin(), datePart.end(), ' ', '-');
    std::replace(datePart.begin(), datePart.end(), '/', '-');
    std::vector<std::string> pieces = QZStringUtil::split(datePart, '-');
    size_t n = pieces.size();
    std::array<std::string, 3> slot; // month, day, year
    for (size_t i = 0; i < 3 && i < n; ++i)
        slot[i] = pieces[i];
    auto& [a, b, c] = slot;
    if (!QZStringUtil::isNumber(b)) {
        if (n == 3)
            std::swap(a, b);
        else if (n == 2)
            slot = {b, std::string(), a};
    }
    if (c.empty()) {
        if (QZStringUtil::isNumber(a))
            slot = {b, std::string(), a};
        else
            std::swap(b, c);
    }
    if (QZStringUtil::isNumber(a) && std::stoi(a) > 12)
        slot = b.empty() ? std::array<std::string, 3>{c, std::string(), a} : std::array<std::string, 3>{b, c, a};

    DateParts parts;
    parts.year = digitsValue(c);
    if (QZStringUtil::isNumber(a))
        parts.month = std::stoi(a) - 1;
    else if (!a.empty())
        parts.month = monthFromName(a);
    parts.day = digitsValue(b);

    if (halves.size() > 1) {
        const std::string& timePart = halves[1];
        std::vector<std::string> clock = QZStringUtil::split(timePart, ':');
        parts.hour = std::stoi(clock[0]);
        if (clock.size() > 1)
            parts.minute = std::stoi(clock[1]);
        if (clock.size() > 2)
            parts.second = std::stoi(clock[2]);
        std::vector<std::string> fraction = QZStringUtil::split(timePart, '.');
        if (fraction.size() > 1)
            parts.millisecond = std::stoi(fraction[1]);
    }
    return parts;
}

// A two-digit year completed from the current year: the 2000s up to one year ahead, else the 1900s.
int completeYear(int year) {
    if (year > 99)
        return year;
    static const int currentYear = QZDateTime::localNow().getFullYear();
    return year + 1999 <= currentYear ? year + 2000 : year + 1900;
}

} // namespace

QZSearchExpression::QZSearchExpression(QZExpressionValue value, QZString literal, QZBindingModifiers modifiers)
    : values{std::move(value)}, modifiers(modifiers), literalValue(std::move(literal)) {}

QZSearchExpression::QZSearchExpression(QZExpressionValue a, bool aInclusive, QZExpressionValue b, bool bInclusive,
                                       QZString literal, QZBindingModifiers modifiers)
    : modifiers(modifiers), literalValue(std::move(literal)) {
    if (b < a) {
        std::swap(a, b);
        std::swap(aInclusive, bInclusive);
    }
    values = {std::move(a), std::move(b)};
    (aInclusive ? this->modifiers.GTE : this->modifiers.GT) = true;
    (bInclusive ? this->modifiers.LTE : this->modifiers.LT) = true;
}

QZSearchExpression::QZSearchExpression(const std::any& visitResult, QZString literal, QZBindingModifiers modifiers)
    : modifiers(modifiers), literalValue(std::move(literal)) {
    if (!visitResult.has_value())
        throw std::bad_any_cast();
    if (const auto* held = std::any_cast<QZSearchExpression>(&visitResult))
        values = held->values;
}

QZSearchExpression::QZSearchExpression(const std::any& visitResult) {
    if (visitResult.has_value())
        *this = std::any_cast<const QZSearchExpression&>(visitResult);
}

QZSearchExpression::QZSearchExpression(const QZSearchExpression& a, const QZSearchExpression& b)
    : modifiers(QZBindingModifiers::merge(a.modifiers, b.modifiers)) {
    if (a.isRange() && b.isRange()) {
        auto [aLow, aHigh] = a.range();
        auto [bLow, bHigh] = b.range();
        values = {bLow < aLow ? bLow : aLow, aHigh < bHigh ? bHigh : aHigh};
    } else if (a.isRange()) {
        values = a.values;
    } else if (b.isRange()) {
        values = b.values;
    } else {
        values = a.values;
        values.insert(values.end(), b.values.begin(), b.values.end());
    }
}

bool QZSearchExpression::isRange() const {
    return values.size() == 2 && (modifiers.LT || modifiers.LTE) && (modifiers.GT || modifiers.GTE);
}

std::pair<QZExpressionValue, QZExpressionValue> QZSearchExpression::range() const {
    if (!isRange())
        return {QZExpressionValue(), QZExpressionValue()};
    return {values[0], values[1]};
}

void QZSearchExpression::mergeModifiers(const QZBindingModifiers& other) {
    modifiers = QZBindingModifiers::merge(modifiers, other);
}

bool QZSearchExpression::empty() const {
    return values.empty() && modifiers.empty();
}

QZExpressionValue QZSearchExpression::singleValue() const {
    return values.empty() ? QZExpressionValue() : values.front();
}

template <> QZString QZSearchExpression::coalesce<QZString>() const {
    for (const QZExpressionValue& value : values)
        if (value.typeId() == QZExpressionValue::Text && value.coerce<QZString>() != QZString())
            return value.coerce<QZString>();
    for (const QZExpressionValue& value : values)
        if (QZString text = value.coerce<QZString>(); text != QZString())
            return text;
    return QZString();
}

QZSearchExpression QZSearchExpression::coerceStringValueToDates(bool inRangeEnd) const {
    QZSearchExpression result;
    result.modifiers = modifiers;
    result.literalValue = literalValue;
    bool first = true;
    std::optional<QZDateTime> pendingEnd;

    auto outputPeriod = [&](const DateParts& parts, bool useRangeEnd) {
        if (first && !useRangeEnd) {
            QZDateTime start = parts.nearest(false);
            QZDateTime end = parts.nearest(true);
            result.values.emplace_back(start);
            if (end != start)
                pendingEnd = end;
            first = false;
        } else {
            result.values.emplace_back(parts.nearest(true));
        }
    };

    for (const QZExpressionValue& value : values) {
        if (value.typeId() == QZExpressionValue::Text) {
            std::string text = value.coerce<QZString>().translate();
            if (text.size() < 4) {
                result.values.push_back(value);
                continue;
            }
            DateParts parts = readDateText(text);
            if (!parts.valid())
                continue;
            parts.year = completeYear(parts.year);
            outputPeriod(parts, inRangeEnd);
        } else if (value.typeId() == QZExpressionValue::WholeNumber && value.coerce<long long>() >= 1900 &&
                   value.coerce<long long>() <= 2099) {
            DateParts parts;
            parts.year = static_cast<int>(value.coerce<long long>());
            outputPeriod(parts, false);
        } else {
            result.values.push_back(value);
        }
    }
    if (result.values.size() == 1 && pendingEnd) {
        result.values.emplace_back(*pendingEnd);
        result.modifiers.GTE = true;
        result.modifiers.LTE = true;
        result.modifiers.Equals = false;
    }
    // A stable sort: the text order of numeric and other texts is not a strict weak order.
    std::stable_sort(result.values.begin(), result.values.end());
    return result;
}

template <typename T> void QZSearchExpression::addBindFieldValue(QZBindField<T>& field) const {
    try {
        typename QZBindField<T>::ValueSet set;
        set.reserve(values.size());
        for (const QZExpressionValue& value : values)
            set.push_back(value.coerce<T>());
        std::sort(set.begin(), set.end(), typename QZBindField<T>::Less());
        field.addWithoutConstraining(std::move(set), modifiers);
    } catch (const std::exception&) {
        reportIgnored("Invalid value '" + literalValue.translate() + "' specified");
    }
}

template void QZSearchExpression::addBindFieldValue(QZBindField<QZString>&) const;
template void QZSearchExpression::addBindFieldValue(QZBindField<double>&) const;
template void QZSearchExpression::addBindFieldValue(QZBindField<long long>&) const;
template void QZSearchExpression::addBindFieldValue(QZBindField<bool>&) const;
template void QZSearchExpression::addBindFieldValue(QZBindField<QZHash>&) const;
template void QZSearchExpression::addBindFieldValue(QZBindField<QZDateTime>&) const;

template <> void QZSearchExpression::constrainBindFieldValue<QZDateTime>(QZBindField<QZDateTime>& field) const {
    try {
        QZBindField<QZDateTime>::ValueSet set;
        set.reserve(values.size());
        for (const QZExpressionValue& value : values)
            set.push_back(value.coerce<QZDateTime>());
        std::sort(set.begin(), set.end(), QZBindField<QZDateTime>::Less());
        field.constrain(std::move(set), modifiers);
    } catch (const std::exception&) {
        const char* name = field.getFieldName();
        reportIgnored("Invalid value '" + literalValue.translate() + "' specified for " + (name ? name : ""));
    }
}
