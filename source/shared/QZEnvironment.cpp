// The registered application service, or the default one.
#include "QZEnvironment.h"

#include "QZAppServiceCallbacks.h"
#include "QZPlatformBase.h"

#include <atomic>

namespace QZEnvironment {

namespace {
std::atomic<QZAppServiceCallbacks*> g_appService{nullptr};
}

QZAppServiceCallbacks* getAppService() {
    static QZAppServiceCallbacks withoutApplication;
    QZAppServiceCallbacks* service = g_appService.load(std::memory_order_acquire);
    return service ? service : &withoutApplication;
}

void setAppService(QZAppServiceCallbacks* service) {
    g_appService.store(service, std::memory_order_release);
}

bool getSeasons(std::chrono::month_day& spring, std::chrono::month_day& summer, std::chrono::month_day& fall,
                std::chrono::month_day& winter, QZHash& version) {
    return getAppService()->getSeasons(spring, summer, fall, winter, version);
}

bool AppGetAccountWideFlag(QZAccountWideFlags flag) {
    return getAppService()->getAccountWideFlag(flag);
}

void logAllStartupTables() {
    getAppService()->logAllStartupTables();
}

void setupStartOnBoot() {
    if (Platform::QZPlatformBase* platform = Platform::get())
        platform->launchAppHiddenOnLogin(true);
}

} // namespace QZEnvironment
