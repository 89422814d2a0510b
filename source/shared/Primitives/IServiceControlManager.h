// IServiceControlManager: the service control manager as services and the process entry see it.
#pragma once

#include "QZServiceIdentifier.h"

struct QZServiceRegistration;

class IServiceControlManager {
public:
    virtual ~IServiceControlManager() = default;

    // Makes every registered singleton with automatic start and starts them in dependency order, in two
    // phases (aboutToBeStarted for all, then start). A service already started is skipped. Returns 3 when a
    // required service fails (the rest is then left as it is), else 0.
    virtual QZServiceStartResult startAutoStartSingletons() = 0;
    // Stops the running automatic services in the reverse order, in two phases (aboutToBeStopped, then stop),
    // and destroys each after its stop. Returns 3 when a required service fails, else 0.
    virtual QZServiceStartResult stopAutoStartSingletons() = 0;
    // The registration of a class; null when the class has none.
    virtual const QZServiceRegistration* getRegistration(QZServiceClass serviceClass) = 0;
};
