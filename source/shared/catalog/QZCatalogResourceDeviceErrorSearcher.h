// QZCatalogResourceDeviceErrorSearcher: the query object over the device alerts of resources, by path and device.
#pragma once

#include "QZCatalogSearcher.h"
#include "QZDeviceId.h"

#include <set>
#include <string>

class QZCatalogResourceDeviceErrorSearcher : public QZCatalogSearcher {
public:
    explicit QZCatalogResourceDeviceErrorSearcher(SourceLocation where);

    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // Appends the path condition (the path percent-encoded as the alerts store it) and the device condition that
    // are set, then the base conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    // The device-neutral path, not encoded; empty: no filter.
    std::string normalizedGlobalPath;
    std::set<QZDeviceId> deviceIds;
};
