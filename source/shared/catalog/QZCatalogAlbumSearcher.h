// QZCatalogAlbumSearcher: the query object over album records: the album hierarchy filters, the album kind's
// media-search modes, the album part of the category container filter and two sort keys, on top of the container
// searcher's name and flag filters.
#pragma once

#include "QZCatalogMediaContainerSearcher.h"

#include <optional>
#include <set>

class QZCatalogAlbumSearcher : public QZCatalogMediaContainerSearcher {
public:
    // Sort keys of orderBy for albums; other keys are ignored.
    enum OrderKey : int32_t { MediaStartDate = 1, NormalizedName = 2 };

    explicit QZCatalogAlbumSearcher(SourceLocation where);

    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // Appends the orderings, the hierarchy conditions and the media-search condition, then the container
    // searcher's conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;
    // true: no parent album (an empty or NULL parent); false: a parent album.
    std::optional<bool> isTopLevel;

private:
    void addMediaSearchCondition(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog);
};
