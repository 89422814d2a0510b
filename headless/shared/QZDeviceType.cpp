// Names of device types.
#include "QZDeviceType.h"

#include <charconv>
#include <utility>

namespace {
constexpr std::pair<QZDeviceType, const char*> kNames[] = {
    {QZDeviceType_Unknown, "Unknown"},
    {QZDeviceType_Cloud, "Cloud"},
    {QZDeviceType_AmazonDrive, "AmazonDrive"},
    {QZDeviceType_GoogleDrive, "GoogleDrive"},
    {QZDeviceType_MicrosoftDrive, "MicrosoftDrive"},
    {QZDeviceType_Mac, "Mac"},
    {QZDeviceType_PC, "PC"},
    {QZDeviceType_iPad, "iPad"},
    {QZDeviceType_iPhonePod, "iPhonePod"},
    {QZDeviceType_Android, "Android"},
    {QZDeviceType_RemovableDevice, "RemovableDevice"},
    {QZDeviceType_NAS, "NAS"},
};
} // namespace

std::string to_string(QZDeviceType type) {
    for (const auto& [value, name] : kNames)
        if (value == type)
            return name;
    return std::to_string(uint32_t(type));
}

bool from_string(const std::string& text, QZDeviceType& type) {
    for (const auto& [value, name] : kNames) {
        if (text == name) {
            type = value;
            return true;
        }
    }
    uint32_t number = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || ptr != end)
        return false;
    type = QZDeviceType(number);
    return true;
}
