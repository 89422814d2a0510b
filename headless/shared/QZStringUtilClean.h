// QZStringUtil: escaping for HTML, removing unwanted bytes, replacing substrings, and case mapping of byte
// strings: ASCII-only mapping byte by byte, and the platform's full Unicode mapping.
#pragma once

#include <string>

namespace QZStringUtil {

// "&", "<" and ">" written as "&amp;", "&lt;" and "&gt;"; every other byte unchanged.
std::string escapeToHtmlString(const std::string& text);

// The text without double-quote bytes.
std::string removeQuotes(const std::string& text);
// The text without carriage returns and line feeds.
std::string removeCrLf(const std::string& text);
// The text without white-space bytes.
std::string removeWhiteSpace(const std::string& text);
// Runs of spaces (0x20 only) made one space, then one trailing and one leading space removed.
std::string removeSpaces(const std::string& text);
// Only the ASCII letters and digits kept.
std::string stripNonAlphaNumeric(const std::string& text);
// Every occurrence of `search` replaced by `replacement`. With `onePass` set the text is scanned once and
// inserted replacements are never searched again. Without it replacing repeats until `search` no longer occurs
// ("  " by " " makes every run of spaces one space); a replacement that contains `search` could never finish
// that way and is then done in one pass. An empty `search` leaves the text unchanged.
std::string replace(const std::string& text, const std::string& search, const std::string& replacement, bool onePass);

// Only A to Z and a to z change; every other byte, UTF-8 included, stays.
std::string toLower(std::string text);
std::string toUpper(std::string text);
// Only A to Z change.
std::wstring toLower(std::wstring text);
// Full Unicode case mapping independent of any locale (the platform's); broken UTF-8 becomes U+FFFD. Without a
// registered platform service the text comes back unmapped.
std::string transformToUpperCase(const std::string& text);
std::string transformToLowerCase(const std::string& text);
// The first character upper-cased with transformToUpperCase, the rest unchanged; empty text stays empty.
std::string toUpperFirstLetter(const std::string& text);
// The first non-white-space character of the text and of every word after white space upper-cased, every other
// one lower-cased; ASCII letters only, white space kept.
std::string toPascalCase(const std::string& text);

} // namespace QZStringUtil
