// QZDeviceId: text forms and display names.
#include "QZDeviceId.h"

#include <cstdlib>

QZDeviceId QZDeviceId::fromString(const std::string& text) {
    if (text.empty())
        return Empty;
    // strtoll rather than atoi: the same result for every int, and defined beyond.
    return QZDeviceId(static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 10)));
}

std::string QZDeviceId::toString() const {
    return *this == Empty ? std::string() : std::to_string(number_);
}
