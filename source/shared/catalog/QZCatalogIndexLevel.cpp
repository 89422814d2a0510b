// The catalog's index rebuild and index level, over QZCatalogIndex.
#include "QZCatalogIndexLevel.h"

#include "QZCatalog.h"
#include "QZCatalogIndex.h"

QZDBError QZCatalogIndexLevel::rebuildIndex(QZCatalog& catalog, bool transferCatalog, unsigned schemaVersion) {
    auto connection = catalog.getDBConnection();
    if (!connection)
        return connection.error();
    return QZCatalogIndex::rebuildIndex(*connection, transferCatalog, schemaVersion);
}

QZDBError QZCatalogIndexLevel::adjustIndexesToLevel(QZCatalog& catalog, IndexLevel level, unsigned schemaVersion) {
    auto connection = catalog.getDBConnection();
    if (!connection)
        return connection.error();
    const bool transferCatalog = catalog.getConfigurationValue("transferCatalog", "") == "1";
    switch (level) {
    case IndexLevel::Default:
        return QZCatalogIndex::createCatalogIndexes(*connection, transferCatalog, schemaVersion);
    case IndexLevel::Replication: {
        QZDBError dropped = QZCatalogIndex::dropNonReplicationIndexes(*connection, schemaVersion);
        QZDBError created = QZCatalogIndex::createReplicationOnlyIndexes(*connection, transferCatalog, schemaVersion);
        return dropped != QZDBError::NoError ? dropped : created;
    }
    case IndexLevel::None:
        return QZCatalogIndex::dropCatalogIndexes(*connection, schemaVersion);
    }
    return QZDBError::NoError;
}
