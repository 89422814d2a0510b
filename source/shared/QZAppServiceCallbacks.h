// QZAppServiceCallbacks: what the foundation asks of the running application object. The application object
// registers its implementation with QZEnvironment; this base answers while none exists.
#pragma once

#include "QZAccountWideFlags.h"
#include "QZDeviceId.h"
#include "QZString.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class QZBaseEvent;
class QZCatalog;
class QZHash;

class QZAppServiceCallbacks {
public:
    QZAppServiceCallbacks() = default;
    virtual ~QZAppServiceCallbacks() = default;
    QZAppServiceCallbacks(const QZAppServiceCallbacks&) = delete;
    QZAppServiceCallbacks& operator=(const QZAppServiceCallbacks&) = delete;

    // The application's main catalog, or null while none is open. The base has no catalog: null.
    virtual QZCatalog* getMainCatalog();
    // The device's display name. The base composes it without a catalog: no name and no states.
    virtual QZString getDeviceDisplayName(QZDeviceId device, QZDeviceDisplayNameOptions options);
    // The account's season start days and the version of that setting: true only when the account's season record
    // holds all eight month and day numbers non-zero and a version. The base has no catalog: false, outputs
    // unchanged.
    virtual bool getSeasons(std::chrono::month_day& spring, std::chrono::month_day& summer,
                            std::chrono::month_day& fall, std::chrono::month_day& winter, QZHash& version);
    // Whether the account-wide flag bit `flag` is set on the account's cloud device record. The base has no
    // catalog: false.
    virtual bool getAccountWideFlag(QZAccountWideFlags flag);
    // Whether the application runs in test mode (set from its command line). The base: false.
    virtual bool isTestMode();
    // Has the open catalog write its start-up tables into the trace. The base has no catalog: nothing.
    virtual void logAllStartupTables();
    // Whether the application runs in safe mode. The base: false.
    virtual bool isSafeModeOn();
    // The steady-clock time of the application object's latest move to the background or to the foreground
    // (the zero instant before its first move); nullopt when no application object stands behind the service,
    // as in the base.
    virtual std::optional<std::chrono::steady_clock::time_point> getLastBackgroundOrForegroundMove();

    // Shows a message box with `title` and `text` to the user. The base has no user interface: nothing.
    virtual void showServiceMessageBox(const QZString& title, const QZString& text);
    // Tells the user interface how far a catalog's schema upgrade is: `message` (may be empty), step `step` of
    // `total`, whether the catalog is a transfer catalog, and whether the upgrade has ended. The base: nothing.
    virtual void catalogSchemaUpgradeInProgress(const QZString& message, uint32_t step, uint32_t total,
                                                bool transferCatalog, bool finished);
    // Shows the user a service alert with `text`; `mainCatalog` tells whether it concerns the main catalog rather
    // than a catalog on a removable drive or network storage. The base has no user interface: nothing.
    virtual void addServiceAlert(const QZString& text, bool mainCatalog);
    // Publishes the records written while the main thread waited for a catalog's upsert mutex. The base: nothing.
    virtual void processResourceUpdateMap();
    // Delivers `event` to the application on the main thread; `target` may be null. The base drops it.
    virtual void fireEventOnMainThread(void* target, std::unique_ptr<QZBaseEvent> event);
};
