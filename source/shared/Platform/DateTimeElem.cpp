// DateTimeElem: the tokenizer of typed date expressions.
#include "DateTimeElem.h"

#include "QZCalendarNames.h"
#include "QZDateTime.h"
#include "QZSeason.h"
#include "QZStringUtilDisplay.h"

#include <limits>

namespace {

constexpr int32_t kSaturated = std::numeric_limits<int32_t>::max();

// The classification of the POSIX locale, independent of the process locale.
bool isSpace(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}
bool isDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}
bool isLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

int32_t saturatingAppendDigit(int32_t value, int digit) {
    return value > (kSaturated - digit) / 10 ? kSaturated : value * 10 + digit;
}

bool namesWord(const QZString& word, const QZString& name) {
    return QZStringUtil::compareIgnoreCaseDualLanguage(word, name) == 0;
}

// The token of a word, or nothing for a word of no kind.
std::optional<DateTimeElem> wordToken(const std::string& text) {
    if (text == "am")
        return DateTimeElem{DateTimeElem::kAmPm, 1, 0};
    if (text == "pm")
        return DateTimeElem{DateTimeElem::kAmPm, 2, 0};
    const QZString word(text);
    for (size_t i = 0; i < kGregorianMonthNames.size(); ++i)
        if (namesWord(word, kGregorianMonthNames[i].name) || namesWord(word, kGregorianMonthNames[i].abbreviation))
            return DateTimeElem{DateTimeElem::kMonth, static_cast<int32_t>(i + 1), 0};
    for (Season season : {Season::Spring, Season::Summer, Season::Fall, Season::Winter})
        if (namesWord(word, QZDateTime::getSeasonName(season)))
            return DateTimeElem{DateTimeElem::kSeason, static_cast<int32_t>(season), 0};
    if (text == "s")
        return DateTimeElem{DateTimeElem::kDecadeS, 0, 0};
    return std::nullopt;
}

std::optional<char> separatorKind(wchar_t c) {
    switch (c) {
    case L'-':
    case L'/':
        return DateTimeElem::kSeparator;
    case L'.':
        return DateTimeElem::kPoint;
    case L':':
        return DateTimeElem::kColon;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<std::vector<DateTimeElem>> DateTimeElem::tokenize(const QZString& text, size_t maxTokens) {
    const std::wstring wide = QZStringUtil::toWString(QZStringUtil::trim(QZStringUtil::toLower(text)));
    std::vector<DateTimeElem> tokens;
    for (size_t i = 0; i < wide.size();) {
        const wchar_t c = wide[i];
        if (isSpace(c) || c == L',') {
            ++i;
            continue;
        }
        if (tokens.size() == maxTokens)
            return std::nullopt;
        if (isDigit(c)) {
            DateTimeElem number{kNumber, 0, 0};
            for (; i < wide.size() && isDigit(wide[i]); ++i) {
                number.value = saturatingAppendDigit(number.value, static_cast<int>(wide[i] - L'0'));
                number.length = number.length == kSaturated ? kSaturated : number.length + 1;
            }
            tokens.push_back(number);
        } else if (isLetter(c)) {
            std::string word;
            for (; i < wide.size() && isLetter(wide[i]); ++i)
                word += static_cast<char>(wide[i]);
            std::optional<DateTimeElem> token = wordToken(word);
            if (!token)
                return std::nullopt;
            tokens.push_back(*token);
        } else if (std::optional<char> kind = separatorKind(c)) {
            tokens.push_back(DateTimeElem{*kind, 0, 0});
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return tokens;
}

std::string DateTimeElem::kinds(const std::vector<DateTimeElem>& tokens) {
    std::string out;
    out.reserve(tokens.size());
    for (const DateTimeElem& token : tokens)
        out += token.kind;
    return out;
}
