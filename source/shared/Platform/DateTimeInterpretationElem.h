// DateTimeInterpretationElem: one rule of the typed-date grammar, a pattern of token kinds (DateTimeElem) and the
// meaning of each token, and the grammar itself: every date rule followed by every time rule.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>

struct DateTimeInterpretationElem {
    // Meanings, one letter per token.
    static constexpr char kYear = 'Y';
    static constexpr char kDecade = 'E';
    static constexpr char kMonth = 'M';
    static constexpr char kDay = 'D';
    static constexpr char kSeason = 'O';
    static constexpr char kHour = 'H';
    static constexpr char kMinute = 'N';
    static constexpr char kSecond = 'S';
    static constexpr char kFraction = 'L';
    static constexpr char kAmPm = 'A';
    static constexpr char kIgnored = 'I';

    // Token kinds, as DateTimeElem::kinds writes them.
    std::string pattern;
    // The same length as `pattern`.
    std::string interpretation;

    // The date rules in order: year, decade, month/year, month/day/year, month name and year, month name, day
    // and year, season name and year.
    static const std::array<DateTimeInterpretationElem, 7>& dateRules();
    // The time rules in order, starting with the empty rule (no time).
    static const std::array<DateTimeInterpretationElem, 8>& timeRules();
    // Every date pattern followed by every time pattern, mapped to the interpretations joined the same way.
    static const std::map<std::string, std::string>& grammar();
    // Tokens of the grammar's longest pattern: longer texts match no rule.
    static constexpr size_t kMaxTokens = 13;
};
