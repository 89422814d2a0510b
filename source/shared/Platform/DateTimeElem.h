// DateTimeElem: one token of a typed date expression, and the tokenizer that cuts typed text into tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QZString;

struct DateTimeElem {
    // Token kinds.
    static constexpr char kNumber = 'N';    // a run of decimal digits
    static constexpr char kSeparator = 'S'; // "-" or "/"
    static constexpr char kPoint = 'P';     // "."
    static constexpr char kColon = 'C';     // ":"
    static constexpr char kAmPm = 'A';      // the word am (value 1) or pm (value 2)
    static constexpr char kMonth = 'M';     // a month name or abbreviation; value 1-12
    static constexpr char kSeason = 'O';    // a season name; value the Season 1-4
    static constexpr char kDecadeS = 'E';   // the word s after a decade

    char kind = 0;
    // A number's value, saturated at INT32_MAX; the word's meaning for A, M and O; 0 otherwise.
    int32_t value = 0;
    // Digits of a number, saturated at INT32_MAX; 0 for other kinds.
    int32_t length = 0;

    friend bool operator==(const DateTimeElem&, const DateTimeElem&) = default;

    // The tokens of `text`, lower-cased and trimmed. White space and "," separate tokens; a word is am, pm, a
    // month's name or abbreviation or a season's name (in the current language or in English, any case), or s.
    // Only ASCII letters, digits and the separators above are read. Nothing for any other character, an unknown
    // word, or more than `maxTokens` tokens.
    static std::optional<std::vector<DateTimeElem>> tokenize(const QZString& text, size_t maxTokens);
    // The kinds of `tokens` in order, one letter each.
    static std::string kinds(const std::vector<DateTimeElem>& tokens);
};
