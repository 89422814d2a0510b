// Tests of expression values: the ordering across and within kinds, equality, and the conversion table.
#include "QZExpressionValue.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using V = QZExpressionValue;

V text(const std::string& t) {
    return V(QZString(t));
}

const std::string kHex40 = "00112233445566778899aabbccddeeff00112233";

TEST(QZExpressionValueTest, Ordering) {
    struct Case {
        const char* name;
        V a;
        V b;
        bool less;
        bool greater;
    };
    const QZHash hash = QZHash::fromHashString(kHex40);
    const std::vector<Case> cases = {
        {"whole before real", V(5LL), V(1.0), true, false},
        {"real before text", V(100.0), text(""), true, false},
        {"text before truth", text("zzz"), V(false), true, false},
        {"truth before date-time", V(true), V(QZDateTime::fromUnixEpochMS(0, 0)), true, false},
        {"date-time before hash", V(QZDateTime::fromUnixEpochMS(0, 0)), V(QZHash()), true, false},
        {"whole numbers signed", V(-3LL), V(2LL), true, false},
        {"numeric texts as numbers", text("9"), text("10"), true, false},
        {"numeric text with points", text("1.2.3"), text("1.3"), true, false},
        {"point then digit is numeric", text(".5"), text("2"), true, false},
        {"mixed texts byte by byte", text("10"), text("9a"), true, false},
        {"1.0 and 1 neither less", text("1.0"), text("1"), false, false},
        {"empty and digit text as texts", text(""), text("5"), true, false},
        {"false before true", V(false), V(true), true, false},
        {"date-times by milliseconds only", V(QZDateTime::fromUnixEpochMS(5, 3600000)),
         V(QZDateTime::fromUnixEpochMS(5, 0)), false, false},
        {"not-a-number never less", V(std::numeric_limits<double>::quiet_NaN()), V(1.0), false, false},
        {"empty hash before a hash", V(QZHash()), V(hash), true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << c.name;
        EXPECT_EQ(c.b < c.a, c.greater) << c.name;
    }
}

TEST(QZExpressionValueTest, Equality) {
    EXPECT_TRUE(text("a") == text("a"));
    EXPECT_FALSE(text("1.0") == text("1"));
    EXPECT_FALSE(V(1LL) == V(1.0));
    EXPECT_TRUE(V(QZDateTime::fromUnixEpochMS(7, 3600000)) == V(QZDateTime::fromUnixEpochMS(7, 0)));
    EXPECT_FALSE(V(std::numeric_limits<double>::quiet_NaN()) == V(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(V() == V(0LL));
    EXPECT_EQ(V::getTypeId<QZString>(), V::Text);
    EXPECT_EQ(V::getTypeId<QZHash>(), V::Hash);
}

TEST(QZExpressionValueTest, ToText) {
    const QZHash hash = QZHash::fromHashString(kHex40);
    EXPECT_EQ(V(-12LL).coerce<QZString>().translate(), "-12");
    EXPECT_EQ(V(1.5).coerce<QZString>().translate(), "1.500000");
    EXPECT_EQ(V(true).coerce<QZString>().translate(), "true");
    EXPECT_EQ(V(false).coerce<QZString>().translate(), "false");
    EXPECT_EQ(V(hash).coerce<QZString>().translate(), kHex40);
    EXPECT_EQ(V(QZHash()).coerce<QZString>().translate(), "");
    EXPECT_EQ(V(QZDateTime::fromUnixEpochMS(0, 0)).coerce<QZString>().translate(), "1970-01-01T00:00:00.000");
}

TEST(QZExpressionValueTest, ToTruthValue) {
    struct Case {
        V value;
        bool expected;
    };
    const std::vector<Case> cases = {
        {text("yes"), true},      {text("On"), true},
        {text("TRUE"), true},     {text("1"), true},
        {text("12"), true},       {text("no"), false},
        {text("0"), false},       {text("maybe"), false},
        {text("off"), false},     {V(2LL), true},
        {V(0LL), false},          {V(0.0), false},
        {V(QZDateTime()), false}, {V(QZDateTime::fromUnixEpochMS(0, 0)), true},
        {V(QZHash()), false},     {V(QZHash::fromHashString(kHex40)), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.coerce<bool>(), c.expected) << c.value.coerce<QZString>().translate();
    EXPECT_THROW(text("99999999999").coerce<bool>(), std::out_of_range);
}

TEST(QZExpressionValueTest, ToNumbers) {
    EXPECT_EQ(text("3.9").coerce<long long>(), 3);
    EXPECT_EQ(text(" -42abc").coerce<long long>(), -42);
    EXPECT_EQ(V(3.9).coerce<long long>(), 3);
    EXPECT_EQ(V(-3.9).coerce<long long>(), -3);
    EXPECT_EQ(V(true).coerce<long long>(), 1);
    EXPECT_EQ(V(QZHash()).coerce<long long>(), 1);
    EXPECT_EQ(V(QZHash::fromHashString(kHex40)).coerce<long long>(), 0);
    EXPECT_EQ(V(QZDateTime::fromUnixEpochMS(1234, 0)).coerce<long long>(), 1234);
    EXPECT_THROW(text("abc").coerce<long long>(), std::invalid_argument);
    EXPECT_THROW(text("99999999999").coerce<long long>(), std::out_of_range);
    EXPECT_THROW(V(1e30).coerce<long long>(), std::out_of_range);

    EXPECT_DOUBLE_EQ(text(" 2.5e1x").coerce<double>(), 25.0);
    EXPECT_DOUBLE_EQ(V(7LL).coerce<double>(), 7.0);
    EXPECT_DOUBLE_EQ(V(false).coerce<double>(), 0.0);
    EXPECT_THROW(text("abc").coerce<double>(), std::invalid_argument);
    // A text that reads as not-a-number is no number: sets of reals must stay ordered.
    EXPECT_THROW(text("nan").coerce<double>(), std::invalid_argument);
}

TEST(QZExpressionValueTest, ToHashAndDateTime) {
    const QZHash hash = QZHash::fromHashString(kHex40);
    EXPECT_EQ(text(kHex40).coerce<QZHash>(), hash);
    EXPECT_EQ(text("\"" + kHex40 + "\"").coerce<QZHash>(), hash);
    EXPECT_TRUE(text(kHex40.substr(1)).coerce<QZHash>().empty());
    EXPECT_TRUE(text("AAAAAAAAAAAAAAAAAAAAAAAAAAA=").coerce<QZHash>().empty()); // no base64
    EXPECT_TRUE(V(5LL).coerce<QZHash>().empty());

    const QZDateTime fromWhole = V(86400000LL).coerce<QZDateTime>();
    EXPECT_EQ(fromWhole.time, 86400000);
    EXPECT_EQ(fromWhole.localTZA, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(V(1500.7).coerce<QZDateTime>().time, 1500);
    EXPECT_TRUE(text("2020-01-01").coerce<QZDateTime>().empty());
    EXPECT_TRUE(V(true).coerce<QZDateTime>().empty());
    EXPECT_TRUE(V(hash).coerce<QZDateTime>().empty());
}

} // namespace
