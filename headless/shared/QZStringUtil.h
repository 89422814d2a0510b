// QZStringUtil: byte-level and Unicode string helpers shared by the whole program.
#pragma once

#include <string>

namespace QZStringUtil {

// UTF-8 of wide text whose elements are UTF-16 code units (code points above U+FFFF are accepted as such).
// A surrogate pair gives one character; a lone surrogate half or a value above U+10FFFF gives U+FFFD.
std::string fromWString(const std::wstring& text);

} // namespace QZStringUtil
