// QZSystem: the change event of system records and the update-required flag.
#include "QZSystem.h"

#include "QZCatalog.h"

QZDBError QZSystem::onUpsert(bool, bool, const QZPersistableObject*, QZDeviceId) {
    if (!getCatalog()->isAttachedCatalog())
        getCatalog()->fireEventOnTransactionComplete(kSystemChangedEvent);
    return QZDBError::NoError;
}

bool QZSystem::isUpdateRequired(QZCatalog& catalog) {
    return catalog.getConfigurationValue("updateRequired", "") == "true";
}
