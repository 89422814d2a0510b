// QZPreferences::Accessor_Base: the store behind preference variables, one text value per key.
#pragma once

#include <string>

namespace QZPreferences {

// Implementations must be safe to call from any thread. Nothing is reported: a store that cannot keep a value
// answers as if it had none.
class Accessor_Base {
public:
    virtual ~Accessor_Base() = default;

    // Stores the text under the key, replacing what was there.
    virtual void setPreferenceValue(std::string key, std::string value) = 0;
    // The stored text, or `defaultValue` when nothing is stored under the key.
    virtual std::string getPreferenceValue(std::string key, std::string defaultValue) = 0;
    // Removes every stored value.
    virtual void resetAllPreferences() = 0;
    // Removes the stored value of the key; nothing when there is none.
    virtual void resetPreferenceValue(std::string key) = 0;
    virtual bool hasPreferenceValue(std::string key) = 0;
    // Whether the keys of this store take the per-profile prefix.
    virtual bool isPerProfile() = 0;
};

// The key under which `accessor` stores the preference `key`: for a per-profile store, the key decorated for
// the running program instance's profile (unchanged while no instance runs); otherwise the key itself.
std::string getAccessorKey(Accessor_Base& accessor, const std::string& key);

} // namespace QZPreferences
