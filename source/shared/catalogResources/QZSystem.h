// QZSystem: a named property shared by all devices of the library, keyed by SystemId; not a resource.
#pragma once

#include "QZSystem_Base.h"

class QZSystem : public QZSystem_Base {
public:
    // Catalog event fired after a system record is stored.
    static constexpr int32_t kSystemChangedEvent = 104;

    using QZSystem_Base::QZSystem_Base;

    // Asks the catalog to fire event 104 when the transaction completes, except in a catalog the replicator
    // attached. No error.
    QZDBError onUpsert(bool replicated, bool isNew, const QZPersistableObject* previous, QZDeviceId device) override;

    // Whether `catalog`'s configuration value "updateRequired" is exactly "true".
    static bool isUpdateRequired(QZCatalog& catalog);
};
