// QZStringUtil on display strings: collation, wildcard matching, containment and name similarity.
#include "QZStringUtilDisplay.h"

#include "QZStringUtilClean.h"
#include "QZStringUtilLocale.h"
#include "QZStringUtilNumber.h"
#include "QZStringUtilSplit.h"

#include <algorithm>
#include <locale>
#include <string_view>
#include <utility>

namespace QZStringUtil {

int compare(const QZString& a, const QZString& b, CollateLevel level) {
    return compare(a.translate(), b.translate(), level);
}

int compareIgnoreCase(const QZString& a, const QZString& b) {
    return compareIgnoreCase(a.translate(), b.translate());
}

int compareIgnoreCaseDualLanguage(const QZString& a, const QZString& b) {
    if (compareIgnoreCase(a, b) == 0)
        return 0;
    return compareIgnoreCase(a.english(), b.english());
}

namespace detail {
std::vector<QZString> sortByUpperCase(std::vector<QZString> items) {
    std::vector<std::pair<QZString, QZString>> keyed; // upper-cased text, element
    keyed.reserve(items.size());
    for (QZString& item : items)
        keyed.emplace_back(toUpper(item), std::move(item));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    items.clear();
    for (auto& entry : keyed)
        items.push_back(std::move(entry.second));
    return items;
}
} // namespace detail

namespace {

// Whole-value match of `pattern` ("*" any run, "_" one byte) against `value`; both already case-folded.
// The pattern is cut at its stars: the first piece must match at the start of the value, the last at its end,
// and each piece between them at its leftmost place after the previous one, which is optimal because a star
// absorbs any gap. No backtracking, no recursion.
bool matchesFolded(std::string_view value, std::string_view pattern) {
    const auto pieceMatchesAt = [&](std::string_view piece, size_t at) {
        for (size_t i = 0; i < piece.size(); ++i)
            if (piece[i] != '_' && piece[i] != value[at + i])
                return false;
        return true;
    };
    const size_t firstStar = pattern.find('*');
    if (firstStar == std::string_view::npos)
        return value.size() == pattern.size() && pieceMatchesAt(pattern, 0);
    const size_t lastStar = pattern.rfind('*');
    const std::string_view head = pattern.substr(0, firstStar), tail = pattern.substr(lastStar + 1);
    if (value.size() < head.size() + tail.size() || !pieceMatchesAt(head, 0) ||
        !pieceMatchesAt(tail, value.size() - tail.size()))
        return false;
    size_t at = head.size();
    const size_t end = value.size() - tail.size();
    for (size_t begin = firstStar + 1; begin < lastStar;) {
        const size_t star = pattern.find('*', begin);
        const std::string_view piece = pattern.substr(begin, star - begin);
        begin = star + 1;
        while (at + piece.size() <= end && !pieceMatchesAt(piece, at))
            ++at;
        if (at + piece.size() > end)
            return false;
        at += piece.size();
    }
    return true;
}

// Folds letters by the current locale's classification, then matches.
bool matchesLike(std::string value, std::string pattern) {
    const std::locale locale = Locales::translation();
    const auto& ctype = std::use_facet<std::ctype<char>>(locale);
    ctype.tolower(value.data(), value.data() + value.size());
    ctype.tolower(pattern.data(), pattern.data() + pattern.size());
    return matchesFolded(value, pattern);
}

} // namespace

bool isEqualWithLikeSyntax(const QZString& value, const QZString& pattern) {
    return matchesLike(value.translate(), pattern.translate());
}

bool isEqualWithLikeSyntaxDualLanguage(const QZString& value, const QZString& pattern) {
    if (isEqualWithLikeSyntax(value, pattern))
        return true;
    const std::string key = pattern.translate();
    return matchesLike(value.translate(), QZString::translate(key.c_str()));
}

bool containsIgnoreCase(const QZString& text, const QZString& needle) {
    return containsIgnoreCase(text.translate(), needle.translate());
}

bool startsWith(const QZString& text, const std::string& prefix) {
    return startsWith(text.translate(), prefix);
}

bool endsWith(const QZString& text, const std::string& suffix) {
    return endsWith(text.translate(), suffix);
}

double getTokenizedDistance(const QZString& lhs, const QZString& rhs) {
    const std::string a = toUpper(lhs.translate()), b = toUpper(rhs.translate());
    if (a.empty() && b.empty())
        return 0;
    if (lhs == rhs)
        return 1;
    if (compareIgnoreCase(lhs, rhs) == 0)
        return double(0.99f);
    if (startsWith(a, b))
        return double(0.95f);
    if (a.find(b) != std::string::npos)
        return double(0.92f);

    static const std::string separators = "-,._;:\\/'\" ";
    const std::vector<std::string> ta = split(a, separators), tb = split(b, separators);
    if (ta.empty() && tb.empty())
        return 0;
    std::vector<std::string> tbSounds;
    tbSounds.reserve(tb.size());
    for (const std::string& token : tb)
        tbSounds.push_back(soundex(token));

    double sum = 0;
    for (size_t i = 0; i < ta.size(); ++i) {
        const bool numeric = isNumber(ta[i]);
        const std::string sound = numeric ? std::string() : soundex(ta[i]);
        float score = 0;
        for (size_t j = 0; j < tb.size(); ++j) {
            float rule;
            if (ta[i] == tb[j])
                rule = i == j ? 0.9f : 0.75f;
            else if (numeric)
                continue;
            else if (ta[i].starts_with(tb[j]))
                rule = i == j ? 0.8f : 0.65f;
            else if (sound == tbSounds[j])
                rule = i == j ? 0.2f : 0.1f;
            else
                continue;
            score = std::max(score, rule);
            if (i == j)
                break;
        }
        sum += double(score);
    }
    return sum / double(std::max(ta.size(), tb.size()));
}

} // namespace QZStringUtil
