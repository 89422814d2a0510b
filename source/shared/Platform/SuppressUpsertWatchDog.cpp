// Suppression scopes of the main-thread lock check.
#include "SuppressUpsertWatchDog.h"

#include "QZInstrumentationWatchDog.h"

SuppressUpsertWatchDog::SuppressUpsertWatchDog(const char* userAction) {
    _watchDogSuppressLevel.fetch_add(1);
    _userAction.store(userAction);
}

SuppressUpsertWatchDog::~SuppressUpsertWatchDog() {
    _watchDogSuppressLevel.fetch_sub(1);
    _userAction.store(nullptr);
}

bool SuppressUpsertWatchDog::checkWatchDog() {
    if (_watchDogSuppressLevel.load() <= 0)
        return true;
    const char* action = _userAction.load();
    QZInstrumentation::WatchDog::UpsertWatchdogHeld(StringParam::nulTerminatedLiteral(action ? action : ""));
    return false;
}
