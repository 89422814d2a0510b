// QZStringUtil: splitting, joining and padding of byte strings.
#include "QZStringUtilSplit.h"

#include "QZFSPath.h"

#include <boost/algorithm/string/join.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace QZStringUtil {

namespace {

// Calls `piece` with each stretch between separators, empty ones included; empty text gives one empty piece.
template <typename Piece> void forEachPiece(std::string_view text, char separator, Piece&& piece) {
    size_t offset = 0;
    for (size_t found; (found = text.find(separator, offset)) != std::string_view::npos; offset = found + 1)
        piece(text.substr(offset, found - offset));
    piece(text.substr(offset));
}

} // namespace

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    split(text, separator, pieces);
    return pieces;
}

std::vector<std::string> split(std::string&& text, char separator) {
    std::vector<std::string> pieces;
    if (text.find(separator) == std::string::npos)
        pieces.push_back(std::move(text));
    else
        split(text, separator, pieces);
    return pieces;
}

void split(const std::string& text, char separator, std::vector<std::string>& out) {
    forEachPiece(text, separator, [&](std::string_view piece) { out.emplace_back(piece); });
}

std::vector<std::string> splitAndTrim(std::string text, char separator, bool keepEmpty) {
    std::vector<std::string> pieces;
    forEachPiece(text, separator, [&](std::string_view piece) {
        std::string trimmed = trim(std::string(piece));
        if (keepEmpty || !trimmed.empty())
            pieces.push_back(std::move(trimmed));
    });
    return pieces;
}

std::set<std::string> splitToSet(const std::string& text, char separator, bool) {
    std::set<std::string> pieces;
    if (!text.empty())
        forEachPiece(text, separator, [&](std::string_view piece) { pieces.emplace(piece); });
    return pieces;
}

std::set<std::string> splitToSet(std::string&& text, char separator, bool keepEmpty) {
    return splitToSet(static_cast<const std::string&>(text), separator, keepEmpty);
}

std::set<std::string> splitAndTrimToSet(const std::string& text, char separator, bool) {
    std::set<std::string> pieces;
    if (!text.empty())
        forEachPiece(text, separator, [&](std::string_view piece) { pieces.insert(trim(std::string(piece))); });
    return pieces;
}

std::list<std::string> splitToList(std::string&& text, char separator) {
    std::list<std::string> pieces;
    if (!text.empty())
        forEachPiece(text, separator, [&](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

std::set<int> splitToIntSet(const std::string& text, char separator) {
    std::set<int> numbers;
    if (!text.empty())
        forEachPiece(text, separator,
                     [&](std::string_view piece) { numbers.insert(std::atoi(std::string(piece).c_str())); });
    return numbers;
}

std::vector<float> splitToFloatVector(const std::string& text, char separator) {
    std::vector<float> numbers;
    if (!text.empty())
        forEachPiece(text, separator, [&](std::string_view piece) {
            numbers.push_back(static_cast<float>(std::atof(std::string(piece).c_str())));
        });
    return numbers;
}

std::vector<std::string> split(const std::string& text, const std::string& separators) {
    std::vector<std::string> pieces;
    if (separators.empty()) {
        if (!text.empty())
            pieces.push_back(text);
        return pieces;
    }
    for (size_t begin = text.find_first_not_of(separators); begin != std::string::npos;) {
        size_t end = text.find_first_of(separators, begin);
        pieces.push_back(text.substr(begin, end - begin));
        begin = end == std::string::npos ? end : text.find_first_not_of(separators, end);
    }
    return pieces;
}

std::vector<std::string> explode(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    forEachPiece(text, separator, [&](std::string_view piece) { pieces.emplace_back(piece); });
    if (pieces.back().empty())
        pieces.pop_back();
    return pieces;
}

std::vector<std::string> splitQuoted(const std::string& text, char separator) {
    const char separators[] = {separator, '\0'};
    return splitQuoted(text, separators, false);
}

std::vector<std::string> splitQuoted(const std::string& text, const char* separators, bool skipRuns) {
    const std::string_view separatorSet = separators ? separators : "";
    const auto isSeparator = [&](char c) { return separatorSet.find(c) != std::string_view::npos; };
    std::vector<std::string> pieces;
    std::string piece;
    bool quoted = false;
    const char* s = text.c_str();
    while (*s) {
        const char c = *s++;
        if (c == '"' || c == '\'') {
            quoted = !quoted;
        } else if (!quoted && isSeparator(c)) {
            pieces.push_back(std::move(piece));
            piece.clear();
            if (skipRuns)
                while (*s && isSeparator(*s))
                    ++s;
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    return pieces;
}

namespace detail {
void writeElement(std::ostream& out, const QZFSPath& path) {
    out << path.path;
}
} // namespace detail

std::string implode(const std::vector<std::string>& items, char separator) {
    return boost::algorithm::join(items, std::string(1, separator));
}

std::string implode(const std::set<std::string>& items, const std::string& separator) {
    return boost::algorithm::join(items, separator);
}

void appendWithPrefix(std::string& text, const std::string& separator, const std::string& item) {
    if (item.empty())
        return;
    if (!text.empty() && !text.ends_with(separator))
        text += separator;
    text += item;
}

namespace {
// Fill bytes needed to reach `width`; the difference is taken as a signed 32-bit number.
int32_t missingBytes(const std::string& text, unsigned int width) {
    return static_cast<int32_t>(width - static_cast<unsigned int>(text.size()));
}
} // namespace

std::string padFront(const std::string& text, unsigned int width, char fill) {
    const int32_t missing = missingBytes(text, width);
    return missing > 0 ? std::string(static_cast<size_t>(missing), fill) + text : text;
}

std::string padBack(const std::string& text, unsigned int width, char fill) {
    const int32_t missing = missingBytes(text, width);
    return missing > 0 ? text + std::string(static_cast<size_t>(missing), fill) : text;
}

} // namespace QZStringUtil
