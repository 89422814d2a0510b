// QZPreferences::PreferenceContainerBase: a registry of preference variables by key over one store, with the
// operations by key used by the console, scripts and the resets.
#pragma once

#include "QZPreferencesAccessor_Base.h"
#include "QZPreferencesCacheableVariable.h"

#include <map>
#include <set>
#include <string>

namespace QZPreferences {

// The registry is filled while the container is constructed and only read afterwards; construction must
// finish before other threads use the container. Every other operation may be called from any thread.
class PreferenceContainerBase {
public:
    // `accessor` is not owned and must outlive the container.
    explicit PreferenceContainerBase(Accessor_Base* accessor);
    virtual ~PreferenceContainerBase() = default;
    PreferenceContainerBase(const PreferenceContainerBase&) = delete;
    PreferenceContainerBase& operator=(const PreferenceContainerBase&) = delete;

    Accessor_Base* getAccessor() const { return accessor; }
    // The registered variables by key, in byte-wise key order.
    const std::map<std::string, CacheableVariable*>& getVariables() const { return variables; }

    // Registers `variable` (not owned) under `key`, replacing an earlier registration of the key.
    void addVariable(const std::string& key, CacheableVariable* variable);
    // Empties the cache of the variable registered under `key`; an empty key empties every cache.
    void clearCache(const std::string& key);
    // Resets registered variables (cache and stored value). `full`: every variable but the instance
    // configuration keys, after emptying every cache (the factory reset). Otherwise every variable but
    // "runStartupScript", "testServerName", "testDataSource", "testServerPort" and "testServerMachineName".
    void reset(bool full);

    // Stores `text` under the key's storage key (per-profile prefix applied), registered or not, then empties a
    // registered variable's cache.
    void setValueForKey(const std::string& key, const std::string& text);
    // Resets the variable registered under `key`; false when the key is not registered.
    bool resetValueForKey(const std::string& key);
    // The registered variable's default text; empty for an unregistered key.
    std::string getDefaultValueForKey(const std::string& key) const;
    // The stored text under the key's storage key, else the registered default text (empty when
    // unregistered).
    std::string getValueForKey(const std::string& key) const;
    // Every registered key whose stored text differs from its default text, with that text; with
    // `includeDefaults` also the others, their text followed by " (default)". Keys that hold secrets are left out.
    std::map<std::string, std::string> getPreferenceValues(bool includeDefaults) const;
    // The keys whose values are secrets.
    const std::set<std::string>& getSecretKeys() const { return secretKeys; }

protected:
    // Marks a key whose value is a secret: it is left out of getPreferenceValues.
    void addSecretKey(const std::string& key);

private:
    CacheableVariable* find(const std::string& key) const;

    Accessor_Base* accessor;                             // not owned
    std::map<std::string, CacheableVariable*> variables; // not owned: members of the derived container
    std::set<std::string> secretKeys;
};

} // namespace QZPreferences
