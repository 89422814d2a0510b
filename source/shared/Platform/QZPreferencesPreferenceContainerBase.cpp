// Preference container: registry, by-key operations, resets and the listing of changed values.
#include "QZPreferencesPreferenceContainerBase.h"

#include "QZInstance.h"

#include <array>
#include <string_view>

namespace QZPreferences {

namespace {
// Kept by the reset of a catalog wipe in test mode.
constexpr std::array<std::string_view, 5> kTestModeKeptKeys = {"runStartupScript", "testServerName", "testDataSource",
                                                               "testServerPort", "testServerMachineName"};

bool isTestModeKept(const std::string& key) {
    for (std::string_view kept : kTestModeKeptKeys)
        if (key == kept)
            return true;
    return false;
}
} // namespace

PreferenceContainerBase::PreferenceContainerBase(Accessor_Base* accessor) : accessor(accessor) {}

void PreferenceContainerBase::addVariable(const std::string& key, CacheableVariable* variable) {
    variables[key] = variable;
}

void PreferenceContainerBase::addSecretKey(const std::string& key) {
    secretKeys.insert(key);
}

CacheableVariable* PreferenceContainerBase::find(const std::string& key) const {
    auto it = variables.find(key);
    return it == variables.end() ? nullptr : it->second;
}

void PreferenceContainerBase::clearCache(const std::string& key) {
    for (const auto& [name, variable] : variables)
        if (key.empty() || variable->getKey() == key)
            variable->clearCachedValue();
}

void PreferenceContainerBase::reset(bool full) {
    if (full)
        clearCache("");
    for (const auto& [name, variable] : variables) {
        const std::string key = variable->getKey();
        if (full ? QZInstance::isInstanceConfigPref(key) : isTestModeKept(key))
            continue;
        variable->reset();
    }
}

void PreferenceContainerBase::setValueForKey(const std::string& key, const std::string& text) {
    accessor->setPreferenceValue(getAccessorKey(*accessor, key), text);
    if (CacheableVariable* variable = find(key))
        variable->clearCachedValue();
}

bool PreferenceContainerBase::resetValueForKey(const std::string& key) {
    CacheableVariable* variable = find(key);
    if (!variable)
        return false;
    variable->reset();
    return true;
}

std::string PreferenceContainerBase::getDefaultValueForKey(const std::string& key) const {
    const CacheableVariable* variable = find(key);
    return variable ? variable->getDefaultValueAsString() : std::string();
}

std::string PreferenceContainerBase::getValueForKey(const std::string& key) const {
    return accessor->getPreferenceValue(getAccessorKey(*accessor, key), getDefaultValueForKey(key));
}

std::map<std::string, std::string> PreferenceContainerBase::getPreferenceValues(bool includeDefaults) const {
    std::map<std::string, std::string> values;
    for (const auto& [key, variable] : variables) {
        if (secretKeys.count(key))
            continue;
        std::string defaultText = variable->getDefaultValueAsString();
        std::string text = accessor->getPreferenceValue(getAccessorKey(*accessor, key), defaultText);
        if (text != defaultText)
            values.emplace(key, std::move(text));
        else if (includeDefaults)
            values.emplace(key, text + " (default)");
    }
    return values;
}

} // namespace QZPreferences
