// QZStringUtil on display strings: quoting and unquoting of search-language terms, done on code points.
// Text that is not well-formed UTF-8 is read with U+FFFD for each broken piece.
#include "QZStringUtilDisplay.h"

#include "QZStringUtilUtf8.h"

#include <algorithm>

namespace QZStringUtil {

namespace {

constexpr char32_t kBackslash = U'\\';

bool isDoubleQuote(char32_t c) {
    return c == U'"' || (c >= 0x201C && c <= 0x201F);
}
bool isSingleQuote(char32_t c) {
    return c == U'\'' || (c >= 0x2018 && c <= 0x201B);
}

// Drops one unescaped quote of the kind at each end, resolves backslash escapes and makes inner typographic
// quotes of the kind `straight`.
QZString unquote(const std::string& text, bool (*isQuote)(char32_t), char32_t straight) {
    const std::u32string in = Utf8::decode(text);
    std::u32string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char32_t c = in[i];
        if (c == kBackslash && i + 1 < in.size())
            out += in[++i];
        else if (isQuote(c) && (i == 0 || i + 1 == in.size()))
            continue;
        else
            out += isQuote(c) ? straight : c;
    }
    return QZString(Utf8::encode(out));
}

} // namespace

QZString getQuotedEscapedString(const QZString& text, const std::vector<unsigned int>& needsQuotes) {
    const std::string translated = text.translate();
    if (translated.empty())
        return text;
    const std::u32string in = Utf8::decode(translated);
    const bool quote = std::any_of(in.begin(), in.end(), [&](char32_t c) {
        return c == U'\t' || c == U'\n' || c == U'\r' || c == U' ' || c == 0x3000 || c == kBackslash ||
               isDoubleQuote(c) || std::find(needsQuotes.begin(), needsQuotes.end(), c) != needsQuotes.end();
    });
    if (!quote)
        return text;
    std::u32string out;
    out.reserve(in.size() + 8);
    out += U'"';
    for (char32_t c : in) {
        if (c == kBackslash || isDoubleQuote(c))
            out += kBackslash;
        out += c;
    }
    out += U'"';
    return QZString(Utf8::encode(out));
}

QZString replaceUnescaped(const QZString& text, const std::vector<unsigned int>& from,
                          const std::vector<unsigned int>& to, std::vector<unsigned long>* counts) {
    if (from.empty() || from.size() != to.size() || (counts && counts->size() != from.size()))
        return text;
    const std::string translated = text.translate();
    if (translated.empty())
        return text;
    const std::u32string in = Utf8::decode(translated);
    std::u32string out;
    out.reserve(in.size());
    bool changed = false;
    for (size_t i = 0; i < in.size(); ++i) {
        const char32_t c = in[i];
        if (c == kBackslash && i + 1 < in.size()) {
            out += in[++i];
            continue;
        }
        const auto found = std::find(from.begin(), from.end(), c);
        if (found == from.end()) {
            out += c;
            continue;
        }
        const auto index = static_cast<size_t>(found - from.begin());
        out += static_cast<char32_t>(to[index]);
        if (counts)
            ++(*counts)[index];
        changed = true;
    }
    return changed ? QZString(Utf8::encode(out)) : text;
}

QZString getUnquotedString(const std::string& text) {
    return unquote(text, isDoubleQuote, U'"');
}

QZString getSingleUnquotedString(const std::string& text) {
    return unquote(text, isSingleQuote, U'\'');
}

} // namespace QZStringUtil
