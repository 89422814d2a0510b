// QZSharedPreferenceAccessor: the store of the shared preferences: each key is a user-preference record of the
// catalog, which replicates it to every device of the account.
#pragma once

#include "QZPreferencesAccessor_Base.h"

#include <string>

class QZCatalog;

// Safe to call from any thread: the catalog serialises its operations. Nothing is reported.
class QZSharedPreferenceAccessor : public QZPreferences::Accessor_Base {
public:
    // `catalog` is not owned, must not be null and must outlive the accessor.
    explicit QZSharedPreferenceAccessor(QZCatalog* catalog);

    // Writes the key's record with the text (QZCatalog::setUserPreference).
    void setPreferenceValue(std::string key, std::string value) override;
    // The text of the key's record, else `defaultValue`.
    std::string getPreferenceValue(std::string key, std::string defaultValue) override;
    // Empties the text of every user-preference record, persisting (and so replicating) each record that changed.
    // The records stay: a key then reads as empty text, not as its default.
    void resetAllPreferences() override;
    // Marks the key's record deleted (QZCatalog::resetUserPreference).
    void resetPreferenceValue(std::string key) override;
    bool hasPreferenceValue(std::string key) override;
    // False: shared keys are the same on every device and never take the per-profile prefix.
    bool isPerProfile() override { return false; }

private:
    QZCatalog* catalog; // not owned
};
