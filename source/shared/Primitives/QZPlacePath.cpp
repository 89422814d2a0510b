// Place paths and their base64-of-JSON text form.
#include "QZPlacePath.h"

#include "QZBase64.h"

#include <json/json.h>

#include <memory>

namespace {

struct Field {
    const char* key;
    std::string QZPlacePath::*member;
};

constexpr Field kFields[] = {
    {"country", &QZPlacePath::country},
    {"state", &QZPlacePath::state},
    {"county", &QZPlacePath::county},
    {"city", &QZPlacePath::city},
};

} // namespace

std::string QZPlacePath::toBase64() const {
    Json::Value object(Json::objectValue);
    for (const Field& field : kFields)
        if (!(this->*field.member).empty())
            object[field.key] = this->*field.member;
    Json::StreamWriterBuilder compact;
    compact["indentation"] = "";
    return base64_encode(Json::writeString(compact, object) + "\n");
}

QZPlacePath QZPlacePath::fromBase64(const std::string& text) {
    const std::string json = base64_decode(text);
    Json::Value value;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    try {
        if (!reader->parse(json.data(), json.data() + json.size(), &value, nullptr) || !value.isObject())
            return QZPlacePath();
    } catch (const Json::Exception&) {
        // Nesting beyond the reader's depth limit.
        return QZPlacePath();
    }
    const Json::Value& object = value;
    QZPlacePath place;
    for (const Field& field : kFields) {
        const Json::Value& member = object[field.key];
        if (member.isString())
            place.*field.member = member.asString();
    }
    return place;
}
