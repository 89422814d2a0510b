// QZDeviceId: the number of a device of the account (computer, phone, drive, storage account, the cloud drive),
// with reserved numbers for parties that are not physical devices.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

class QZDeviceId {
public:
    // Reserved numbers.
    static const QZDeviceId Cloud;
    static const QZDeviceId LikelyFirstDevice;
    static const QZDeviceId SharingManager;
    static const QZDeviceId SocialMedia;
    static const QZDeviceId QuozelCloud;
    static const QZDeviceId DupDeviceIdParent;
    static const QZDeviceId BootStrap;
    static const QZDeviceId Empty; // no device: 0xFFFF, not 0xFFFFFFFF

    // No device (Empty).
    constexpr QZDeviceId() = default;
    constexpr explicit QZDeviceId(uint32_t number) : number_(number) {}
    constexpr operator uint32_t() const { return number_; }

    // Empty for the empty text; otherwise the text's leading decimal integer as atoi reads it (leading blanks and a
    // sign allowed, 0 without digits), taken modulo 2^32 ("-1" gives 0xFFFFFFFF). Never fails.
    static QZDeviceId fromString(const std::string& text);
    // "" for Empty, otherwise the number in decimal.
    std::string toString() const;
    // The number in decimal, Empty included.
    std::string toSQLString() const { return std::to_string(number_); }

    friend constexpr auto operator<=>(QZDeviceId, QZDeviceId) = default;

private:
    uint32_t number_ = 0xFFFF;
};

inline constexpr QZDeviceId QZDeviceId::Cloud{0};
inline constexpr QZDeviceId QZDeviceId::LikelyFirstDevice{1};
inline constexpr QZDeviceId QZDeviceId::SharingManager{0x7F00};
inline constexpr QZDeviceId QZDeviceId::SocialMedia{0x7F01};
inline constexpr QZDeviceId QZDeviceId::QuozelCloud{0x7F02};
inline constexpr QZDeviceId QZDeviceId::DupDeviceIdParent{0x7FEE};
inline constexpr QZDeviceId QZDeviceId::BootStrap{0x7FFF};
inline constexpr QZDeviceId QZDeviceId::Empty{0xFFFF};
