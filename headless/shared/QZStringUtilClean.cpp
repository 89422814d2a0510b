// QZStringUtil: HTML escaping, cleaning, replacing and case mapping of byte strings.
#include "QZStringUtilClean.h"

#include "QZPlatformBase.h"
#include "QZStringUtilSplit.h"
#include "QZStringUtilUtf8.h"

#include <boost/algorithm/string/erase.hpp>
#include <boost/algorithm/string/replace.hpp>

#include <algorithm>
#include <iterator>

namespace QZStringUtil {

namespace {
template <typename Predicate> std::string removeIf(std::string text, Predicate predicate) {
    text.erase(std::remove_if(text.begin(), text.end(), predicate), text.end());
    return text;
}

bool isAsciiAlphaNumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string transform(const std::string& text, Platform::StringTransformType kind) {
    Platform::QZPlatformBase* platform = Platform::get();
    return platform ? platform->transformString(text, kind) : Utf8::sanitize(text);
}
} // namespace

std::string escapeToHtmlString(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string removeQuotes(const std::string& text) {
    return boost::algorithm::erase_all_copy(text, "\"");
}

std::string removeCrLf(const std::string& text) {
    return removeIf(text, [](char c) { return c == '\r' || c == '\n'; });
}

std::string removeWhiteSpace(const std::string& text) {
    return removeIf(text, detail::isWhiteSpace);
}

std::string removeSpaces(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::unique_copy(text.begin(), text.end(), std::back_inserter(out),
                     [](char a, char b) { return a == ' ' && b == ' '; });
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (!out.empty() && out.front() == ' ')
        out.erase(0, 1);
    return out;
}

std::string stripNonAlphaNumeric(const std::string& text) {
    return removeIf(text, [](char c) { return !isAsciiAlphaNumeric(c); });
}

std::string replace(const std::string& text, const std::string& search, const std::string& replacement, bool onePass) {
    if (search.empty())
        return text;
    if (onePass || replacement.find(search) != std::string::npos)
        return boost::algorithm::replace_all_copy(text, search, replacement);
    // Repeat until no occurrence is left. A new occurrence must overlap the inserted replacement, so the
    // search resumes just before it rather than at the start; the leftmost occurrence is found either way.
    std::string out = text;
    for (size_t at = out.find(search); at != std::string::npos;) {
        out.replace(at, search.size(), replacement);
        at = out.find(search, at >= search.size() - 1 ? at - (search.size() - 1) : 0);
    }
    return out;
}

std::string toLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string toUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::wstring toLower(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

std::string transformToUpperCase(const std::string& text) {
    return transform(text, Platform::StringTransformType::Uppercase);
}

std::string transformToLowerCase(const std::string& text) {
    return transform(text, Platform::StringTransformType::Lowercase);
}

std::string toUpperFirstLetter(const std::string& text) {
    if (text.empty())
        return text;
    size_t end = 0;
    Utf8::next(text, end);
    return transformToUpperCase(text.substr(0, end)) + Utf8::sanitize(text.substr(end));
}

std::string toPascalCase(const std::string& text) {
    // Only ASCII letters change, so the mapping works on the UTF-8 bytes directly.
    std::string out = Utf8::sanitize(text);
    bool wordStart = true;
    for (char& c : out) {
        if (detail::isWhiteSpace(c)) {
            wordStart = true;
            continue;
        }
        if (wordStart && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!wordStart && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        wordStart = false;
    }
    return out;
}

} // namespace QZStringUtil
