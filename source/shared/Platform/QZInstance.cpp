// Program instance: profile name and id, per-profile key prefix, registration as service class 8.
#include "QZInstance.h"

#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZSCM.h"
#include "QZStringUtilClean.h"
#include "QZStringUtilEncoding.h"

void QZInstance::RegisterWithSCM() {
    QZSCM::RegisterSimple<QZInstance, Platform::QZPlatformBase>("QZInstance");
}

QZInstance* QZInstance::get() {
    // A factory-made service's interface is its QZServiceControl object.
    void* service = QZSCM::GetInterfaceByClassUnchecked(QZServiceClassOf<QZInstance>::value);
    return static_cast<QZInstance*>(static_cast<QZServiceControl*>(service));
}

QZServiceStartResult QZInstance::start(const Params&) {
    if (s_defaultProfileOverride) {
        setProfileDisplayName(*s_defaultProfileOverride);
        return 0;
    }
    Platform::QZPlatformBase* platform = Platform::get();
    QZPreferences::Container* prefs = platform ? platform->prefs() : nullptr;
    setProfileDisplayName(prefs ? prefs->defaultProfileDisplayName.get() : std::string());
    return 0;
}

void QZInstance::setProfileDisplayName(std::string name) {
    displayName = std::move(name);
    displayNameW = QZStringUtil::toWString(displayName);
    profileId = QZStringUtil::stripNonAlphaNumeric(displayName);
    profileIdW = QZStringUtil::toWString(profileId);
}

bool QZInstance::isInstanceConfigPref(const std::string& key) {
    return key == "defaultProfileDisplayName" || key == "profiles" || key == "startInSupportOptionsMode";
}

std::string QZInstance::decoratePrefix(const std::string& key) const {
    if (profileId.empty() || isInstanceConfigPref(key))
        return key;
    if (key == "LastRunVersion" || key == "lastCrash" || key == "iOSCrashRecovery")
        return key;
    return "pid_" + profileId + "_" + key;
}
