// QZExpressionValue: ordering, equality and the conversion table between the six value kinds.
#include "QZExpressionValue.h"

#include "QZStringUtilClean.h"
#include "QZStringUtilDisplay.h"
#include "QZStringUtilNumber.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

// Only digits and points, starting with a digit or with a point and a digit.
bool isNumericText(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    return text[0] != '.' || (text.size() > 1 && text[1] != '.');
}

// A real truncated toward zero; throws when it does not fit a whole number.
long long truncateToWhole(double value) {
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (!(value > -kLimit - 1024.0 && value < kLimit))
        throw std::out_of_range("real number out of the whole-number range");
    return static_cast<long long>(value);
}

// The text read as a real; a text that reads as not-a-number is no number.
double textToReal(const std::string& text) {
    double value = std::stod(text);
    if (std::isnan(value))
        throw std::invalid_argument("not a number");
    return value;
}

bool textToBool(const QZString& text) {
    QZString upper = QZStringUtil::toUpper(text);
    std::string upperText = upper.translate();
    if (QZStringUtil::isNumber(upperText))
        return std::stoi(upperText) != 0;
    for (const QZString& yes : {QZString("TRUE"), QZString("YES"), QZString("ON")})
        if (QZStringUtil::compareIgnoreCaseDualLanguage(upper, yes) == 0)
            return true;
    return false;
}

} // namespace

bool QZExpressionValue::operator<(const QZExpressionValue& other) const {
    if (value_.index() != other.value_.index())
        return value_.index() < other.value_.index();
    switch (typeId()) {
    case WholeNumber:
        return std::get<long long>(value_) < std::get<long long>(other.value_);
    case RealNumber:
        return std::get<double>(value_) < std::get<double>(other.value_);
    case Text: {
        std::string a = std::get<QZString>(value_).translate();
        std::string b = std::get<QZString>(other.value_).translate();
        if (isNumericText(a) && isNumericText(b))
            return std::strtod(a.c_str(), nullptr) < std::strtod(b.c_str(), nullptr);
        return a < b;
    }
    case TruthValue:
        return !std::get<bool>(value_) && std::get<bool>(other.value_);
    case DateTime:
        return std::get<QZDateTime>(value_) < std::get<QZDateTime>(other.value_);
    case Hash:
        return std::get<QZHash>(value_) < std::get<QZHash>(other.value_);
    }
    return false;
}

bool QZExpressionValue::operator==(const QZExpressionValue& other) const {
    if (value_.index() != other.value_.index())
        return false;
    if (typeId() == Text)
        return std::get<QZString>(value_).translate() == std::get<QZString>(other.value_).translate();
    return value_ == other.value_;
}

template <> QZString QZExpressionValue::coerce<QZString>() const {
    switch (typeId()) {
    case WholeNumber:
        return QZString(std::to_string(std::get<long long>(value_)));
    case RealNumber:
        return QZString(std::to_string(std::get<double>(value_)));
    case Text:
        return std::get<QZString>(value_);
    case TruthValue:
        return std::get<bool>(value_) ? QZString("true") : QZString("false");
    case DateTime:
        return QZString(std::get<QZDateTime>(value_).toLocalISOString());
    case Hash:
        return QZString(std::get<QZHash>(value_).toString(false));
    }
    return QZString();
}

template <> bool QZExpressionValue::coerce<bool>() const {
    switch (typeId()) {
    case WholeNumber:
        return std::get<long long>(value_) != 0;
    case RealNumber:
        return std::get<double>(value_) != 0;
    case Text:
        return textToBool(std::get<QZString>(value_));
    case TruthValue:
        return std::get<bool>(value_);
    case DateTime:
        return !std::get<QZDateTime>(value_).empty();
    case Hash:
        return !std::get<QZHash>(value_).empty();
    }
    return false;
}

template <> long long QZExpressionValue::coerce<long long>() const {
    switch (typeId()) {
    case WholeNumber:
        return std::get<long long>(value_);
    case RealNumber:
        return truncateToWhole(std::get<double>(value_));
    case Text:
        return std::stoi(std::get<QZString>(value_).translate());
    case TruthValue:
        return std::get<bool>(value_) ? 1 : 0;
    case DateTime:
        return std::get<QZDateTime>(value_).time;
    case Hash:
        return std::get<QZHash>(value_).empty() ? 1 : 0;
    }
    return 0;
}

template <> double QZExpressionValue::coerce<double>() const {
    switch (typeId()) {
    case WholeNumber:
        return static_cast<double>(std::get<long long>(value_));
    case RealNumber:
        return std::get<double>(value_);
    case Text:
        return textToReal(std::get<QZString>(value_).translate());
    case TruthValue:
        return std::get<bool>(value_) ? 1.0 : 0.0;
    case DateTime:
        return static_cast<double>(std::get<QZDateTime>(value_).time);
    case Hash:
        return std::get<QZHash>(value_).empty() ? 1.0 : 0.0;
    }
    return 0;
}

template <> QZHash QZExpressionValue::coerce<QZHash>() const {
    switch (typeId()) {
    case Text:
        return QZHash::fromHashString(QZStringUtil::removeQuotes(std::get<QZString>(value_).translate()), false);
    case Hash:
        return std::get<QZHash>(value_);
    default:
        return QZHash();
    }
}

template <> QZDateTime QZExpressionValue::coerce<QZDateTime>() const {
    switch (typeId()) {
    case WholeNumber:
        return QZDateTime::fromUnixEpochMS(std::get<long long>(value_), std::numeric_limits<int32_t>::min());
    case RealNumber:
        return QZDateTime::fromUnixEpochMS(truncateToWhole(std::get<double>(value_)),
                                           std::numeric_limits<int32_t>::min());
    case DateTime:
        return std::get<QZDateTime>(value_);
    default:
        return QZDateTime();
    }
}
