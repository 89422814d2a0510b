// QZSearchExpression: what one node of a parsed search string stands for: its typed values, the binding
// modifiers that go with them and the text the user typed. Built for a single value, for a range, from a visit
// result, or by combining two expressions; date text in it can be turned into date-time values.
#pragma once

#include "QZBindingModifiers.h"
#include "QZExpressionValue.h"

#include <any>
#include <utility>
#include <vector>

template <typename T> class QZBindField;

class QZSearchExpression {
public:
    // No values, no flags, empty literal text.
    QZSearchExpression() = default;
    // One value with its literal text and modifiers, unchanged.
    QZSearchExpression(QZExpressionValue value, QZString literal, QZBindingModifiers modifiers);
    // A range: the lesser of a and b becomes the lower end (the two swap with their inclusive flags when b < a);
    // GTE or GT, and LTE or LT, are set after the ends' inclusive flags, in addition to `modifiers`.
    QZSearchExpression(QZExpressionValue a, bool aInclusive, QZExpressionValue b, bool bInclusive, QZString literal,
                       QZBindingModifiers modifiers);
    // The values of the expression that `visitResult` holds (none when it holds another type), with `literal`
    // and `modifiers`. Throws std::bad_any_cast when `visitResult` is empty.
    QZSearchExpression(const std::any& visitResult, QZString literal, QZBindingModifiers modifiers);
    // A copy of the expression `visitResult` holds; the empty expression for an empty result. Throws
    // std::bad_any_cast when it holds another type.
    explicit QZSearchExpression(const std::any& visitResult);
    static QZSearchExpression FromAny(const std::any& visitResult) { return QZSearchExpression(visitResult); }
    // The combination of a and b: empty literal, modifiers ORed; two ranges give their covering range, one range
    // gives that range, otherwise a's values then b's.
    QZSearchExpression(const QZSearchExpression& a, const QZSearchExpression& b);
    QZSearchExpression(const QZSearchExpression&) = default;
    QZSearchExpression& operator=(const QZSearchExpression&) = default;

    // Two values, one of LT and LTE and one of GT and GTE set.
    bool isRange() const;
    // (lower end, upper end) of a range; two whole-number zeros otherwise.
    std::pair<QZExpressionValue, QZExpressionValue> range() const;
    const std::vector<QZExpressionValue>& getValues() const { return values; }
    QZBindingModifiers getModifiers() const { return modifiers; }
    // ORs `other` into the flags.
    void mergeModifiers(const QZBindingModifiers& other);
    // No values and no flag set.
    bool empty() const;
    QZString getLiteralValue() const { return literalValue; }
    // The first value (a range's lower end); the whole number 0 when there is none.
    QZExpressionValue singleValue() const;
    // The first non-empty text value; else the text form of the first value whose text form is not empty; else
    // the empty text.
    template <typename T> T coalesce() const;

    // A new expression in which texts of 4 bytes or more are read as dates and whole numbers 1900 to 2099 as
    // years, each becoming the start (and the first of them also recording the end) of its period; texts that
    // give no valid date are dropped. With `inRangeEnd` every date text gives only the end of its period. A lone
    // resulting value with a recorded end becomes the closed range of its period. Values come out sorted.
    // Throws std::invalid_argument or std::out_of_range when a time part holds no number or a date part's
    // digits do not fit 32 bits.
    QZSearchExpression coerceStringValueToDates(bool inRangeEnd) const;

    // Converts every value to T, sorts them and adds them with this expression's modifiers to `field`. A value
    // that does not convert leaves the field unchanged and reports "Invalid value '<literal>' specified" through
    // the search parser's trace event "Ignored". For T QZString, double, long long, bool, QZHash, QZDateTime.
    template <typename T> void addBindFieldValue(QZBindField<T>& field) const;
    // As addBindFieldValue, but narrows the field to the dates (constrain); the report names the field too.
    template <typename T> void constrainBindFieldValue(QZBindField<T>& field) const;

private:
    std::vector<QZExpressionValue> values;
    QZBindingModifiers modifiers;
    QZString literalValue;
};

template <> QZString QZSearchExpression::coalesce<QZString>() const;
template <> void QZSearchExpression::constrainBindFieldValue<QZDateTime>(QZBindField<QZDateTime>& field) const;
