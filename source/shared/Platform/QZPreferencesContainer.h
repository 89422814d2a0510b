// QZPreferences::Container: the program's preference table. One per process, owned by the platform service
// (reached through its prefs()); every program-wide preference is a member variable named after its key.
#pragma once

#include "QZPreferencesPreferenceContainerBase.h"
#include "QZPreferencesVariable.h"

#include <json/value.h>

#include <string>
#include <vector>

namespace QZPreferences {

class Container : public PreferenceContainerBase {
public:
    // Registers every key with its default; reads nothing from the store. `accessor` is not owned and must
    // outlive the container. Construct before other threads use it.
    explicit Container(Accessor_Base* accessor);

#define QZ_PREFERENCE(Type, name, defaultValue) Variable<Type> name;
#define QZ_PREFERENCE_KEY(Type, name, keyConstant, defaultValue) Variable<Type> name;
#include "QZPreferencesKeyTable.inc"
#undef QZ_PREFERENCE
#undef QZ_PREFERENCE_KEY

    // The variables of the network settings, which the network reset resets; not owned.
    std::vector<CacheableVariable*> networkVariables;

    // Shows (`on`) or hides every education hint: sets the "got it" flags to `on` and the welcome and
    // introduction flags to its negation. Only changed values are written.
    void setAllActiveEducation(bool on);
    // Whether the folder section's hash is in the ";"-separated list "closedFolderSections".
    bool isFolderSectionClosed(const QZHash& section) const;
    // Adds the section's hash to "closedFolderSections" (`closed`) or removes it, keeping the list sorted; texts
    // in the list that are no hashes stay. Writes only when the list changes. Two concurrent calls may lose
    // one change.
    void closeFolderSection(const QZHash& section, bool closed);
};

} // namespace QZPreferences
