// QZTest::FakeCatalog: an in-memory catalog for tests of the code above the catalog. Keeps user-preference and
// shared configuration records in maps, owns its shared preferences like the real catalog, records the restamps
// and rating-cache drops it is asked for, and stands in for replication: a record that arrives from another
// device is stored and its shared preference's cache emptied, as the record's upsert does.
#pragma once

#include "QZCatalog.h"
#include "QZCatalogEventSupporter_Availability.h"
#include "QZSharedConfig.h"
#include "QZSharedPreferenceAccessor.h"
#include "QZSharedPreferences.h"
#include "QZUser.h"

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QZTest {

// Single-threaded: tests call it from one thread.
class FakeCatalog : public QZCatalog {
public:
    FakeCatalog() : accessor_(this), prefs_(&accessor_) {}

    QZSharedPreferences* sharedPrefs() override { return &prefs_; }
    void clearEventRatingCache() override { ++ratingCacheClears; }

    bool setUserPreference(const std::string& key, const std::string& value) override {
        userPreferences[key] = value;
        userPreferenceWrites.push_back(key);
        return true;
    }
    std::string getUserPreference(const std::string& key, const std::string& defaultValue) override {
        auto it = userPreferences.find(key);
        return it == userPreferences.end() ? defaultValue : it->second;
    }
    bool resetUserPreference(const std::string& key) override {
        userPreferences.erase(key);
        userPreferenceWrites.push_back(key);
        return true;
    }
    bool hasUserPreference(const std::string& key) override { return userPreferences.count(key) != 0; }
    std::vector<std::shared_ptr<QZUser>> searchObjectsPopulateAll(const QZCatalogGeneralSearcher<QZUser>&,
                                                                  pplx::cancellation_token) override {
        std::vector<std::shared_ptr<QZUser>> users;
        for (const auto& [key, value] : userPreferences)
            users.push_back(std::make_shared<User>(*this, key, value));
        return users;
    }

    std::string getSharedConfigurationValue(const std::string& key, const std::string& defaultValue) override {
        auto it = sharedConfiguration.find(key);
        return it == sharedConfiguration.end() ? defaultValue : it->second;
    }
    // Writes only a changed value; then runs the record's post-upsert step.
    bool setSharedConfigurationValue(const std::string& key, const std::string& value) override {
        auto it = sharedConfiguration.find(key);
        if (it != sharedConfiguration.end() && it->second == value)
            return true;
        sharedConfiguration[key] = value;
        sharedConfigurationWrites.push_back(key);
        QZSharedConfig(this).onSharedConfigurationUpsert(key, true);
        return true;
    }

    void queueCatalogRestampAtEndOfCommit(const SourceLocation& location, const QZNeedsCalculatorType& type) override {
        restamps.push_back(type);
        restampCallers.push_back(location.getSourceFunction());
    }

    void subscribeAvailabilityFirst(QZCatalogEventSupporter_Availability* listener, const SourceLocation&) override {
        availabilityListeners.push_front(listener);
    }
    void unsubscribeAvailability(QZCatalogEventSupporter_Availability* listener) override {
        auto it = std::find(availabilityListeners.begin(), availabilityListeners.end(), listener);
        if (it != availabilityListeners.end())
            availabilityListeners.erase(it);
    }
    // Fires the availability event to every listener, first to last.
    void fireAvailability(bool up) {
        for (QZCatalogEventSupporter_Availability* listener : availabilityListeners)
            up ? listener->catalogUp() : listener->catalogDown(false);
    }

    // A user-preference record written on another device arrives here.
    void receiveReplicatedUserPreference(const std::string& key, const std::string& value) {
        userPreferences[key] = value;
        prefs_.clearCache(key);
    }

    std::map<std::string, std::string> userPreferences;
    std::vector<std::string> userPreferenceWrites; // keys, one per set or reset
    std::vector<std::string> userPersists;         // keys of the records persisted through QZUser::persistToDB
    std::map<std::string, std::string> sharedConfiguration;
    std::vector<std::string> sharedConfigurationWrites;
    std::vector<QZNeedsCalculatorType> restamps;
    std::vector<std::string> restampCallers; // function names
    std::list<QZCatalogEventSupporter_Availability*> availabilityListeners; // first is told first
    int ratingCacheClears = 0;

private:
    // A user-preference record read from the maps; persisting writes it back.
    class User : public QZUser {
    public:
        User(FakeCatalog& catalog, std::string name, std::string value)
            : catalog_(catalog), name_(std::move(name)), value_(std::move(value)) {}
        bool setValue(std::string&& value) override {
            if (value == value_)
                return false;
            value_ = std::move(value);
            return true;
        }
        void persistToDB(const SourceLocation&, QZDeviceId) override {
            catalog_.userPreferences[name_] = value_;
            catalog_.userPersists.push_back(name_);
        }

    private:
        FakeCatalog& catalog_;
        std::string name_;
        std::string value_;
    };

    QZSharedPreferenceAccessor accessor_;
    QZSharedPreferences prefs_;
};

} // namespace QZTest
