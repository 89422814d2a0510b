// QZDeviceId: the number of a device of the account (computer, phone, drive, storage account, the cloud drive),
// with reserved numbers for parties that are not physical devices.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

class QZString;

// How a device's display name is composed; bits combine with |.
enum class QZDeviceDisplayNameOptions : uint32_t {
    None = 0,
    ShowUnknownDevice = 1,        // a device without a name is called "Unknown Device"
    ShowRemovedRetired = 2,       // the removed or retired suffix is shown
    ShowDeviceNumber = 4,         // the device number is shown
    DeviceNumberWhenNameless = 8, // a device without a name is called "Device" and its number
};

constexpr QZDeviceDisplayNameOptions operator|(QZDeviceDisplayNameOptions a, QZDeviceDisplayNameOptions b) {
    return QZDeviceDisplayNameOptions(uint32_t(a) | uint32_t(b));
}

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

    // The device's display name, as the application service gives it (QZEnvironment::getAppService()).
    QZString getDisplayName(QZDeviceDisplayNameOptions options) const;
    // The same display name untranslated (QZString::english()).
    std::string getEnglishDisplayName(QZDeviceDisplayNameOptions options) const;
    // Composes a display name from a device record's name and states. Removed wins over retired; the suffix shows
    // only with ShowRemovedRetired; `thisDevice` puts "*" before the suffix in the forms that show the number.
    // SharingManager and SocialMedia have names of their own.
    static QZString formatDeviceDisplayName(const QZString& name, QZDeviceId id, bool removed, bool retired,
                                            bool thisDevice, QZDeviceDisplayNameOptions options);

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
