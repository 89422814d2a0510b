// Typed preference variables over a text store, and the program's preference container.
#pragma once

#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

namespace QZPreferences {

// The store behind preference variables: one text value per key. Safe to call from any thread.
class Accessor_Base {
public:
    virtual ~Accessor_Base() = default;
    virtual void setPreferenceValue(std::string key, std::string value) = 0;
    // The stored text, or `defaultValue` when nothing is stored under the key.
    virtual std::string getPreferenceValue(std::string key, std::string defaultValue) = 0;
    virtual void resetAllPreferences() = 0;
    virtual void resetPreferenceValue(std::string key) = 0;
    virtual bool hasPreferenceValue(std::string key) = 0;
    // Whether the keys of this store take the per-profile prefix.
    virtual bool isPerProfile() = 0;
};

// Text forms of preference values.
template <typename T> std::string to_string(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "1" : "0";
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

template <typename T> T from_string(const std::string& text) {
    if constexpr (std::is_same_v<T, std::string>) {
        return text;
    } else if constexpr (std::is_same_v<T, bool>) {
        return from_string<long long>(text) != 0;
    } else {
        std::istringstream in(text);
        T value{};
        if (!(in >> value))
            return T{};
        return value;
    }
}

// A typed preference: its key, its default as text, the accessor that stores it and a cached value.
// The cached value may be read from any thread.
template <typename T> class Variable {
public:
    Variable(std::string key, std::string defaultValueAsString, Accessor_Base* accessor)
        : key_(std::move(key)), defaultValueAsString_(std::move(defaultValueAsString)), accessor_(accessor) {}
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    // The current value: the cache once loaded, else the stored text, else `fallback` or the default text.
    T get() const { return get(nullptr); }
    T get(const std::string& fallback) const { return get(&fallback); }

    // Stores the value and updates the cache.
    void set(const T& value) {
        accessor_->setPreferenceValue(key_, to_string(value));
        std::lock_guard lock(mutex_);
        cached_ = value;
    }

    void clearCachedValue() {
        std::lock_guard lock(mutex_);
        cached_.reset();
    }
    const std::string& getKey() const { return key_; }
    const std::string& getDefaultValueAsString() const { return defaultValueAsString_; }

private:
    T get(const std::string* fallback) const {
        std::lock_guard lock(mutex_);
        if (!cached_) {
            std::string text = accessor_->getPreferenceValue(key_, fallback ? *fallback : defaultValueAsString_);
            cached_ = from_string<T>(text);
        }
        return *cached_;
    }

    std::string key_;
    std::string defaultValueAsString_;
    Accessor_Base* accessor_; // not owned; outlives the variable
    mutable std::mutex mutex_;
    mutable std::optional<T> cached_;
};

// The program's preference table over one accessor. Holds the variables the foundation reads.
class Container {
public:
    explicit Container(Accessor_Base* accessor)
        : accessor(accessor), flushLogsOnEveryWrite("flushLogsOnEveryWrite", "0", accessor),
          threadTracker2("threadTracker2", "1", accessor), locale("locale", "", accessor),
          uploadCatalogWithCrashReport("uploadCatalogWithCrashReport", "0", accessor),
          crashReportDescription("crashReportDescription", "", accessor) {}

    Accessor_Base* accessor; // not owned

    Variable<bool> flushLogsOnEveryWrite;
    Variable<bool> threadTracker2;
    Variable<std::string> locale; // "ll_CC.UTF-8"; empty means the default language
    Variable<bool> uploadCatalogWithCrashReport;
    Variable<std::string> crashReportDescription;
};

} // namespace QZPreferences
