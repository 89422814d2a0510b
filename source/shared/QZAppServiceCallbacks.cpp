// The application service's answers while no application object exists.
#include "QZAppServiceCallbacks.h"

QZString QZAppServiceCallbacks::getDeviceDisplayName(QZDeviceId device, QZDeviceDisplayNameOptions options) {
    return QZDeviceId::formatDeviceDisplayName(QZString(), device, false, false, false, options);
}

bool QZAppServiceCallbacks::getAccountWideFlag(QZAccountWideFlags flag) {
    return false;
}
