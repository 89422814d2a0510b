// QZCatalogFDLSearcher: the query object over folder-device links, by folder and device.
#pragma once

#include "QZCatalogSearcher.h"
#include "QZDeviceId.h"

#include <set>

class QZCatalogFDLSearcher : public QZCatalogSearcher {
public:
    explicit QZCatalogFDLSearcher(SourceLocation where);

    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // Appends one condition per non-empty set, then the base conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    std::set<QZHash> folderHashes;
    std::set<QZHash> excludedFolderHashes;
    std::set<QZDeviceId> deviceIds;
};
