// The application service's answers while no application object exists.
#include "QZAppServiceCallbacks.h"

#include "QZBaseEvent.h"

QZCatalog* QZAppServiceCallbacks::getMainCatalog() {
    return nullptr;
}

QZString QZAppServiceCallbacks::getDeviceDisplayName(QZDeviceId device, QZDeviceDisplayNameOptions options) {
    return QZDeviceId::formatDeviceDisplayName(QZString(), device, false, false, false, options);
}

bool QZAppServiceCallbacks::getSeasons(std::chrono::month_day&, std::chrono::month_day&, std::chrono::month_day&,
                                       std::chrono::month_day&, QZHash&) {
    return false;
}

bool QZAppServiceCallbacks::getAccountWideFlag(QZAccountWideFlags) {
    return false;
}

bool QZAppServiceCallbacks::isTestMode() {
    return false;
}

void QZAppServiceCallbacks::logAllStartupTables() {}

bool QZAppServiceCallbacks::isSafeModeOn() {
    return false;
}

std::optional<std::chrono::steady_clock::time_point> QZAppServiceCallbacks::getLastBackgroundOrForegroundMove() {
    return std::nullopt;
}

void QZAppServiceCallbacks::showServiceMessageBox(const QZString&, const QZString&) {}

void QZAppServiceCallbacks::catalogSchemaUpgradeInProgress(const QZString&, uint32_t, uint32_t, bool, bool) {}

void QZAppServiceCallbacks::addServiceAlert(const QZString&, bool) {}

void QZAppServiceCallbacks::processResourceUpdateMap() {}

void QZAppServiceCallbacks::fireEventOnMainThread(void*, std::unique_ptr<QZBaseEvent>) {}
