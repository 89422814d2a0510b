// QZStringUtil on display strings: the forms of the string utilities that take or return a QZString. They work
// on the translated text (QZString::translate); a QZString they return is plain text unless said otherwise.
// Collation, case mapping and pattern matching follow the current locale (QZString::init).
#pragma once

#include "QZString.h"
#include "QZStringUtilCompare.h"

#include <chrono>
#include <string>
#include <vector>

namespace QZStringUtil {

// ---- Splitting, trimming, joining and padding

// The translated text.
std::string string_convert(const QZString& text);
// The translated text split at `separator` as split(std::string&&, char) does, each piece a plain string.
std::vector<QZString> split(const QZString& text, char separator);
// The translated text without leading and trailing white space.
QZString trim(const QZString& text);
// The translated texts joined with `separator`; with `skipEmpty` empty elements are passed over.
QZString join(const std::vector<QZString>& items, const std::string& separator, bool skipEmpty);
// Fill characters before (front) or after (back) the translated text up to `width` characters. Text of at least
// `width` characters gives a copy of `text` itself (a key string stays translatable).
QZString padFront(const QZString& text, size_t width, char fill);
QZString padBack(const QZString& text, size_t width, char fill);

// ---- Encodings and numbers

// UTF-16 units of the translated text.
std::wstring toWString(const QZString& text);
// The translated text converted to T (float, unsigned int or int), or `fallback`; see toNumber(std::string).
template <typename T> T toNumber(const QZString& text, T fallback);
// How far `instant` lies from `now`: "t+ 1500ms" ahead, "t- 12s" at or before (whole milliseconds below ten
// seconds, else whole seconds, truncated); "oo" for the never instant (the clock's maximum) and "-" for an
// instant never set (zero).
QZString timeSince(std::chrono::steady_clock::time_point instant, std::chrono::steady_clock::time_point now);

// ---- Comparison, matching and similarity

// Collation order of the translated texts at `level`.
int compare(const QZString& a, const QZString& b, CollateLevel level);
// compare at primary strength.
int compareIgnoreCase(const QZString& a, const QZString& b);
// 0 when the translated texts are equal at primary strength, else the primary-strength order of the English
// texts (QZString::english).
int compareIgnoreCaseDualLanguage(const QZString& a, const QZString& b);

namespace detail {
std::vector<QZString> sortByUpperCase(std::vector<QZString> items);
}
// The elements sorted by their upper-cased texts (toUpper(const QZString&)); not stable.
template <typename Container> std::vector<QZString> caseInsensitiveSort(const Container& items) {
    return detail::sortByUpperCase(std::vector<QZString>(items.begin(), items.end()));
}

// True when the whole translated `value` matches the translated `pattern`: "*" matches any run of bytes, "_"
// exactly one byte, every other byte itself, letters regardless of case (the current locale's classification).
// Runs in time bounded by value length times pattern length, without recursion.
bool isEqualWithLikeSyntax(const QZString& value, const QZString& pattern);
// isEqualWithLikeSyntax, or else the match against the translation of the pattern's text taken as a message key.
bool isEqualWithLikeSyntaxDualLanguage(const QZString& value, const QZString& pattern);
// containsIgnoreCase of the translated texts.
bool containsIgnoreCase(const QZString& text, const QZString& needle);
// startsWith and endsWith of the translated text.
bool startsWith(const QZString& text, const std::string& prefix);
bool endsWith(const QZString& text, const std::string& suffix);
// Similarity of two names from 0 to 1 (1: equal texts) for ranking what the user typed against candidates.
// Texts that are both empty, or that yield no words at all, give 0.
double getTokenizedDistance(const QZString& lhs, const QZString& rhs);

// ---- Quoting, escaping, cleaning and case

// The translated text between straight double quotes, each double-quote character (straight or typographic)
// and each backslash escaped with a backslash, when it holds white space (tab, line feed, carriage return,
// space, U+3000), a double-quote character, a backslash or one of `needsQuotes`; otherwise `text` unchanged.
QZString getQuotedEscapedString(const QZString& text, const std::vector<unsigned int>& needsQuotes);
// Each code point of `from` that is not escaped by a backslash replaced by the code point of `to` at the same
// index; escaped code points lose their backslash. `counts`, when given, counts replacements per index. `text`
// comes back unchanged when nothing was replaced, or the lists are empty or of different lengths.
QZString replaceUnescaped(const QZString& text, const std::vector<unsigned int>& from,
                          const std::vector<unsigned int>& to, std::vector<unsigned long>* counts);
// The text without one leading and one trailing double-quote character, backslash escapes resolved and inner
// typographic double quotes made straight.
QZString getUnquotedString(const std::string& text);
// The same for single-quote characters; inner typographic ones become the apostrophe.
QZString getSingleUnquotedString(const std::string& text);
// removeSpaces of the translated text.
QZString removeSpaces(const QZString& text);
// The first translated text followed by the second.
QZString append(const QZString& first, const QZString& second);
// Full Unicode case mapping of the translated text in the current locale.
QZString toLower(const QZString& text);
QZString toUpper(const QZString& text);
QZString toTitle(const QZString& text);
// The platform's compatibility decomposition and lower-casing of the translated text.
QZString normalizeAndLowerCase(const QZString& text);
// The first character of the translated text upper-cased (keyword initials); empty for an empty text.
QZString getUpperFirstLetter(const QZString& text);

} // namespace QZStringUtil
