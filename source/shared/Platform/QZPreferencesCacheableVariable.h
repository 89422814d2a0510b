// QZPreferences::CacheableVariable: what a preference container needs of each of its variables, whatever
// the value type.
#pragma once

#include <string>

namespace QZPreferences {

class CacheableVariable {
public:
    // Empties the cached value; the next read goes to the store.
    virtual void clearCachedValue() = 0;
    // Empties the cached value and removes the stored value; reads then give the default.
    virtual void reset() = 0;
    // Replaces the default text; cache and stored value stay.
    virtual void setDefaultValueAsString(const std::string& text) = 0;
    virtual std::string getDefaultValueAsString() const = 0;
    // The key without any profile prefix.
    virtual std::string getKey() const = 0;
    // The text form of the cached value, else the default text; never reads the store.
    virtual std::string getValueAsString() const = 0;

protected:
    // Variables are members of their container and die with it; they are never deleted through this base.
    ~CacheableVariable() = default;
};

} // namespace QZPreferences
