// QZStringUtil: numbers as text and text as numbers: decimal and hexadecimal forms, fixed-point floats,
// printf-style formatting, parsing with a default, numbers in any base, number tests, readable sizes and
// random strings. All forms are those of the POSIX locale.
#pragma once

#include <string>
#include <type_traits>

namespace QZStringUtil {

// Plain decimal: no grouping, a minus sign for negatives.
std::string intToString(int value);
std::string uintToString(unsigned int value);
std::string uint64ToString(unsigned long long value);
// "0x" and eight lower-case hex digits.
std::string toHexString32(unsigned int value);
// "0x" and sixteen lower-case hex digits.
std::string toHexString64(unsigned long long value);
// The address as toHexString64 writes it.
std::string pointerToHexString(const void* pointer);
// Fixed-point text with at most `maxDecimals` (0 to 6; any other value means 6) and at least `minDecimals`
// digits after the point: trailing zeros beyond the minimum and then a bare point are removed. Zero of either
// sign and NaN print as positive zero.
std::string floatToString(float value, int maxDecimals, int minDecimals);
// The readable size text of bytesToReadableFormat ("12 KB", "1.5 MB").
std::string fileSizeToString(unsigned long long bytes);

// The digits of `value` in `base` (2 to 36; letters lower-case); a minus sign for negatives only in base 10,
// other bases write the magnitude. An unsupported base gives an empty text.
template <typename T> std::string itoa(T value, int base) {
    static_assert(std::is_integral_v<T>);
    if (base < 2 || base > 36)
        return {};
    if (value == 0)
        return "0";
    using Magnitude = std::make_unsigned_t<T>;
    const bool negative = value < 0;
    Magnitude magnitude = negative ? Magnitude(0) - static_cast<Magnitude>(value) : static_cast<Magnitude>(value);
    std::string digits;
    for (; magnitude > 0; magnitude /= static_cast<Magnitude>(base)) {
        const auto digit = static_cast<int>(magnitude % static_cast<Magnitude>(base));
        digits.insert(digits.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
    }
    if (negative && base == 10)
        digits.insert(digits.begin(), '-');
    return digits;
}

// The printf-style formatting of the arguments, whatever its length; empty when the format is rejected.
std::string stringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf into `buffer` of `size` bytes (at most size - 1 characters and a NUL); returns vsnprintf's result.
int sprintf_s(char* buffer, unsigned long size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Removes the minus sign of a formatted negative zero ("-0", "-0.00", "-.0"): text of at least two bytes that
// starts with "-" and holds only "0", "-" and "." loses its first byte.
void cleanupUpNegativeZeroFormatting(std::string& text);

// The whole text converted to T (long long, unsigned long, int, unsigned int or float), or `fallback` when the
// conversion fails (empty text, surrounding white space, trailing characters, out of range). A minus sign is
// accepted for unsigned types and wraps.
template <typename T> T toNumber(const std::string& text, T fallback);
// True for non-empty text of the digits 0 to 9 only.
bool isNumber(const std::string& text);
// True when a float reads from the whole text, without leading white space or anything after it.
bool isFloat(const std::string& text);

// `length` characters drawn with rand() from letters and digits; empty for a negative length. For boundary
// markers and the like, never for anything secret.
std::string random(int length);

} // namespace QZStringUtil
