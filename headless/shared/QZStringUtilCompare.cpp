// QZStringUtil: collation through Boost.Locale's ICU collator, byte-level tests, the sound code, and the free
// helpers on NUL-terminated strings.
#include "QZStringUtilCompare.h"

#include "QZStringUtilLocale.h"
#include "QZStringUtilUtf8.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace QZStringUtil {

namespace {
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// `text` when it is well-formed UTF-8, else its repaired copy kept in `repaired`.
const std::string& wellFormed(const std::string& text, std::string& repaired) {
    if (Utf8::isValid(text))
        return text;
    repaired = Utf8::encode(Utf8::decode(text));
    return repaired;
}
} // namespace

int compare(const std::string& a, const std::string& b, CollateLevel level) {
    const std::locale locale = Locales::collation();
    const auto& collator = std::use_facet<boost::locale::collator<char>>(locale);
    std::string repairedA, repairedB;
    return collator.compare(level, wellFormed(a, repairedA), wellFormed(b, repairedB));
}

int compareIgnoreCase(const std::string& a, const std::string& b) {
    return compare(a, b, boost::locale::collator_base::primary);
}

bool lessThanIgnoreCase(const std::string& a, const std::string& b) {
    return compareIgnoreCase(a, b) < 0;
}

bool contains(const std::string& text, char c) {
    return text.find(c) != std::string::npos;
}

bool containsIgnoreCase(const std::string& text, const std::string& needle) {
    return boost::algorithm::icontains(text, needle, std::locale::classic());
}

bool containsFastIgnoreCaseSearchIsLowerCased(const std::string& text, const std::string& needle) {
    if (text.empty())
        return false;
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                       [](char t, char n) { return n == t || n == asciiLower(t); }) != text.end();
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.starts_with(prefix);
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.ends_with(suffix);
}

std::string soundex(const std::string& word) {
    static constexpr char digits[] = "01230120022455012623010202";
    if (word.empty())
        return {};
    std::string code(1, asciiUpper(word[0]));
    for (size_t i = 1; i < word.size() && code.size() < 4; ++i) {
        const char c = asciiUpper(word[i]);
        if (c < 'A' || c > 'Z')
            continue;
        const char digit = digits[c - 'A'];
        if (digit != '0' && digit != code.back())
            code += digit;
    }
    code.resize(4, '0');
    return code;
}

} // namespace QZStringUtil

bool stringAreEqual(const char* a, const char* b, bool ignoreCase) {
    if (!a || !b)
        return false;
    return (ignoreCase ? strcasecmp(a, b) : std::strcmp(a, b)) == 0;
}

bool stringAreEqualIgnoreCase(std::string_view a, std::string_view b) {
    if (!a.data() || !b.data())
        return false;
    return boost::algorithm::iequals(a, b, std::locale::classic());
}

int stringCompareIgnoreCase(const char* a, const char* b) {
    return a && b ? strcasecmp(a, b) : 0;
}

bool stringEndsWith(const char* text, const char* suffix, bool ignoreCase) {
    if (!text || !suffix || !*text || !*suffix)
        return false;
    const size_t textLength = std::strlen(text), suffixLength = std::strlen(suffix);
    if (suffixLength > textLength)
        return false;
    return stringAreEqual(text + textLength - suffixLength, suffix, ignoreCase);
}

bool stringIsHex(const char* text) {
    if (!text || !*text)
        return false;
    return std::strspn(text, "0123456789abcdefABCDEF") == std::strlen(text);
}
