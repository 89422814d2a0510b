// QZCatalogMediaAlbumSearcher: the query object over the album links of one medium.
#pragma once

#include "QZCatalogSearcher.h"

class QZCatalogMediaAlbumSearcher : public QZCatalogSearcher {
public:
    explicit QZCatalogMediaAlbumSearcher(SourceLocation where);

    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // Appends the medium condition when set, then the base conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    // The medium whose album links are wanted; empty: no filter.
    QZHash mediaHash;
};
