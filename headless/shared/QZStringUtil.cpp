// String helpers: Unicode conversions.
#include "QZStringUtil.h"

#include <unicode/utf8.h>

namespace QZStringUtil {

std::string fromWString(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto unit = static_cast<uint32_t>(text[i]);
        UChar32 c = static_cast<UChar32>(unit);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
            auto low = static_cast<uint32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = static_cast<UChar32>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
            } else {
                c = 0xFFFD;
            }
        } else if ((unit >= 0xD800 && unit <= 0xDFFF) || unit > 0x10FFFF) {
            c = 0xFFFD;
        }
        char buffer[4];
        int32_t length = 0;
        U8_APPEND_UNSAFE(buffer, length, c);
        out.append(buffer, static_cast<size_t>(length));
    }
    return out;
}

} // namespace QZStringUtil
