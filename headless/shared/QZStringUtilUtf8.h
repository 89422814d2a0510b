// Internal UTF-8 helpers of the string utilities: strict validation, decoding to code points and encoding back.
// Every broken piece of input (stray or missing continuation bytes, over-long forms, encoded surrogates, values
// above U+10FFFF) decodes to one U+FFFD per maximal ill-formed subsequence. Not part of the public interface.
#pragma once

#include <unicode/utf8.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace QZStringUtil::Utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the character at byte `i` of `text` (i < size) and moves `i` past it: the code point, or -1 for a
// broken piece, which `i` is moved past as a whole.
inline int32_t next(std::string_view text, size_t& i) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    if (s[i] < 0x80)
        return s[i++];
    // ICU's macros index with 32 bits; a sequence is at most four bytes, so decode within a window of four.
    const auto window = static_cast<int32_t>(std::min<size_t>(text.size() - i, U8_MAX_LENGTH));
    int32_t used = 0;
    UChar32 c;
    U8_NEXT(s + i, used, window, c);
    i += static_cast<size_t>(used);
    return c;
}
// True when `text` is well-formed UTF-8.
bool isValid(std::string_view text);
// The code points of `text`.
std::u32string decode(std::string_view text);
// Appends the UTF-8 form of `c`; a surrogate or a value above U+10FFFF is written as U+FFFD.
void append(std::string& out, char32_t c);
// The UTF-8 form of the code points.
std::string encode(std::u32string_view codePoints);
// `text` itself when it is well-formed, else a copy with every broken piece replaced by U+FFFD.
std::string sanitize(std::string text);

} // namespace QZStringUtil::Utf8
