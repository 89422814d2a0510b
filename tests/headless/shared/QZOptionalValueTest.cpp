#include "QZOptionalValue.h"

#include <gtest/gtest.h>

#include <string>

TEST(QZOptionalValue, EqualityTreatsAbsentValuesAlike) {
    using V = QZOptionalValue<int>;
    struct Case {
        const char* name;
        V a, b;
        bool equal;
    } cases[] = {
        {"absent and absent", V(), V(), true},    {"absent and present 0", V(), V(0), false},
        {"present and absent", V(3), V(), false}, {"same values", V(3), V(3), true},
        {"different values", V(3), V(4), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        EXPECT_EQ(c.a != c.b, !c.equal) << c.name;
    }
}

TEST(QZOptionalValue, AssignmentCopyIfValidAndFallback) {
    QZOptionalValue<int> absent;
    EXPECT_FALSE(absent.has_value());
    EXPECT_EQ(absent.value_or(7), 7);

    QZOptionalValue<int> three(3);
    three.copyIfValid(absent);
    EXPECT_EQ(three, QZOptionalValue<int>(3)) << "copying from an absent value changes nothing";

    absent.copyIfValid(three);
    EXPECT_TRUE(absent.has_value());
    EXPECT_EQ(absent.value_or(7), 3);

    QZOptionalValue<std::string> text;
    EXPECT_EQ(text = "set", "set");
    EXPECT_TRUE(text.has_value());
    EXPECT_EQ(text.value(), "set");

    QZOptionalValue<std::string> other;
    text = other;
    EXPECT_FALSE(text.has_value()) << "assignment copies the flag";
}
