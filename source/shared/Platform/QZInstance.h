// QZInstance: the program-instance service. Holds the profile's display name and the profile id derived from
// it, and turns each per-profile preference key into the key stored for this profile. Several profiles can
// live side by side on one account, each with its own folders and preferences.
#pragma once

#include "QZServiceControl.h"

#include <optional>
#include <string>

class QZInstance : public QZServiceControl {
public:
    // When it holds a name, start() uses it instead of the preference "defaultProfileDisplayName". Set it
    // before the service starts.
    static inline std::optional<std::string> s_defaultProfileOverride;

    // Registers the service (class 8, automatic start, after the platform service). Call once, before the
    // automatic services start.
    static void RegisterWithSCM();
    // The running instance, or null before the service is made and after it stopped.
    static QZInstance* get();

    // Takes the profile from the override or from the preference "defaultProfileDisplayName" (read through
    // the platform's preference table; empty when there is no platform). Answers 0.
    QZServiceStartResult start(const Params& params) override;

    // Sets the display name and, with it, the profile id: the name's ASCII letters and digits. A name with
    // neither gives the default profile (empty id). Call during start-up, before other threads read the profile.
    void setProfileDisplayName(std::string name);
    const std::string& getDisplayName() const { return displayName; }
    // Empty for the default profile.
    const std::string& getProfileId() const { return profileId; }

    // True for the keys of the instance configuration preferences, which every profile shares:
    // "defaultProfileDisplayName", "profiles" and "startInSupportOptionsMode" (exact bytes).
    static bool isInstanceConfigPref(const std::string& key);
    // The key as stored for this profile: "pid_" + profile id + "_" + key. Unchanged for the default
    // profile, for the instance configuration keys and for "LastRunVersion", "lastCrash" and
    // "iOSCrashRecovery".
    std::string decoratePrefix(const std::string& key) const;

private:
    std::string displayName;
    std::wstring displayNameW; // UTF-16 units of displayName
    std::string profileId;
    std::wstring profileIdW;
};
