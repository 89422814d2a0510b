// QZImportSession: the device stamp of locally stored sessions.
#include "QZImportSession.h"

#include "QZCatalog.h"

QZDBError QZImportSession::preUpsert(const QZUpsertData& data) {
    if (!data.replicated)
        setDeviceId(getCatalog()->getLocalDeviceId());
    return QZDBError::NoError;
}
