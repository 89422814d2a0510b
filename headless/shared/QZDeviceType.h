// QZDeviceType: the kind of a device of the account. The high bits give the family: 0x10 cloud storage,
// 0x20 computer, 0x40 phone or tablet, 0x80 storage device.
#pragma once

#include <cstdint>
#include <string>

enum QZDeviceType : uint32_t {
    QZDeviceType_Unknown = 0,
    QZDeviceType_Cloud = 0x11,
    QZDeviceType_AmazonDrive = 0x12,
    QZDeviceType_GoogleDrive = 0x13,
    QZDeviceType_MicrosoftDrive = 0x15,
    QZDeviceType_Mac = 0x21,
    QZDeviceType_PC = 0x22,
    QZDeviceType_iPad = 0x41,
    QZDeviceType_iPhonePod = 0x42,
    QZDeviceType_Android = 0x43,
    QZDeviceType_RemovableDevice = 0x81,
    QZDeviceType_NAS = 0x82,
};

// The type's name ("Mac" for 33, "iPhonePod", "NAS", ...), or its number in decimal when it has none.
std::string to_string(QZDeviceType type);
// Reads a name that to_string gives (a name, or a decimal number); false, with `type` unchanged, for any other
// text.
bool from_string(const std::string& text, QZDeviceType& type);
