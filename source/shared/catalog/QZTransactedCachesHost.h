// QZTransactedCachesHost: what the transacted caches need of their catalog beyond its database connection: how a
// record is filled from a row, whether the catalog is a transfer catalog, the library's purgeable size and the
// application's services. The catalog fills it in when it makes its caches.
#pragma once

#include "QZDBError.h"
#include "QZPurgeable.h"

#include <functional>
#include <memory>

class QZAppServiceCallbacks;
class QZBaseEvent;
class QZDBResult;
class QZPersistableObject;

struct QZTransactedCachesHost {
    // Fills `record` from the current row of `result` (a SELECT * of the record's table).
    std::function<QZDBError(QZPersistableObject& record, QZDBResult& result)> populate;
    // Whether the catalog is a transfer catalog (on a removable drive or network storage). False when not set.
    std::function<bool()> isTransferCatalog;
    // The library's purgeable bytes on this device (the catalog's getPurgeableSizeForLibrary with the catalog
    // server's cancellation token); not known when not set.
    std::function<QZPurgeable()> getPurgeableSizeForLibrary;
    // The application's services of the catalog; null when the catalog has none (then no event is fired and safe
    // mode is off).
    QZAppServiceCallbacks* services = nullptr;
    // Hands `event` to the main thread. Used only when `services` is set.
    std::function<void(std::unique_ptr<QZBaseEvent> event)> fireEventOnMainThread;
};
