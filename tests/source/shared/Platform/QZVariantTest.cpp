#include "QZVariant.h"

#include "QZDateTime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using Type = QZVariant::Type;

} // namespace

TEST(QZVariant, ReadsEachKindFromTextAndConverts) {
    struct Case {
        const char* name;
        Type kind;
        const char* text;
        int32_t asInt;
        uint32_t asUInt;
        float asFloat;
        bool asBool;
        const char* asString;
    } cases[] = {
        {"int", Type::Int, "42", 42, 42, 42.0f, true, "42"},
        {"negative int", Type::Int, "-7", -7, 0xFFFFFFF9u, -7.0f, true, "-7"},
        {"int zero", Type::Int, "0", 0, 0, 0.0f, false, "0"},
        {"int stops at the first non-digit", Type::Int, "12abc", 12, 12, 12.0f, true, "12"},
        {"uint", Type::UInt, "4000000000", -294967296, 4000000000u, 4e9f, true, "4000000000"},
        {"uint kept in 32 bits", Type::UInt, "4294967297", 1, 1, 1.0f, true, "1"},
        {"uint of a negative text", Type::UInt, "-1", -1, 0xFFFFFFFFu, 4294967296.0f, true, "4294967295"},
        {"float", Type::Float, "1.25", 1, 1, 1.25f, true, "1.250000"},
        {"float half rounds away from zero", Type::Float, "2.5", 3, 3, 2.5f, true, "2.500000"},
        {"negative float half", Type::Float, "-2.5", -3, 0xFFFFFFFDu, -2.5f, true, "-2.500000"},
        {"float below one half is false", Type::Float, "0.4", 0, 0, 0.4f, false, "0.400000"},
        {"float truncated to 32 bits", Type::Float, "5e9", 705032704, 705032704u, 5e9f, true, "5000000000.000000"},
        {"float beyond 64 bits", Type::Float, "1e30", 0, 0, 1e30f, false, "1000000015047466219876688855040.000000"},
        {"infinite float stored as 0", Type::Float, "inf", 0, 0, 0.0f, false, "0.000000"},
        {"NaN stored as 0", Type::Float, "nan", 0, 0, 0.0f, false, "0.000000"},
        {"bool", Type::Bool, "true", 1, 1, 1.0f, true, "true"},
        {"bool in capitals", Type::Bool, "TRUE", 1, 1, 1.0f, true, "true"},
        {"bool yes is false", Type::Bool, "yes", 0, 0, 0.0f, false, "false"},
        {"bool 1 is false", Type::Bool, "1", 0, 0, 0.0f, false, "false"},
        {"value64 ignores the text", Type::Value64, "123", 0, 0, 0.0f, false, "0"},
        {"int64 ignores the text", Type::Int64, "123", 0, 0, 0.0f, false, "0"},
        {"unknown kind", static_cast<Type>(7), "123", 0, 0, 0.0f, false, ""},
        {"unknown kind far out", static_cast<Type>(0x80000000u), "x", 0, 0, 0.0f, false, ""},
    };
    for (const Case& c : cases) {
        const QZVariant v(c.text, c.kind);
        EXPECT_EQ(v.toInt(), c.asInt) << c.name;
        EXPECT_EQ(v.toUInt(), c.asUInt) << c.name;
        EXPECT_EQ(v.toFloat(), c.asFloat) << c.name;
        EXPECT_EQ(v.toT<float>(), c.asFloat) << c.name;
        EXPECT_EQ(v.toBool(), c.asBool) << c.name;
        EXPECT_EQ(v.toT<bool>(), c.asBool) << c.name;
        EXPECT_EQ(v.toString(), c.asString) << c.name;
        EXPECT_EQ(v.toEtmString(), c.asString) << c.name;
        EXPECT_TRUE(v.toDateTime().empty()) << c.name;
    }
}

TEST(QZVariant, DateTimeKeepsMillisecondsInUtc) {
    const QZVariant v("2021-03-04T05:06:07.089Z", Type::DateTime);
    const QZDateTime date = v.toDateTime();
    EXPECT_EQ(date.time, QZDateTime(2021, 2, 4, 5, 6, 7, 89).time);
    EXPECT_EQ(date.localTZA, QZDateTime::kUnsetTZA) << "the zone offset is left unset";
    EXPECT_EQ(v.toString(), "2021-03-04");
    EXPECT_EQ(v.toEtmString(), "2021/03/04 05:06:07.089");
    EXPECT_EQ(v.toInt(), 0);
    EXPECT_EQ(v.toUInt(), 0u);
    EXPECT_EQ(v.toFloat(), 0.0f);
    EXPECT_FALSE(v.toBool());

    EXPECT_TRUE(QZVariant("", Type::DateTime).toDateTime().empty()) << "unreadable text gives the empty date";
}

TEST(QZVariant, NumberTextThatDoesNotConvertThrowsTheStandardErrors) {
    struct Case {
        const char* name;
        Type kind;
        const char* text;
        bool outOfRange; // else invalid_argument
    } cases[] = {
        {"int from letters", Type::Int, "abc", false},
        {"int from empty text", Type::Int, "", false},
        {"int too large", Type::Int, "99999999999", true},
        {"uint from letters", Type::UInt, "x1", false},
        {"uint beyond 64 bits", Type::UInt, "99999999999999999999999", true},
        {"float from letters", Type::Float, "one", false},
        {"float too large", Type::Float, "1e50", true},
    };
    for (const Case& c : cases) {
        if (c.outOfRange)
            EXPECT_THROW(QZVariant(c.text, c.kind), std::out_of_range) << c.name;
        else
            EXPECT_THROW(QZVariant(c.text, c.kind), std::invalid_argument) << c.name;
    }
    EXPECT_NO_THROW(QZVariant("not a number", Type::Bool));
    EXPECT_NO_THROW(QZVariant("not a date", Type::DateTime));
}
