// File-name checks and repair.
#include "QZPathUtil.h"

#include "QZString.h"
#include "QZStringUtilEncoding.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::string_view kInvalidChars = "<>:\"/\\|?*";

bool isInvalidUnit(wchar_t unit) {
    return unit < 32 || (unit < 128 && kInvalidChars.find(static_cast<char>(unit)) != std::string_view::npos);
}

} // namespace

bool QZPathUtil::isValidFileName(const std::string& name) {
    if (name.empty() || name.front() == '.')
        return false;
    const std::wstring units = QZStringUtil::toWString(name);
    if (std::any_of(units.begin(), units.end(), isInvalidUnit))
        return false;
    if (units.back() == L' ' || units.back() == L'.')
        return false;
    std::string upper = QZStringUtil::fromWString(units);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return c < 128 ? static_cast<char>(std::toupper(c)) : static_cast<char>(c); });
    static const std::array<const char*, 24> reserved = {
        ".",    "..",   "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
        "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    return std::none_of(reserved.begin(), reserved.end(), [&](const char* word) { return upper == word; });
}

bool QZPathUtil::isValidFileName(const QZString& name) {
    return isValidFileName(name.serialize());
}

std::string QZPathUtil::replaceInvalidChars(const std::string& name, char replacement) {
    std::string repaired = name;
    for (char& c : repaired) {
        if (static_cast<unsigned char>(c) < 32 || kInvalidChars.find(c) != std::string_view::npos)
            c = replacement;
    }
    return repaired;
}
