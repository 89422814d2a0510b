// QZCatalogFDLSearcher: the folder and device conditions.
#include "QZCatalogFDLSearcher.h"

#include "QZFolderDeviceLink.h"
#include "QZSQLSELECTQueryBuilder.h"

QZCatalogFDLSearcher::QZCatalogFDLSearcher(SourceLocation where)
    : QZCatalogSearcher(QZFolderDeviceLink_Base::Type, std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogFDLSearcher::getTypeBase() const {
    return QZFolderDeviceLink_Base::Type;
}

void QZCatalogFDLSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    if (!folderHashes.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.FolderHash", true, folderHashes));
    if (!excludedFolderHashes.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.FolderHash", false, excludedFolderHashes));
    if (!deviceIds.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.DeviceId", true, deviceIds));
    QZCatalogSearcher::buildQuery(builder, catalog);
}
