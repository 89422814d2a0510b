// The registered application service, or the default one.
#include "QZEnvironment.h"

#include "QZAppServiceCallbacks.h"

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

bool AppGetAccountWideFlag(QZAccountWideFlags flag) {
    QZAppServiceCallbacks* service = g_appService.load(std::memory_order_acquire);
    return service && service->getAccountWideFlag(flag);
}

} // namespace QZEnvironment
