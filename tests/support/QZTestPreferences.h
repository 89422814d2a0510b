// Helpers for tests of the preference store: an in-memory store that records what reaches it, and a scope
// in which the program instance runs under a chosen profile.
#pragma once

#include "QZInstance.h"
#include "QZPreferencesAccessor_Base.h"
#include "QZSCM.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace QZTest {

// Texts in a map; counts every read and keeps the keys of every write.
class RecordingAccessor : public QZPreferences::Accessor_Base {
public:
    explicit RecordingAccessor(bool perProfile = true) : perProfile_(perProfile) {}

    void setPreferenceValue(std::string key, std::string value) override {
        std::lock_guard lock(mutex_);
        writes.push_back(key);
        values[std::move(key)] = std::move(value);
    }
    std::string getPreferenceValue(std::string key, std::string defaultValue) override {
        std::lock_guard lock(mutex_);
        ++reads;
        auto it = values.find(key);
        return it == values.end() ? defaultValue : it->second;
    }
    void resetAllPreferences() override {
        std::lock_guard lock(mutex_);
        values.clear();
    }
    void resetPreferenceValue(std::string key) override {
        std::lock_guard lock(mutex_);
        values.erase(key);
    }
    bool hasPreferenceValue(std::string key) override {
        std::lock_guard lock(mutex_);
        return values.count(key) != 0;
    }
    bool isPerProfile() override { return perProfile_; }

    std::map<std::string, std::string> values;
    std::vector<std::string> writes;
    int reads = 0;

private:
    std::mutex mutex_;
    const bool perProfile_;
};

// Registers and starts the program instance with the profile `displayName`; stops it on destruction.
class ProfileScope {
public:
    explicit ProfileScope(const std::string& displayName) {
        QZInstance::s_defaultProfileOverride = displayName;
        QZInstance::RegisterWithSCM();
        QZSCM::GetSCM()->startAutoStartSingletons();
    }
    ~ProfileScope() {
        QZSCM::GetSCM()->stopAutoStartSingletons();
        QZInstance::s_defaultProfileOverride.reset();
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

    QZInstance& instance() const { return *QZInstance::get(); }
};

} // namespace QZTest
