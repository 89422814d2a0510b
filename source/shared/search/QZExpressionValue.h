// QZExpressionValue: one typed value of a search expression: a whole number, a real number, a text, a truth
// value, a date-time or a hash. Values order first by kind, then within the kind; conversions between kinds
// follow the search language's rules (a numeric text orders as a number, "yes" is true, 40 hex digits a hash).
#pragma once

#include "QZDateTime.h"
#include "QZHash.h"
#include "QZString.h"

#include <variant>

class QZExpressionValue {
public:
    // The kind number; also the first key of the ordering.
    enum TypeId { WholeNumber = 0, RealNumber = 1, Text = 2, TruthValue = 3, DateTime = 4, Hash = 5 };

    // The whole number 0.
    QZExpressionValue() = default;
    QZExpressionValue(long long value) : value_(value) {}
    QZExpressionValue(double value) : value_(value) {}
    QZExpressionValue(QZString value) : value_(std::move(value)) {}
    QZExpressionValue(bool value) : value_(value) {}
    QZExpressionValue(QZDateTime value) : value_(value) {}
    QZExpressionValue(QZHash value) : value_(value) {}
    // Neither a truth value nor a key string: texts are passed as QZString.
    QZExpressionValue(const char*) = delete;

    // The kind of T (getTypeId<QZString>() is Text).
    template <typename T> static constexpr TypeId getTypeId();
    TypeId typeId() const { return static_cast<TypeId>(value_.index()); }

    // Kind first; within a kind: numbers by value (false for a real that is not a number), texts made only of
    // digits and points as numbers when both start with one, else byte by byte; false before true; date-times
    // by milliseconds; hashes by hash order.
    bool operator<(const QZExpressionValue& other) const;
    // Same kind and equal as that kind (a real that is not a number equals nothing; date-times by milliseconds).
    bool operator==(const QZExpressionValue& other) const;

    // The value converted to T, for T one of QZString, bool, long long, double, QZHash, QZDateTime. Throws
    // std::invalid_argument or std::out_of_range when a text holds no number of the kind asked for, a real does
    // not fit a whole number, or a text reads as a real that is not a number.
    template <typename T> T coerce() const;

private:
    std::variant<long long, double, QZString, bool, QZDateTime, QZHash> value_;
};

template <typename T> constexpr QZExpressionValue::TypeId QZExpressionValue::getTypeId() {
    if constexpr (std::is_same_v<T, long long>)
        return WholeNumber;
    else if constexpr (std::is_same_v<T, double>)
        return RealNumber;
    else if constexpr (std::is_same_v<T, QZString>)
        return Text;
    else if constexpr (std::is_same_v<T, bool>)
        return TruthValue;
    else if constexpr (std::is_same_v<T, QZDateTime>)
        return DateTime;
    else {
        static_assert(std::is_same_v<T, QZHash>, "not a value kind of the search language");
        return Hash;
    }
}

template <> QZString QZExpressionValue::coerce<QZString>() const;
template <> bool QZExpressionValue::coerce<bool>() const;
template <> long long QZExpressionValue::coerce<long long>() const;
template <> double QZExpressionValue::coerce<double>() const;
template <> QZHash QZExpressionValue::coerce<QZHash>() const;
template <> QZDateTime QZExpressionValue::coerce<QZDateTime>() const;
