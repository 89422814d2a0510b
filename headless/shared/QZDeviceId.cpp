// QZDeviceId: text forms and display names.
#include "QZDeviceId.h"

#include "QZAppServiceCallbacks.h"
#include "QZEnvironment.h"
#include "QZString.h"

#include <cstdlib>

namespace {

bool has(QZDeviceDisplayNameOptions options, QZDeviceDisplayNameOptions bit) {
    return (uint32_t(options) & uint32_t(bit)) != 0;
}

} // namespace

QZDeviceId QZDeviceId::fromString(const std::string& text) {
    if (text.empty())
        return Empty;
    // strtoll rather than atoi: the same result for every int, and defined beyond.
    return QZDeviceId(static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 10)));
}

std::string QZDeviceId::toString() const {
    return *this == Empty ? std::string() : std::to_string(number_);
}

QZString QZDeviceId::getDisplayName(QZDeviceDisplayNameOptions options) const {
    return QZEnvironment::getAppService()->getDeviceDisplayName(*this, options);
}

std::string QZDeviceId::getEnglishDisplayName(QZDeviceDisplayNameOptions options) const {
    return getDisplayName(options).english();
}

QZString QZDeviceId::formatDeviceDisplayName(const QZString& name, QZDeviceId id, bool removed, bool retired,
                                             bool thisDevice, QZDeviceDisplayNameOptions options) {
    using Options = QZDeviceDisplayNameOptions;
    const bool showSuffix = has(options, Options::ShowRemovedRetired);
    QZString suffix;
    if (removed)
        suffix = showSuffix ? QZString(" (Removed)") : QZString();
    else if (retired)
        suffix = showSuffix ? QZString(" (Retired)") : QZString();
    const QZString marked = thisDevice ? QZString("*{1}", suffix) : suffix;
    const uint32_t number = id;

    if (id == SharingManager)
        return QZString("SharedByQuozel{1}", marked);
    if (id == SocialMedia)
        return QZString("Social Media");
    if (name.empty()) {
        if (has(options, Options::DeviceNumberWhenNameless))
            return QZString("Device {1}{2}", number, marked);
        if (has(options, Options::ShowUnknownDevice))
            return has(options, Options::ShowDeviceNumber) ? QZString("Unknown Device {1}{2}", number, marked)
                                                           : QZString("Unknown Device{1}", suffix);
        if (has(options, Options::ShowDeviceNumber))
            return QZString("Device {1}{2}", number, marked);
        return QZString();
    }
    if (has(options, Options::ShowDeviceNumber))
        return QZString("{1} {2}{3}", name, number, marked);
    return QZString("{1}{2}", name, suffix);
}
