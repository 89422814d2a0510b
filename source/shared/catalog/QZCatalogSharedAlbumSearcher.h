// QZCatalogSharedAlbumSearcher: the query object over shared-album records (an album published to a storage
// account): by album, sharing state, pending deletion and publishing device.
#pragma once

#include "QZCatalogSearcher.h"
#include "QZDeviceId.h"

#include <optional>
#include <set>

class QZCatalogSharedAlbumSearcher : public QZCatalogSearcher {
public:
    explicit QZCatalogSharedAlbumSearcher(SourceLocation where);

    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // Appends its own conditions only: none of the base searcher's filters, limits or token reach the query.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    // The shared album belongs to one of these albums; empty: no filter.
    std::set<QZHash> albumHashes;
    std::optional<bool> sharingInProgress;
    // NULL counts as false.
    std::optional<bool> deleteRequired;
    // The publishing device; Empty: no filter.
    QZDeviceId sharingDevice = QZDeviceId::Empty;
};
