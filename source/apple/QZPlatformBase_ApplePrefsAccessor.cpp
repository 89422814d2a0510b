// The preference accessor of the Apple platform base: texts in the user defaults, secrets in the credential store.
#include "QZPlatformBase_Apple.h"

#include <cctype>

namespace Platform {

QZPlatformBase_Apple::PrefsAccessor::PrefsAccessor(QZUserDefaults& defaults, QZCredentialStore& credentials)
    : defaults_(defaults), credentials_(credentials) {}

bool QZPlatformBase_Apple::PrefsAccessor::isSecretKey(const std::string& key) const {
    if (secretKeys_.count(key))
        return true;
    // "pid_" + profile id (ASCII letters and digits) + "_" + key.
    if (key.rfind("pid_", 0) != 0)
        return false;
    size_t end = 4;
    while (end < key.size() && std::isalnum(static_cast<unsigned char>(key[end])))
        ++end;
    return end > 4 && end < key.size() && key[end] == '_' && secretKeys_.count(key.substr(end + 1));
}

void QZPlatformBase_Apple::PrefsAccessor::setPreferenceValue(std::string key, std::string value) {
    if (isSecretKey(key))
        credentials_.store(key, value);
    else
        defaults_.setString(key, value);
}

std::string QZPlatformBase_Apple::PrefsAccessor::getPreferenceValue(std::string key, std::string defaultValue) {
    std::optional<std::string> value = isSecretKey(key) ? credentials_.load(key) : defaults_.stringForKey(key);
    return value ? std::move(*value) : defaultValue;
}

void QZPlatformBase_Apple::PrefsAccessor::resetAllPreferences() {
    defaults_.removeAllExcept("lastCrash");
    credentials_.removeAll();
}

void QZPlatformBase_Apple::PrefsAccessor::resetPreferenceValue(std::string key) {
    if (isSecretKey(key))
        credentials_.remove(key);
    else
        defaults_.removeObjectForKey(key);
}

bool QZPlatformBase_Apple::PrefsAccessor::hasPreferenceValue(std::string key) {
    return isSecretKey(key) ? credentials_.load(key).has_value() : defaults_.stringForKey(key).has_value();
}

} // namespace Platform
