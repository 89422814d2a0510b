// Internal UTF-8 helpers: decoding and validation through ICU's UTF-8 macros.
#include "QZStringUtilUtf8.h"

#include <unicode/utf16.h>

#include <cstdint>

namespace QZStringUtil::Utf8 {

bool isValid(std::string_view text) {
    for (size_t i = 0; i < text.size();)
        if (next(text, i) < 0)
            return false;
    return true;
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        int32_t c = next(text, i);
        out.push_back(c < 0 ? kReplacement : static_cast<char32_t>(c));
    }
    return out;
}

void append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || U_IS_SURROGATE(c))
        c = kReplacement;
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(c));
    out.append(buffer, static_cast<size_t>(length));
}

std::string encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints)
        append(out, c);
    return out;
}

std::string sanitize(std::string text) {
    if (isValid(text))
        return text;
    return encode(decode(text));
}

} // namespace QZStringUtil::Utf8
