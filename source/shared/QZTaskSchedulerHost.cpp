// QZTaskSchedulerHost: the answers without an application object, over the platform service.
#include "QZTaskSchedulerHost.h"

#include "QZPlatformBase.h"
#include "QZPreferences.h"

double QZTaskSchedulerHost::now() {
    return Platform::QZPlatformBase::currentTime();
}

void QZTaskSchedulerHost::preventSleep(const std::string& reason) {
    if (Platform::QZPlatformBase* platform = Platform::get())
        platform->preventSleep(reason.c_str());
}

void QZTaskSchedulerHost::restoreSleep(const std::string& reason) {
    if (Platform::QZPlatformBase* platform = Platform::get())
        platform->restoreSleep(reason.c_str());
}

bool QZTaskSchedulerHost::preventSleepDuringReplication() {
    Platform::QZPlatformBase* platform = Platform::get();
    QZPreferences::Container* prefs = platform ? platform->prefs() : nullptr;
    return prefs ? prefs->preventSleepDuringReplication.get() : true;
}

bool QZTaskSchedulerHost::ignoreTaskPriorities() {
    Platform::QZPlatformBase* platform = Platform::get();
    QZPreferences::Container* prefs = platform ? platform->prefs() : nullptr;
    return prefs && prefs->ignoreTaskPriorities.get();
}
