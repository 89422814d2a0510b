// QZStringUtil: comparing and testing byte strings: locale collation at a chosen strength, containment,
// prefixes and suffixes, a sound code of words; and free helpers on NUL-terminated strings.
// In the collation functions IgnoreCase means primary strength (base letters only: case and accents are
// ignored); in the byte-level functions it means ASCII letters only.
#pragma once

#include <boost/locale/collator.hpp>

#include <string>
#include <string_view>

namespace QZStringUtil {

using CollateLevel = boost::locale::collator_base::level_type;

// Collation order of the texts in the current collation locale at `level`: negative, zero or positive.
// Broken UTF-8 is compared as if each broken piece were U+FFFD.
int compare(const std::string& a, const std::string& b, CollateLevel level);
// compare at primary strength.
int compareIgnoreCase(const std::string& a, const std::string& b);
// True when a sorts before b at primary strength.
bool lessThanIgnoreCase(const std::string& a, const std::string& b);

// True when the byte occurs in the text.
bool contains(const std::string& text, char c);
// True when `needle` occurs in `text` ignoring ASCII case; an empty needle always occurs.
bool containsIgnoreCase(const std::string& text, const std::string& needle);
// True when the already lower-cased `needle` occurs in `text` with A to Z of `text` read as lower case. Copies
// nothing. An empty needle occurs in every non-empty text and not in an empty one.
bool containsFastIgnoreCaseSearchIsLowerCased(const std::string& text, const std::string& needle);
// True when `prefix` begins `text` (an empty prefix always does).
bool startsWith(const std::string& text, const std::string& prefix);
// True when `suffix` ends `text` (an empty suffix always does).
bool endsWith(const std::string& text, const std::string& suffix);

// A four-character sound code of a word: its first byte upper-cased, then up to three digits of the following
// letters; an empty text gives an empty code.
std::string soundex(const std::string& word);

} // namespace QZStringUtil

// Equality of two NUL-terminated strings, ignoring ASCII case when `ignoreCase` is set; false when either is null.
bool stringAreEqual(const char* a, const char* b, bool ignoreCase);
// True when both views have the same length and equal bytes ignoring ASCII case; false when either has no data.
bool stringAreEqualIgnoreCase(std::string_view a, std::string_view b);
// strcasecmp of the two strings; 0 when either is null.
int stringCompareIgnoreCase(const char* a, const char* b);
// True when `suffix` ends `text` (ASCII case ignored when `ignoreCase` is set); false when either is null or
// empty, or `suffix` is the longer.
bool stringEndsWith(const char* text, const char* suffix, bool ignoreCase);
// True for a non-empty string of hex digits only.
bool stringIsHex(const char* text);
