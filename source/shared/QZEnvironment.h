// QZEnvironment: the foundation's way to the running application object's services.
#pragma once

#include "QZAccountWideFlags.h"

#include <chrono>

class QZAppServiceCallbacks;
class QZHash;

namespace QZEnvironment {

// The application service of the running application object; while none is registered, a default service that
// answers without a catalog. Never null.
QZAppServiceCallbacks* getAppService();
// Registers the application object's service (not owned; it must outlive its registration). Null unregisters.
void setAppService(QZAppServiceCallbacks* service);

// The account's season start days and the version of that setting, from the application service. False, with the
// outputs unchanged, while no application object, no open catalog or no complete season setting exists.
bool getSeasons(std::chrono::month_day& spring, std::chrono::month_day& summer, std::chrono::month_day& fall,
                std::chrono::month_day& winter, QZHash& version);

// Whether the account-wide flag bit `flag` is set for the account, as the registered application service reads
// it from the catalog; false while no application service is registered.
bool AppGetAccountWideFlag(QZAccountWideFlags flag);
// Has the application's open catalog write its start-up tables into the event trace (a new trace file needs them).
void logAllStartupTables();
// Asks the platform to start the program hidden at log-in; nothing while no platform service runs.
void setupStartOnBoot();

} // namespace QZEnvironment
