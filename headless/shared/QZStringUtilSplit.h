// QZStringUtil: splitting text at separator bytes, trimming its ends, joining pieces and padding to a width.
// Everything here works byte by byte on UTF-8 text: separators, fill characters and white space are single bytes
// and nothing is decoded. White space is the POSIX set: space, tab, line feed, vertical tab, form feed and
// carriage return; bytes 0x80 to 0xFF never count as white space.
#pragma once

#include <functional>
#include <list>
#include <locale>
#include <set>
#include <sstream>
#include <string>
#include <vector>

class QZFSPath;

namespace QZStringUtil {

namespace detail {
// True for the POSIX white-space bytes.
inline bool isWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
} // namespace detail

// ---- Splitting at one separator byte. Pieces are the stretches between separators, empty ones included; text
// without the separator is one piece.

// Empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char separator);
// As above; text without the separator is moved into the result.
std::vector<std::string> split(std::string&& text, char separator);
// Appends the pieces to `out` (not cleared); empty text appends one empty piece.
void split(const std::string& text, char separator, std::vector<std::string>& out);
// Each piece trimmed of white space; an empty trimmed piece is kept only when `keepEmpty` is set.
std::vector<std::string> splitAndTrim(std::string text, char separator, bool keepEmpty);
// The distinct pieces; empty text gives an empty set. Every piece enters the set, the empty ones included:
// `keepEmpty` is accepted for the callers' sake and changes nothing.
std::set<std::string> splitToSet(const std::string& text, char separator, bool keepEmpty);
std::set<std::string> splitToSet(std::string&& text, char separator, bool keepEmpty);
// The distinct pieces trimmed of white space; empty text gives an empty set. `keepEmpty` changes nothing.
std::set<std::string> splitAndTrimToSet(const std::string& text, char separator, bool keepEmpty);
// The pieces as a list; empty text gives an empty list.
std::list<std::string> splitToList(std::string&& text, char separator);
// The pieces read with atoi (leading white space and a sign accepted; a non-numeric piece gives 0).
std::set<int> splitToIntSet(const std::string& text, char separator);
// The pieces read with atof and narrowed to float (an empty piece gives 0).
std::vector<float> splitToFloatVector(const std::string& text, char separator);

// ---- Other splits.

// Cut at every byte of `separators`, empty pieces dropped; empty text gives nothing, an empty separator set the
// whole text.
std::vector<std::string> split(const std::string& text, const std::string& separators);
// Like split, but a trailing separator gives no empty last piece and empty text gives nothing.
std::vector<std::string> explode(const std::string& text, char separator);
// Reads `text` up to its first NUL. Double quotes and apostrophes toggle quoting (interchangeably) and are
// dropped; a separator outside quotes ends a piece (even an empty one). A non-empty last piece is kept.
std::vector<std::string> splitQuoted(const std::string& text, char separator);
// As above with every byte of `separators` a separator; `skipRuns` skips separator bytes that directly follow
// the one just used, so runs of separators make no empty pieces.
std::vector<std::string> splitQuoted(const std::string& text, const char* separators, bool skipRuns);

// ---- Trimming: bytes are removed only at the two ends.

// Removes bytes at the back, then at the front, while `strip` holds for them (each byte sign-extended to int).
inline std::string& trim(std::string& text, const std::function<bool(int)>& strip) {
    size_t end = text.size();
    while (end > 0 && strip(static_cast<int>(text[end - 1])))
        --end;
    text.erase(end);
    size_t begin = 0;
    while (begin < text.size() && strip(static_cast<int>(text[begin])))
        ++begin;
    text.erase(0, begin);
    return text;
}

// Removes leading and trailing white space in place; returns `text`.
inline std::string& trim(std::string& text) {
    if (text.empty() || (!detail::isWhiteSpace(text.front()) && !detail::isWhiteSpace(text.back())))
        return text;
    size_t end = text.size();
    while (end > 0 && detail::isWhiteSpace(text[end - 1]))
        --end;
    text.erase(end);
    size_t begin = 0;
    while (begin < text.size() && detail::isWhiteSpace(text[begin]))
        ++begin;
    return text.erase(0, begin);
}

// A copy without leading and trailing white space.
inline std::string trim(const std::string& text) {
    std::string copy = text;
    return std::move(trim(copy));
}

// The moved text without leading and trailing white space.
inline std::string trim(std::string&& text) {
    return std::move(trim(text));
}

// In place: one copy of `token` removed from the start if there, then one from the end if there, then white space.
inline std::string& trim(std::string& text, const std::string& token) {
    if (!token.empty()) {
        if (text.starts_with(token))
            text.erase(0, token.size());
        if (text.ends_with(token))
            text.erase(text.size() - token.size());
    }
    return trim(text);
}

// In place: removes white space and NUL bytes at both ends.
inline std::string& trimWhiteSpaceAndNull(std::string& text) {
    return trim(text, [](int c) { return c == 0 || detail::isWhiteSpace(static_cast<char>(c)); });
}

// ---- Joining: the separator goes between elements; an empty container gives an empty text.

namespace detail {
template <typename T> void writeElement(std::ostream& out, const T& value) {
    out << value;
}
// Paths are written as their path text.
void writeElement(std::ostream& out, const QZFSPath& path);
} // namespace detail

// Each element written by stream insertion (numbers in plain decimal, display strings as their translated text).
template <typename Container> std::string join(const Container& items, const std::string& separator) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    bool first = true;
    for (const auto& item : items) {
        if (!first)
            out << separator;
        first = false;
        detail::writeElement(out, item);
    }
    return std::move(out).str();
}

// Same as join.
template <typename Container> std::string implode(const Container& items, const std::string& separator) {
    return join(items, separator);
}
std::string implode(const std::vector<std::string>& items, char separator);
std::string implode(const std::set<std::string>& items, const std::string& separator);

// Appends `item` to `text`, preceded by `separator` unless `text` is empty or already ends with it. An empty
// item changes nothing.
void appendWithPrefix(std::string& text, const std::string& separator, const std::string& item);

// ---- Padding to a width in bytes; text at least `width` bytes long comes back unchanged.

std::string padFront(const std::string& text, unsigned int width, char fill);
std::string padBack(const std::string& text, unsigned int width, char fill);

} // namespace QZStringUtil
