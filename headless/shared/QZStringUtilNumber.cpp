// QZStringUtil: number text in the POSIX locale.
#include "QZStringUtilNumber.h"

#include "QZPlatformBase.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>

namespace QZStringUtil {

std::string intToString(int value) {
    return std::to_string(value);
}

std::string uintToString(unsigned int value) {
    return std::to_string(value);
}

std::string uint64ToString(unsigned long long value) {
    return std::to_string(value);
}

std::string toHexString32(unsigned int value) {
    return stringFormat("0x%08x", value);
}

std::string toHexString64(unsigned long long value) {
    return stringFormat("0x%016llx", value);
}

std::string pointerToHexString(const void* pointer) {
    return toHexString64(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)));
}

std::string floatToString(float value, int maxDecimals, int minDecimals) {
    if (maxDecimals < 0 || maxDecimals > 5)
        maxDecimals = 6;
    minDecimals = std::clamp(minDecimals, 0, maxDecimals);
    if (value == 0.0f || std::isnan(value))
        value = 0.0f;
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(maxDecimals) << value;
    std::string text = std::move(out).str();
    if (maxDecimals == minDecimals)
        return text;
    if (const size_t point = text.find('.'); point != std::string::npos) {
        size_t end = text.size();
        while (end - point - 1 > static_cast<size_t>(minDecimals) && text[end - 1] == '0')
            --end;
        if (end == point + 1)
            end = point;
        text.erase(end);
    }
    return text;
}

std::string fileSizeToString(unsigned long long bytes) {
    return bytesToReadableFormat(bytes);
}

namespace {
std::string formatList(const char* format, va_list arguments) {
    std::string text(1024, '\0');
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(text.data(), text.size(), format, copy);
    va_end(copy);
    if (length < 0)
        return {};
    if (static_cast<size_t>(length) >= text.size()) {
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
    }
    text.resize(static_cast<size_t>(length));
    return text;
}
} // namespace

std::string stringFormat(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = formatList(format, arguments);
    va_end(arguments);
    return text;
}

int sprintf_s(char* buffer, unsigned long size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

void cleanupUpNegativeZeroFormatting(std::string& text) {
    if (text.size() >= 2 && text.front() == '-' && text.find_first_not_of("0-.") == std::string::npos)
        text.erase(0, 1);
}

template <typename T> T toNumber(const std::string& text, T fallback) {
    T value;
    return boost::conversion::try_lexical_convert(text, value) ? value : fallback;
}

template long long toNumber(const std::string&, long long);
template unsigned long toNumber(const std::string&, unsigned long);
template int toNumber(const std::string&, int);
template unsigned int toNumber(const std::string&, unsigned int);
template float toNumber(const std::string&, float);

bool isNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool isFloat(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float value;
    in >> std::noskipws >> value;
    return in.rdstate() == std::ios_base::eofbit;
}

std::string random(int length) {
    static constexpr char characters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
    std::string text;
    for (int i = 0; i < length; ++i)
        text += characters[std::rand() % 62];
    return text;
}

} // namespace QZStringUtil
