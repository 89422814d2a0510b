// Variant values: reading from text and the conversions between kinds.
#include "QZVariant.h"

#include "QZDateTime.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>

namespace {

// Half away from zero, truncated to 32 bits. A value beyond the 64-bit range gives 0.
uint32_t roundToUInt32(float value) {
    const double rounded = std::round(static_cast<double>(value));
    if (!(rounded > -9223372036854775808.0 && rounded < 9223372036854775808.0))
        return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(rounded));
}

bool isTrueText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text == "true";
}

} // namespace

QZVariant::QZVariant(const std::string& text, Type kind) : kind_(kind) {
    switch (kind) {
    case Type::Int:
        value_ = static_cast<uint32_t>(std::stoi(text));
        break;
    case Type::UInt:
        value_ = static_cast<uint32_t>(std::stoul(text));
        break;
    case Type::Float: {
        const float value = std::stof(text);
        value_ = std::isfinite(value) ? std::bit_cast<uint32_t>(value) : 0;
        break;
    }
    case Type::Bool:
        value_ = isTrueText(text) ? 1 : 0;
        break;
    case Type::DateTime:
        value_ = static_cast<uint64_t>(QZDateTime(text.c_str()).time);
        break;
    default:
        break;
    }
}

float QZVariant::asFloat() const {
    return std::bit_cast<float>(static_cast<uint32_t>(value_));
}

uint32_t QZVariant::toUInt() const {
    switch (kind_) {
    case Type::Int:
    case Type::UInt:
    case Type::Bool:
        return static_cast<uint32_t>(value_);
    case Type::Float:
        return roundToUInt32(asFloat());
    default:
        return 0;
    }
}

int32_t QZVariant::toInt() const {
    return static_cast<int32_t>(toUInt());
}

float QZVariant::toFloat() const {
    switch (kind_) {
    case Type::Int:
        return static_cast<float>(static_cast<int32_t>(value_));
    case Type::UInt:
        return static_cast<float>(static_cast<uint32_t>(value_));
    case Type::Float:
        return asFloat();
    case Type::Bool:
        return value_ ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

bool QZVariant::toBool() const {
    switch (kind_) {
    case Type::Int:
    case Type::UInt:
    case Type::Bool:
    case Type::Value64:
        return value_ != 0;
    case Type::Float:
        return toInt() != 0;
    default:
        return false;
    }
}

QZDateTime QZVariant::toDateTime() const {
    if (kind_ != Type::DateTime)
        return QZDateTime();
    return QZDateTime::fromUnixEpochMS(static_cast<int64_t>(value_), QZDateTime::kUnsetTZA);
}

std::string QZVariant::toString() const {
    switch (kind_) {
    case Type::Int:
        return std::to_string(static_cast<int32_t>(value_));
    case Type::UInt:
        return std::to_string(static_cast<uint32_t>(value_));
    case Type::Float:
        return std::to_string(asFloat());
    case Type::Bool:
        return value_ ? "true" : "false";
    case Type::DateTime:
        return toDateTime().toDateString(QZDateTime::TimeZoneOffset::None);
    case Type::Value64:
    case Type::Int64:
        return std::to_string(static_cast<int64_t>(value_));
    default:
        return std::string();
    }
}

std::string QZVariant::toEtmString() const {
    if (kind_ == Type::DateTime)
        return toDateTime().toLongTimeString(QZDateTime::TimeZoneOffset::None, true);
    return toString();
}
