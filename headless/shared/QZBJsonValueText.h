// Texts of binary JSON values shared by the JSON text form and the quick search: decimal integers, printf's
// "%f" form of floats and lower-case hex of bytes, all independent of the locale.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace QZBJsonValueText {

// The integer in decimal, with a minus sign when negative.
template <class Integer> std::string decimal(Integer value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Fixed notation with six decimals, as printf's "%f" ("1.500000"); "inf", "-inf", "nan" or "-nan" otherwise.
inline std::string fixedSix(double value) {
    char buffer[400]; // the largest double has 309 digits before the point
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// Appends two lower-case hex digits per byte of first..last.
inline void appendHex(std::string& out, const uint8_t* first, const uint8_t* last) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out.reserve(out.size() + 2 * static_cast<size_t>(last - first));
    for (const uint8_t* p = first; p != last; ++p) {
        out += kDigits[*p >> 4];
        out += kDigits[*p & 15];
    }
}

} // namespace QZBJsonValueText
