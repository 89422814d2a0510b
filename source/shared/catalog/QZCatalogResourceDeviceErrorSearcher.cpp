// QZCatalogResourceDeviceErrorSearcher: the path and device conditions.
#include "QZCatalogResourceDeviceErrorSearcher.h"

#include "QZResourceDeviceAlert.h"
#include "QZSQLSELECTQueryBuilder.h"

QZCatalogResourceDeviceErrorSearcher::QZCatalogResourceDeviceErrorSearcher(SourceLocation where)
    : QZCatalogSearcher(QZResourceDeviceAlert_Base::Type, std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogResourceDeviceErrorSearcher::getTypeBase() const {
    return QZResourceDeviceAlert_Base::Type;
}

void QZCatalogResourceDeviceErrorSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    if (!normalizedGlobalPath.empty()) {
        // Encoded exactly as an alert stores its path.
        QZResourceDeviceAlert alert(catalog);
        alert.setDeviceNeutralPath(normalizedGlobalPath);
        builder.addWhereAND("OBJ.NormalizedGlobalPath = " + builder.bind(alert.getNormalizedGlobalPath()));
    }
    if (!deviceIds.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.DeviceId", true, deviceIds));
    QZCatalogSearcher::buildQuery(builder, catalog);
}
