// QZPreferences::Variable<T>: one typed preference. Knows its key, its default in text form and the store
// that keeps its text; after the first read it answers from a cache that any thread may read at any time.
#pragma once

#include "QZPreferencesAccessor_Base.h"
#include "QZPreferencesCacheableVariable.h"
#include "QZPreferencesPreferenceContainerBase.h"
#include "QZPreferencesTextForm.h"
#include "QZPreferencesThreadSafeVariable.h"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace QZPreferences {

// A variable is a member of its container, registered once while the container is constructed. get and set
// take no lock across their steps: two threads that find an empty cache both read the store, and concurrent
// sets may leave the cache holding one value and the store the other.
template <typename T> class Variable final : public CacheableVariable {
public:
    Variable() = default;
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    // Registers the variable under `key` in `container` (which must outlive it) with the default's text form
    // (for a QZString, its message key, or empty text when it has none). Returns the variable.
    Variable& init(PreferenceContainerBase* container, const std::string& key, const T& defaultValue) {
        return initWithString(container, key, defaultText(defaultValue));
    }
    // Registers the variable under `key` with the given default text; replaces an earlier registration of the
    // key in the container.
    Variable& initWithString(PreferenceContainerBase* container, std::string key, std::string defaultText) {
        this->key = std::move(key);
        defaultValueAsString = std::move(defaultText);
        accessor = container->getAccessor();
        container->addVariable(this->key, this);
        return *this;
    }

    // The key under which the store keeps the value (per-profile prefix applied for per-profile stores).
    std::string getAccessorKey() const { return QZPreferences::getAccessorKey(*accessor, key); }

    // The cached value; else the stored text (or, when none, `override`'s text form or the default text)
    // converted and cached. A value read with an override stays cached whatever later calls pass.
    T get(std::optional<T> override = std::nullopt) const {
        if (std::optional<T> cached = cachedValue.load())
            return std::move(*cached);
        std::string fallback = override ? to_string(*override) : defaultValueAsString;
        std::string text = accessor->getPreferenceValue(getAccessorKey(), std::move(fallback));
        T value = convert(text);
        cachedValue.store(value);
        return value;
    }

    // Does nothing when `value` equals the current value; otherwise caches it and stores its text form.
    void set(const T& value) {
        if (get() == value)
            return;
        cachedValue.store(value);
        accessor->setPreferenceValue(getAccessorKey(), to_string(value));
    }

    // Replaces the default text by the value's; cache and stored value stay. Call during start-up, before
    // other threads read the variable.
    void setDefault(const T& value) { defaultValueAsString = defaultText(value); }

    static std::string to_string(const T& value) { return toText<T>(value); }
    static T from_string(const std::string& text) { return fromText<T>(text); }

    void clearCachedValue() override { cachedValue.store(std::nullopt); }
    void reset() override {
        cachedValue.store(std::nullopt);
        accessor->resetPreferenceValue(getAccessorKey());
    }
    // Call during start-up, before other threads read the variable.
    void setDefaultValueAsString(const std::string& text) override { defaultValueAsString = text; }
    std::string getDefaultValueAsString() const override { return defaultValueAsString; }
    std::string getKey() const override { return key; }
    std::string getValueAsString() const override {
        std::optional<T> cached = cachedValue.load();
        return cached ? to_string(*cached) : defaultValueAsString;
    }

private:
    static std::string defaultText(const T& value) {
        if constexpr (std::is_same_v<T, QZString>)
            return value.id() ? std::string(value.id(), value.idSize()) : std::string();
        else
            return to_string(value);
    }

    // A display string that still holds the default's message key is shown translated.
    T convert(const std::string& text) const {
        if constexpr (std::is_same_v<T, QZString>) {
            if (text == defaultValueAsString)
                return QZString::FromNativeString(text);
        }
        return from_string(text);
    }

    std::string key; // without any prefix
    std::string defaultValueAsString;
    Accessor_Base* accessor = nullptr; // the container's; not owned
    mutable ThreadSafeVariable<T> cachedValue;
};

} // namespace QZPreferences
