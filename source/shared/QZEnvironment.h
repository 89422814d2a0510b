// QZEnvironment: the foundation's way to the running application object's services.
#pragma once

class QZAppServiceCallbacks;

namespace QZEnvironment {

// The application service of the running application object; while none is registered, a default service that
// answers without a catalog. Never null.
QZAppServiceCallbacks* getAppService();
// Registers the application object's service (not owned; it must outlive its registration). Null unregisters.
void setAppService(QZAppServiceCallbacks* service);

} // namespace QZEnvironment
