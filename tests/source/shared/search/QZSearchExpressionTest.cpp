// Tests of search expressions: range construction, combination, the text of an expression, visit results and
// date text read into date-time values.
#include "QZSearchExpression.h"

#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using V = QZExpressionValue;
using E = QZSearchExpression;

V text(const std::string& t) {
    return V(QZString(t));
}

QZBindingModifiers flags(bool gt, bool gte, bool lt, bool lte) {
    QZBindingModifiers m;
    m.GT = gt;
    m.GTE = gte;
    m.LT = lt;
    m.LTE = lte;
    return m;
}

E expressionOf(std::vector<V> values, QZBindingModifiers modifiers = {}) {
    E result;
    for (V& value : values)
        result = E(result, E(value, QZString(), {}));
    result.mergeModifiers(modifiers);
    return result;
}

TEST(QZSearchExpressionTest, RangeConstructorOrdersTheEnds) {
    E range(V(2020LL), true, V(2010LL), false, QZString("lit"), QZBindingModifiers());
    ASSERT_EQ(range.getValues().size(), 2u);
    EXPECT_EQ(range.range().first, V(2010LL));
    EXPECT_EQ(range.range().second, V(2020LL));
    EXPECT_EQ(range.getModifiers(), flags(true, false, false, true));
    EXPECT_EQ(range.getLiteralValue().translate(), "lit");
    EXPECT_TRUE(range.isRange());

    QZBindingModifiers negated;
    negated.Not = true;
    E inclusive(V(1LL), true, V(5LL), true, QZString(), negated);
    EXPECT_TRUE(inclusive.getModifiers().Not);
    EXPECT_TRUE(inclusive.getModifiers().GTE && inclusive.getModifiers().LTE);
}

TEST(QZSearchExpressionTest, Combination) {
    const E r15(V(1LL), true, V(5LL), true, QZString("a"), {});
    const E r39(V(3LL), true, V(9LL), true, QZString("b"), {});
    const E seven(V(7LL), QZString("7"), {});
    const E one(V(1LL), QZString("1"), {});

    const E covering(r15, r39);
    EXPECT_EQ(covering.range(), std::make_pair(V(1LL), V(9LL)));
    EXPECT_EQ(covering.getLiteralValue().translate(), "");

    const E rangeAndValue(r15, seven);
    EXPECT_EQ(rangeAndValue.getValues(), (std::vector<V>{V(1LL), V(5LL)}));
    const E valueAndRange(seven, r15);
    EXPECT_EQ(valueAndRange.getValues(), (std::vector<V>{V(1LL), V(5LL)}));

    const E two(one, seven);
    EXPECT_EQ(two.getValues(), (std::vector<V>{V(1LL), V(7LL)}));
    EXPECT_FALSE(two.isRange());

    QZBindingModifiers fuzzy;
    fuzzy.Fuzzy = true;
    QZBindingModifiers negated;
    negated.Not = true;
    const E merged(E(V(1LL), QZString(), fuzzy), E(V(2LL), QZString(), negated));
    EXPECT_TRUE(merged.getModifiers().Fuzzy && merged.getModifiers().Not);
}

TEST(QZSearchExpressionTest, EmptySingleValueAndRangeOfNonRange) {
    E none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.singleValue(), V(0LL));
    EXPECT_EQ(none.range(), std::make_pair(V(0LL), V(0LL)));
    QZBindingModifiers negated;
    negated.Not = true;
    none.mergeModifiers(negated);
    EXPECT_FALSE(none.empty());
}

TEST(QZSearchExpressionTest, Coalesce) {
    EXPECT_EQ(expressionOf({V(0LL), text("")}).coalesce<QZString>().translate(), "0");
    EXPECT_EQ(expressionOf({V(5LL), text("x")}).coalesce<QZString>().translate(), "x");
    EXPECT_EQ(expressionOf({}).coalesce<QZString>().translate(), "");
    EXPECT_EQ(expressionOf({V(QZHash())}).coalesce<QZString>().translate(), "");
}

TEST(QZSearchExpressionTest, VisitResults) {
    QZBindingModifiers negated;
    negated.Not = true;
    const E source(text("a"), QZString("a"), negated);

    const E copy = E::FromAny(std::any(source));
    EXPECT_EQ(copy.getValues(), source.getValues());
    EXPECT_TRUE(copy.getModifiers().Not);
    EXPECT_EQ(copy.getLiteralValue().translate(), "a");
    EXPECT_TRUE(E::FromAny(std::any()).empty());
    EXPECT_THROW(E::FromAny(std::any(42)), std::bad_any_cast);

    const E rewrapped(std::any(source), QZString("b"), QZBindingModifiers());
    EXPECT_EQ(rewrapped.getValues(), source.getValues());
    EXPECT_FALSE(rewrapped.getModifiers().Not);
    EXPECT_EQ(rewrapped.getLiteralValue().translate(), "b");
    EXPECT_TRUE(E(std::any(42), QZString("c"), {}).getValues().empty());
    EXPECT_THROW(E(std::any(), QZString("c"), {}), std::bad_any_cast);
}

