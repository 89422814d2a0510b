// QZStringUtil on display strings: splitting, joining, padding, numbers, time text and case.
#include "QZStringUtilDisplay.h"

#include "QZPlatformBase.h"
#include "QZStringUtilClean.h"
#include "QZStringUtilEncoding.h"
#include "QZStringUtilLocale.h"
#include "QZStringUtilNumber.h"
#include "QZStringUtilSplit.h"
#include "QZStringUtilUtf8.h"

#include <boost/locale/conversion.hpp>

namespace QZStringUtil {

std::string string_convert(const QZString& text) {
    return text.translate();
}

std::vector<QZString> split(const QZString& text, char separator) {
    std::vector<std::string> pieces = split(text.translate(), separator);
    return std::vector<QZString>(std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
}

QZString trim(const QZString& text) {
    return QZString(trim(text.translate()));
}

QZString join(const std::vector<QZString>& items, const std::string& separator, bool skipEmpty) {
    std::vector<std::string> texts;
    texts.reserve(items.size());
    size_t length = 0;
    for (const QZString& item : items) {
        texts.push_back(item.translate());
        length += texts.back().size() + separator.size();
    }
    std::string out;
    out.reserve(length);
    bool first = true;
    for (const std::string& text : texts) {
        if (skipEmpty && text.empty())
            continue;
        if (!first)
            out += separator;
        first = false;
        out += text;
    }
    return QZString(std::move(out));
}

QZString padFront(const QZString& text, size_t width, char fill) {
    const size_t count = text.count(QZString::Boundary::Characters);
    return count >= width ? text : QZString(std::string(width - count, fill) + text.translate());
}

QZString padBack(const QZString& text, size_t width, char fill) {
    const size_t count = text.count(QZString::Boundary::Characters);
    return count >= width ? text : QZString(text.translate() + std::string(width - count, fill));
}

std::wstring toWString(const QZString& text) {
    return toWString(text.translate());
}

template <typename T> T toNumber(const QZString& text, T fallback) {
    return toNumber(text.translate(), fallback);
}

template float toNumber(const QZString&, float);
template unsigned int toNumber(const QZString&, unsigned int);
template int toNumber(const QZString&, int);

QZString timeSince(std::chrono::steady_clock::time_point instant, std::chrono::steady_clock::time_point now) {
    using namespace std::chrono;
    if (instant == steady_clock::time_point::max())
        return QZString(std::string("oo"));
    if (instant == steady_clock::time_point())
        return QZString(std::string("-"));
    const bool ahead = instant > now;
    const nanoseconds distance = ahead ? instant - now : now - instant;
    const auto count = [](auto duration) { return static_cast<long long>(duration.count()); };
    if (distance < seconds(10))
        return ahead ? QZString::Format("t+ {1}ms", count(duration_cast<milliseconds>(distance)))
                     : QZString::Format("t- {1}ms", count(duration_cast<milliseconds>(distance)));
    return ahead ? QZString::Format("t+ {1}s", count(duration_cast<seconds>(distance)))
                 : QZString::Format("t- {1}s", count(duration_cast<seconds>(distance)));
}

QZString removeSpaces(const QZString& text) {
    return QZString(removeSpaces(text.translate()));
}

QZString append(const QZString& first, const QZString& second) {
    return QZString(first.translate() + second.translate());
}

QZString toLower(const QZString& text) {
    return QZString(boost::locale::to_lower(Utf8::sanitize(text.translate()), Locales::translation()));
}

QZString toUpper(const QZString& text) {
    return QZString(boost::locale::to_upper(Utf8::sanitize(text.translate()), Locales::translation()));
}

QZString toTitle(const QZString& text) {
    return QZString(boost::locale::to_title(Utf8::sanitize(text.translate()), Locales::translation()));
}

QZString normalizeAndLowerCase(const QZString& text) {
    Platform::QZPlatformBase* platform = Platform::get();
    std::string translated = text.translate();
    return QZString(platform ? platform->normalizeAndLowerCase(translated) : Utf8::sanitize(std::move(translated)));
}

QZString getUpperFirstLetter(const QZString& text) {
    const std::string translated = text.translate();
    if (translated.empty())
        return QZString();
    size_t end = 0;
    Utf8::next(translated, end);
    return QZString(transformToUpperCase(translated.substr(0, end)));
}

} // namespace QZStringUtil
