// QZCatalogMediaAlbumLinkSearcher: the query object over media-album links: by medium and album, upload state and
// uploaded version, in display order on request.
#pragma once

#include "QZCatalogSearcher.h"

#include <optional>
#include <set>

class QZCatalogMediaAlbumLinkSearcher : public QZCatalogSearcher {
public:
    explicit QZCatalogMediaAlbumLinkSearcher(SourceLocation where);

    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // Appends the conditions of the fields that are set, in a fixed order, then the base conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    // Link sources.
    std::set<QZHash> mediaHashes;
    // Link targets.
    std::set<QZHash> albumHashes;
    std::optional<bool> toBeUploaded;
    std::optional<QZHash> uploadedVersion;
    // Uploaded before the uploaded size was recorded.
    bool uploadedWithoutSize = false;
    // Uploaded with a recorded size.
    bool uploadedWithSize = false;
    bool orderByDisplayOrder = false;
};
