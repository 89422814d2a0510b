// Text forms of preference values: numbers through classic-locale streams, JSON through jsoncpp, string sets
// with their quoting rules.
#include "QZPreferencesTextForm.h"

#include "QZBase64.h"

#include <json/reader.h>
#include <json/writer.h>

#include <locale>
#include <memory>
#include <sstream>

namespace QZPreferences {

namespace {

template <typename T> std::string writeNumber(T value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// As an input stream reads T: the numeric prefix after white space; 0 without one (the stream writes it).
template <typename T> T readNumber(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T value{};
    in >> value;
    return value;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string compactJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

std::string writeCompactJson(const Json::Value& value) {
    return compactJson(value) + "\n";
}

// Null when the text is no JSON.
Json::Value readJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr))
        return Json::Value();
    return value;
}

} // namespace

template <> std::string toText<bool>(const bool& value) {
    return value ? "1" : "0";
}
template <> bool fromText<bool>(const std::string& text) {
    return readNumber<long long>(text) != 0;
}

template <> std::string toText<unsigned char>(const unsigned char& value) {
    return std::string(1, static_cast<char>(value));
}
template <> unsigned char fromText<unsigned char>(const std::string& text) {
    for (char c : text)
        if (!isBlank(c))
            return static_cast<unsigned char>(c);
    return 0;
}

#define QZ_NUMBER_TEXT_FORM(T)                                                                                         \
    template <> std::string toText<T>(const T& value) {                                                                \
        return writeNumber(value);                                                                                     \
    }                                                                                                                  \
    template <> T fromText<T>(const std::string& text) {                                                               \
        return readNumber<T>(text);                                                                                    \
    }
QZ_NUMBER_TEXT_FORM(unsigned short)
QZ_NUMBER_TEXT_FORM(int)
QZ_NUMBER_TEXT_FORM(unsigned int)
QZ_NUMBER_TEXT_FORM(long long)
QZ_NUMBER_TEXT_FORM(unsigned long)
QZ_NUMBER_TEXT_FORM(unsigned long long)
QZ_NUMBER_TEXT_FORM(float)
QZ_NUMBER_TEXT_FORM(double)
#undef QZ_NUMBER_TEXT_FORM

template <> std::string toText<std::string>(const std::string& value) {
    return value;
}
template <> std::string fromText<std::string>(const std::string& text) {
    return text;
}

template <> std::string toText<QZString>(const QZString& value) {
    return value.translate();
}
template <> QZString fromText<QZString>(const std::string& text) {
    return QZString(text);
}

template <> std::string toText<QZHash>(const QZHash& value) {
    return value.toString(false);
}
template <> QZHash fromText<QZHash>(const std::string& text) {
    return QZHash::isValidHashString(text) ? QZHash::fromHashString(text, false) : QZHash();
}

template <> std::string toText<Json::Value>(const Json::Value& value) {
    return writeCompactJson(value);
}
template <> Json::Value fromText<Json::Value>(const std::string& text) {
    return readJson(text);
}

template <> std::string toText<BJsonWriter>(const BJsonWriter& value) {
    std::span<const uint8_t> bytes = value.bytes();
    return base64_encode(bytes.data(), bytes.size());
}
template <> BJsonWriter fromText<BJsonWriter>(const std::string&) {
    return BJsonWriter();
}

template <> std::string toText<StringSet>(const StringSet& value) {
    std::string text;
    bool first = true;
    for (const std::string& element : value) {
        if (!first)
            text += ", ";
        first = false;
        bool startsQuoted = !element.empty() && (element.front() == '\'' || element.front() == '"');
        if (element.find(',') == std::string::npos && !startsQuoted) {
            text += element;
            continue;
        }
        char quote = element.find('\'') == std::string::npos ? '\'' : '"';
        text += quote;
        text += element;
        text += quote;
    }
    return text;
}

template <> StringSet fromText<StringSet>(const std::string& text) {
    StringSet result;
    std::string piece;
    bool pieceStarted = false; // a quote opens quoting only before the first character of a piece
    char quote = 0;            // the open quote character, 0 outside quotes
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                piece += c;
        } else if (c == ',') {
            result.emplace(std::move(piece));
            piece.clear();
            pieceStarted = false;
            if (i + 1 < text.size() && text[i + 1] == ' ')
                ++i; // the space the writer puts after each comma
        } else if ((c == '\'' || c == '"') && !pieceStarted) {
            quote = c;
            pieceStarted = true;
        } else {
            piece += c;
            pieceStarted = true;
        }
    }
    if (!piece.empty())
        result.emplace(std::move(piece));
    return result;
}

template <> std::string toText<StringMap>(const StringMap& value) {
    Json::Value object(Json::objectValue);
    for (const auto& [key, text] : value)
        object[key] = text;
    return writeCompactJson(object);
}

template <> StringMap fromText<StringMap>(const std::string& text) {
    StringMap result;
    Json::Value object = readJson(text);
    if (!object.isObject())
        return result;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Json::Value& member = *it;
        // Arrays and objects have no text of their own: they keep their JSON text.
        std::string memberText = member.isArray() || member.isObject() ? compactJson(member) : member.asString();
        result.emplace_from_sorted(it.name(), std::move(memberText));
    }
    return result;
}

} // namespace QZPreferences
