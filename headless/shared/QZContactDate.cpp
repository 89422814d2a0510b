// Contact-card dates: a hand-written reader of the vCard date forms (linear in the text, no recursion) and
// their writer.
#include "QZContactDate.h"

#include <cstdio>
#include <string_view>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSeparator(char c) {
    return c == '-' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the decimal number of exactly `count` digits at the front of `text` and removes them.
bool takeDigits(std::string_view& text, size_t count, int32_t& value) {
    if (text.size() < count)
        return false;
    int32_t number = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!isDigit(text[i]))
            return false;
        number = number * 10 + (text[i] - '0');
    }
    value = number;
    text.remove_prefix(count);
    return true;
}

void skipSeparators(std::string_view& text) {
    while (!text.empty() && isSeparator(text.front()))
        text.remove_prefix(1);
}

bool takePrefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix)
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Year, month and day, then anything up to the end of the line; or year and month; or year alone.
bool readYearFirst(std::string_view text, QZContactDate& date) {
    int32_t year = 0, month = 0, day = 0;
    if (!takeDigits(text, 4, year))
        return false;
    if (text.empty()) {
        date = QZContactDate(year, 0, 0);
        return true;
    }
    skipSeparators(text);
    if (!takeDigits(text, 2, month))
        return false;
    if (text.empty()) {
        date = QZContactDate(year, month, 0);
        return true;
    }
    skipSeparators(text);
    if (!takeDigits(text, 2, day) || text.find_first_of("\n\r") != std::string_view::npos)
        return false;
    date = QZContactDate(year, month, day);
    return true;
}

// "--MMDD", "--MM-" or "---DD".
bool readWithoutYear(std::string_view text, QZContactDate& date) {
    int32_t month = 0, day = 0;
    if (takePrefix(text, "---")) {
        if (!takeDigits(text, 2, day) || !text.empty())
            return false;
    } else if (takePrefix(text, "--") && takeDigits(text, 2, month)) {
        if (text != "-" && (!takeDigits(text, 2, day) || !text.empty()))
            return false;
    } else {
        return false;
    }
    date = QZContactDate(0, month, day);
    return true;
}

} // namespace

QZContactDate QZContactDate::constrain() const {
    return QZContactDate(year >= 1000 && year <= 9999 ? year : 0, month >= 0 && month <= 12 ? month : 0,
                         day >= 0 && day <= 31 ? day : 0);
}

QZContactDate QZContactDate::fromVCardString(const std::string& text) {
    QZContactDate date;
    if (!readYearFirst(text, date) && !readWithoutYear(text, date))
        return QZContactDate();
    return date.constrain();
}

std::string QZContactDate::toVCardString(const QZContactDate& date, const std::string& fallback) {
    const bool hasYear = date.year >= 1000 && date.year <= 9999;
    const bool hasMonth = date.month >= 1 && date.month <= 12;
    const bool hasDay = date.day >= 1 && date.day <= 31;
    char text[16];
    if (hasYear && hasMonth && hasDay)
        std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
    else if (hasYear && hasMonth)
        std::snprintf(text, sizeof text, "%04d%02d", date.year, date.month);
    else if (hasYear)
        std::snprintf(text, sizeof text, "%04d", date.year);
    else if (hasMonth && hasDay)
        std::snprintf(text, sizeof text, "--%02d%02d", date.month, date.day);
    else if (hasMonth)
        std::snprintf(text, sizeof text, "--%02d-", date.month);
    else if (hasDay)
        std::snprintf(text, sizeof text, "---%02d", date.day);
    else
        return fallback;
    return text;
}
