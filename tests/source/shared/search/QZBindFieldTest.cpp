// Tests of bind-field value sets: add (union) and constrain (intersection) of sorted multisets, flag merging,
// emptiness, coalesce, and moving an expression's values into a field.
#include "QZBindField.h"
#include "QZSearchExpression.h"
#include "QZTestSupport.h"
#include "QZVirtualBindField.h"

#include <gtest/gtest.h>

#include <any>
#include <set>
#include <string>
#include <vector>

namespace {

using Texts = QZBindField<QZString>::ValueSet;

Texts texts(std::initializer_list<const char*> items) {
    Texts result;
    for (const char* item : items)
        result.emplace_back(std::string(item));
    return result;
}

QZBindingModifiers only(bool QZBindingModifiers::*flag) {
    QZBindingModifiers modifiers;
    modifiers.*flag = true;
    return modifiers;
}

TEST(QZBindFieldTest, ConstrainIntersectsAndAnEmptyIntersectionMatchesNothing) {
    QZBindField<QZString> field;
    field.constrain(texts({"a", "b"}), {});
    EXPECT_EQ(field.values, texts({"a", "b"}));
    field.constrain(texts({"b", "c"}), {});
    EXPECT_EQ(field.values, texts({"b"}));
    EXPECT_FALSE(field.modifiers().ReturnNothing);
    field.constrain(texts({"x"}), {});
    EXPECT_TRUE(field.values.empty());
    EXPECT_TRUE(field.modifiers().ReturnNothing);
    // A later constrain takes its set, but the field still matches nothing: the earlier terms had no common value.
    field.constrain(texts({"y"}), {});
    EXPECT_EQ(field.values, texts({"y"}));
    EXPECT_TRUE(field.modifiers().ReturnNothing);
    EXPECT_FALSE(field.empty());
}

TEST(QZBindFieldTest, ConstrainWithAnEmptySet) {
    QZBindField<QZString> field;
    field.constrain(texts({"a"}), {});
    field.constrain(Texts(), only(&QZBindingModifiers::Fuzzy));
    EXPECT_TRUE(field.values.empty());
    EXPECT_TRUE(field.modifiers().Fuzzy);
    EXPECT_TRUE(field.modifiers().ReturnNothing);

    QZBindField<QZString> fresh;
    fresh.constrain(Texts(), {});
    EXPECT_TRUE(fresh.values.empty());
    EXPECT_FALSE(fresh.modifiers().ReturnNothing);

    const QZHash hash = QZHash::fromHashString("00112233445566778899aabbccddeeff00112233");
    QZBindField<QZHash> hashes;
    hashes.constrain(QZBindField<QZHash>::ValueSet{hash}, {});
    hashes.constrain(std::set<QZHash>(), only(&QZBindingModifiers::Not));
    EXPECT_EQ(hashes.values, QZBindField<QZHash>::ValueSet{hash});
    EXPECT_FALSE(hashes.modifiers().Not);
    hashes.constrain(std::set<QZHash>{hash, QZHash()}, only(&QZBindingModifiers::Not));
    EXPECT_EQ(hashes.values, QZBindField<QZHash>::ValueSet{hash});
    EXPECT_TRUE(hashes.modifiers().Not);
}

TEST(QZBindFieldTest, AddUnitesAndKeepsRepeatedValues) {
    QZBindField<long long> field;
    field.addWithoutConstraining({1, 3}, only(&QZBindingModifiers::Not));
    field.addWithoutConstraining({2, 3}, only(&QZBindingModifiers::Fuzzy));
    EXPECT_EQ(field.values, (std::vector<long long>{1, 2, 3}));
    EXPECT_TRUE(field.modifiers().Not);
    EXPECT_TRUE(field.modifiers().Fuzzy);

    // A value standing k and m times stands max(k, m) times after a union and min(k, m) after an intersection.
    QZBindField<long long> repeated;
    repeated.addWithoutConstraining({1, 1, 2}, {});
    repeated.addWithoutConstraining({1, 2, 2, 2}, {});
    EXPECT_EQ(repeated.values, (std::vector<long long>{1, 1, 2, 2, 2}));
    repeated.constrain(std::vector<long long>{1, 2, 2}, {});
    EXPECT_EQ(repeated.values, (std::vector<long long>{1, 2, 2}));
}

TEST(QZBindFieldTest, EmptinessAndClear) {
    struct Case {
        bool QZBindingModifiers::*flag;
        bool empty;
    };
    const std::vector<Case> cases = {
        {&QZBindingModifiers::Not, false},
        {&QZBindingModifiers::Equals, false},
        {&QZBindingModifiers::ReturnNothing, false},
        {&QZBindingModifiers::WildCardAll, false},
        {&QZBindingModifiers::Fuzzy, true},
        {&QZBindingModifiers::GT, true},
        {&QZBindingModifiers::MustMatchAllValues, true},
    };
    for (const auto& c : cases) {
        QZVirtualBindField<bool> field;
        field.mergeModifiers(only(c.flag));
        EXPECT_EQ(field.empty(), c.empty);
    }
    QZBindField<double> field;
    field.addWithoutConstraining({1.5}, only(&QZBindingModifiers::Not));
    EXPECT_FALSE(field.empty());
    field.clear();
    EXPECT_TRUE(field.empty());
    EXPECT_TRUE(field.modifiers().empty());
}

TEST(QZBindFieldTest, Coalesce) {
    QZBindField<bool> truth;
    EXPECT_FALSE(truth.coalesce());
    truth.addWithoutConstraining({false, true}, {});
    EXPECT_TRUE(truth.coalesce());

    QZBindField<QZDateTime> dates;
    const QZDateTime real = QZDateTime::fromUnixEpochMS(1000, 0);
    dates.addWithoutConstraining({QZDateTime(), real}, {});
    EXPECT_EQ(dates.coalesce(), real);

    QZBindField<QZString> words;
    words.addWithoutConstraining(texts({"", "b"}), {});
    EXPECT_EQ(words.coalesce().translate(), "b");
}

TEST(QZBindFieldTest, CopyFromTakesOnlyTheSameValueType) {
    QZBindField<long long> source;
    source.addWithoutConstraining({4}, only(&QZBindingModifiers::Not));
    QZVirtualBindField<long long> target;
    target.copyFromInternal(source);
    EXPECT_EQ(target.values, std::vector<long long>{4});
    EXPECT_TRUE(target.modifiers().Not);

    QZBindField<double> other;
    other.copyFromInternal(source);
    EXPECT_TRUE(other.values.empty());
    EXPECT_TRUE(other.modifiers().empty());
    EXPECT_TRUE(target.isVirtual());
    EXPECT_FALSE(source.isVirtual());
}

QZSearchExpression expressionOf(std::vector<QZExpressionValue> values, const std::string& literal) {
    QZSearchExpression result;
    for (auto& value : values)
        result = QZSearchExpression(result, QZSearchExpression(value, QZString(), {}));
    return QZSearchExpression(std::any(result), QZString(literal), only(&QZBindingModifiers::Not));
}

TEST(QZBindFieldTest, AddBindFieldValueConvertsAndSorts) {
    QZBindField<double> reals;
    expressionOf({QZExpressionValue(QZString("1.0")), QZExpressionValue(QZString("1"))}, "1.0, 1")
        .addBindFieldValue(reals);
    EXPECT_EQ(reals.values, (std::vector<double>{1.0, 1.0}));
    EXPECT_TRUE(reals.modifiers().Not);

    QZBindField<long long> wholes;
    expressionOf({QZExpressionValue(9LL), QZExpressionValue(QZString("3.9"))}, "x").addBindFieldValue(wholes);
    EXPECT_EQ(wholes.values, (std::vector<long long>{3, 9}));

    QZBindField<QZHash> hashes;
    expressionOf({QZExpressionValue(QZString("twelve chars"))}, "twelve chars").addBindFieldValue(hashes);
    ASSERT_EQ(hashes.values.size(), 1u);
    EXPECT_TRUE(hashes.values[0].empty());
}

TEST(QZBindFieldTest, AFailedConversionLeavesTheFieldAndReports) {
    using QZInstrumentation::TextLevel;
    QZBindField<long long> field;
    field.addWithoutConstraining({7}, {});
    QZTest::LogCapture capture;
    expressionOf({QZExpressionValue(QZString("5")), QZExpressionValue(QZString("abc"))}, "5, abc")
        .addBindFieldValue(field);
    EXPECT_EQ(field.values, std::vector<long long>{7});
    EXPECT_FALSE(field.modifiers().Not);
    const std::vector<std::string> lines = capture.lines(TextLevel::Warning);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Invalid value '5, abc' specified"), std::string::npos) << lines[0];

    QZBindField<double> reals;
    expressionOf({QZExpressionValue(QZString("nan"))}, "nan").addBindFieldValue(reals);
    EXPECT_TRUE(reals.values.empty());
}

TEST(QZBindFieldTest, ConstrainBindFieldValueNarrowsDates) {
    const QZDateTime a = QZDateTime::fromUnixEpochMS(1000, 0);
    const QZDateTime b = QZDateTime::fromUnixEpochMS(2000, 0);
    QZBindField<QZDateTime> field;
    field.addWithoutConstraining({a, b}, {});
    expressionOf({QZExpressionValue(b)}, "b").constrainBindFieldValue(field);
    EXPECT_EQ(field.values, std::vector<QZDateTime>{b});
    EXPECT_TRUE(field.modifiers().Not);
}

} // namespace
