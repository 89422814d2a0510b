// QZVariant: a tagged value of one of seven kinds, made from text and converted on demand. It carries the values
// of image edit settings and the parameters shown by the event-trace viewer.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

class QZDateTime;

class QZVariant {
public:
    // The kinds; other numbers are accepted and hold no value (they convert to 0, false and empty).
    enum class Type : uint32_t { Int = 0, UInt = 1, Float = 2, Bool = 3, DateTime = 4, Value64 = 5, Int64 = 6 };

    // A value of `kind` read from `text`: Int as std::stoi, UInt as std::stoul kept in 32 bits, Float as std::stof
    // (an infinite or NaN result stored as 0), Bool true exactly for "true" in any letter case, DateTime as a
    // QZDateTime text (its milliseconds). Value64, Int64 and other kinds ignore the text and hold 0.
    // Throws std::invalid_argument or std::out_of_range, as those conversions do, for Int, UInt and Float text that
    // is not a number or is out of range.
    QZVariant(const std::string& text, Type kind);

    // Int and UInt: the 32-bit value; Float: rounded half away from zero, then truncated to 32 bits; Bool: 0 or 1;
    // other kinds: 0.
    int32_t toInt() const;
    uint32_t toUInt() const;
    // Int, UInt: the value converted; Float: the value; Bool: 0 or 1; other kinds: 0.
    float toFloat() const;
    // Int, UInt and Value64: value not 0; Float: toInt() not 0; Bool: the value; other kinds: false.
    bool toBool() const;
    // DateTime: the milliseconds with the zone offset unset; other kinds: the empty date-time.
    QZDateTime toDateTime() const;
    // Int, UInt: decimal; Float: "%f"; Bool: "true" or "false"; DateTime: "YYYY-MM-DD" in UTC; Value64, Int64: the
    // signed decimal of the 64 bits; other kinds: "".
    std::string toString() const;
    // As toString, but DateTime as "YYYY/MM/DD hh:mm:ss.mmm" in UTC.
    std::string toEtmString() const;

    // toFloat() for float, toBool() for bool.
    template <class T> T toT() const {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, bool>, "toT takes float or bool");
        if constexpr (std::is_same_v<T, float>)
            return toFloat();
        else
            return toBool();
    }

private:
    float asFloat() const;

    Type kind_;
    // Int, UInt and Float in the low 32 bits, Bool as 0 or 1, DateTime, Value64 and Int64 in all 64.
    uint64_t value_ = 0;
};
