// QZSharedPreferences: the account-wide preferences. A preference container whose store is the catalog (through
// QZSharedPreferenceAccessor), so that every value replicates to all devices of the account. Besides plain settings
// it holds JSON documents of other subsystems, and typed helpers for the season start days, the custom filter
// strings and the custom date ranges.
#pragma once

#include "QZDateRange.h"
#include "QZPreferenceKeyConstants.h"
#include "QZPreferencesPreferenceContainerBase.h"
#include "QZPreferencesVariable.h"
#include "QZString.h"

#include <json/value.h>

#include <chrono>
#include <string>
#include <vector>

class QZHash;

// Thread safety as for every preference container: construct before other threads use it; every variable and
// helper may then be used from any thread. Nothing is reported: absent values read as their defaults.
class QZSharedPreferences : public QZPreferences::PreferenceContainerBase {
public:
    // Registers every key with its default; reads nothing from the store. `accessor` is not owned and must
    // outlive the container. The values of "frameIOAccess", "printiqueAccess" and "GuestDeviceInvitations" are
    // secrets and are left out of getPreferenceValues.
    explicit QZSharedPreferences(QZPreferences::Accessor_Base* accessor);

#define QZ_SHARED_PREFERENCE(Type, name, key, defaultValue) QZPreferences::Variable<Type> name;
#include "QZSharedPreferencesKeyTable.inc"
#undef QZ_SHARED_PREFERENCE

    // Stores the season start days and the version of the setting in "Seasons": {"spring_month", "spring_day",
    // ... "winter_day"} as unsigned numbers and "version" as the hash's 40 hex digits.
    void setSeasons(const std::chrono::month_day& spring, const std::chrono::month_day& summer,
                    const std::chrono::month_day& fall, const std::chrono::month_day& winter, const QZHash& version);
    // Reads "Seasons" as the static form below does.
    bool getSeasons(std::chrono::month_day& spring, std::chrono::month_day& summer, std::chrono::month_day& fall,
                    std::chrono::month_day& winter, QZHash& version) const;
    // Reads a "Seasons" document, also one that arrived from another device. True, with the outputs set, when the
    // document is an object whose eight month and day members are whole numbers (months 1 to 12, days 1 to 31)
    // and whose "version" is non-empty text. Otherwise false with the outputs unchanged: a member that is missing,
    // 0, of another JSON type or out of range spoils the document; nothing throws.
    static bool getSeasons(const Json::Value& seasons, std::chrono::month_day& spring, std::chrono::month_day& summer,
                           std::chrono::month_day& fall, std::chrono::month_day& winter, QZHash& version);

    // Sets the education hints of the program's preference table (its setAllActiveEducation) and the four
    // "dontShowAgain_" flags here to `on`.
    void setAllActiveEducation(bool on);

    // The texts of "CustomFilterStrings" as plain display strings (not translated again), in order; empty while
    // the document is not an array. Elements that are not text are skipped.
    std::vector<QZString> getCustomFilterStrings() const;
    // Stores the translated text of each display string, in order, as the array "CustomFilterStrings".
    void setCustomFilterStrings(const std::vector<QZString>& strings);

    // The ranges of "customDateRanges" (QZDateRange::fromJson of each element), in order; empty while the document
    // is not an array. Elements that are not objects are skipped.
    std::vector<QZDateRange> getCustomDateRanges() const;
    // Stores QZDateRange::toJson of each range, in order, as the array "customDateRanges".
    void setCustomDateRanges(const std::vector<QZDateRange>& ranges);
};