QZDateTime start(int year, int month, int day = -1, int hour = -1, int minute = -1) {
    return QZDateTime::fromNearest(false, year, month, day, hour, minute, -1, -1);
}
QZDateTime end(int year, int month, int day = -1, int hour = -1, int minute = -1) {
    return QZDateTime::fromNearest(true, year, month, day, hour, minute, -1, -1);
}

TEST(QZSearchExpressionTest, DateTextsBecomePeriods) {
    struct Case {
        std::string text;
        std::vector<QZDateTime> values;
    };
    const int currentYear = QZDateTime::localNow().getFullYear();
    const int year26 = 26 + 1999 <= currentYear ? 2026 : 1926;
    const std::vector<Case> cases = {
        {"2020-05-15", {start(2020, 4, 15), end(2020, 4, 15)}},
        {"5/15/2020", {start(2020, 4, 15), end(2020, 4, 15)}},
        {"15 May 2020", {start(2020, 4, 15), end(2020, 4, 15)}},
        {"May 2020", {start(2020, 4), end(2020, 4)}},
        {"2020-May", {start(2020, 4), end(2020, 4)}},
        {"May-2020", {start(2020, 4), end(2020, 4)}},
        {"05/2020", {start(2020, 4), end(2020, 4)}},
        {"2020-05", {start(2020, 4), end(2020, 4)}},
        {"january 20", {start(2020, 0), end(2020, 0)}},
        {"2020-05-15T10:30", {start(2020, 4, 15, 10, 30), end(2020, 4, 15, 10, 30)}},
        {"2020-05-15T10:30:45.123Z", {QZDateTime::fromNearest(false, 2020, 4, 15, 10, 30, 45, 123)}},
        {"2020-05-15T10:30:45.5", {QZDateTime::fromNearest(false, 2020, 4, 15, 10, 30, 45, 5)}},
        {"20/5/15", {start(2020, 4, 15), end(2020, 4, 15)}},
        {"1/15/26", {start(year26, 0, 15), end(year26, 0, 15)}},
        {"0/2020", {start(2020, -1), end(2020, -1)}},
        {"15/5/2020", {}},
        {"13/01/2020", {}},
        {"OCT 2020", {}},
        {"2020-01-05T10:00:00.1234", {}},
    };
    for (const auto& c : cases) {
        const E result = E(text(c.text), QZString(c.text), {}).coerceStringValueToDates(false);
        std::vector<V> expected(c.values.begin(), c.values.end());
        EXPECT_EQ(result.getValues(), expected) << c.text;
        if (c.values.size() == 2) {
            EXPECT_TRUE(result.isRange()) << c.text;
            EXPECT_TRUE(result.getModifiers().GTE && result.getModifiers().LTE) << c.text;
        }
        EXPECT_EQ(result.getLiteralValue().translate(), c.text);
    }
}

// Texts shorter than four bytes are no dates, the date token 5-1 included.
TEST(QZSearchExpressionTest, ShortTextsStayText) {
    const E result = E(text("5-1"), QZString("5-1"), {}).coerceStringValueToDates(false);
    EXPECT_EQ(result.getValues(), std::vector<V>{text("5-1")});
}

TEST(QZSearchExpressionTest, DatesAtTheEndOfARangeGiveTheEndOfThePeriod) {
    const E result = E(text("May 2020"), QZString("May 2020"), {}).coerceStringValueToDates(true);
    EXPECT_EQ(result.getValues(), std::vector<V>{V(end(2020, 4))});
    EXPECT_FALSE(result.isRange());
}

TEST(QZSearchExpressionTest, SeveralDatesAndYears) {
    QZBindingModifiers equals;
    equals.Equals = true;
    const E two = expressionOf({text("2019-01"), text("2020-12")}, equals).coerceStringValueToDates(false);
    EXPECT_EQ(two.getValues(), (std::vector<V>{V(start(2019, 0)), V(end(2020, 11))}));
    EXPECT_EQ(two.getModifiers(), equals);

    const E year = E(V(2021LL), QZString("2021"), equals).coerceStringValueToDates(true);
    EXPECT_EQ(year.getValues(), (std::vector<V>{V(start(2021, -1)), V(end(2021, -1))}));
    EXPECT_FALSE(year.getModifiers().Equals);

    const E others = expressionOf({V(1800LL), text("abc"), V(2.5)}).coerceStringValueToDates(false);
    EXPECT_EQ(others.getValues(), (std::vector<V>{V(1800LL), V(2.5), text("abc")}));
}

TEST(QZSearchExpressionTest, BadTimePartsRaiseAndEmptyResultsKeepTheirText) {
    EXPECT_THROW(E(text("2020-01-05Tx"), QZString(), {}).coerceStringValueToDates(false), std::invalid_argument);
    QZBindingModifiers negated;
    negated.Not = true;
    const E none = E(text("15/5/2020"), QZString("15/5/2020"), negated).coerceStringValueToDates(false);
    EXPECT_TRUE(none.getValues().empty());
    EXPECT_TRUE(none.getModifiers().Not);
    EXPECT_EQ(none.getLiteralValue().translate(), "15/5/2020");
}

} // namespace
