// QZImportableResource: the importing-device stamp of new local records.
#include "QZImportableResource.h"

#include "QZCatalog.h"

QZDBError QZImportableResource::preUpsert(const QZUpsertData& data) {
    if (data.isNew && !data.replicated && getImportDevice() == QZDeviceId::Empty)
        setImportDevice(getCatalog()->getLocalDeviceId());
    return QZDBError::NoError;
}
