// QZCatalogCorruptedNotice: the installed handler, guarded for installation from another thread.
#include "QZCatalogCorruptedNotice.h"

#include <mutex>

namespace {
std::mutex& handlerMutex() {
    static std::mutex mutex;
    return mutex;
}
QZCatalogCorruptedNotice::Handler& installedHandler() {
    static QZCatalogCorruptedNotice::Handler handler;
    return handler;
}
} // namespace

void QZCatalogCorruptedNotice::setHandler(Handler handler) {
    std::lock_guard lock(handlerMutex());
    installedHandler() = std::move(handler);
}

void QZCatalogCorruptedNotice::notify(const QZFSPath& path, QZDeviceType deviceType, const std::string& name) {
    Handler handler;
    {
        std::lock_guard lock(handlerMutex());
        handler = installedHandler();
    }
    if (handler)
        handler(path, deviceType, name);
}
