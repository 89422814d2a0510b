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
    // The album part of the category container filter: adds the albums a searcher bound to `included` finds (when
    // `addIncluded`), widens the set to the albums with all their ancestors and descendants (when `expand`), then
    // removes the albums a searcher bound to `excluded` finds. A failed query changes nothing.
    void addContainerFilterHelper(QZCatalog* catalog, bool addIncluded, std::shared_ptr<QZCatalogSearchBinder> included,
                                  std::shared_ptr<QZCatalogSearchBinder> excluded, std::set<QZHash>& containers,
                                  bool expand);

    // Working set of album hashes filled by the media-search modes and the category container filter.
    std::set<QZHash> containerHashes;
    // true: no parent album (an empty or NULL parent); false: a parent album.
    std::optional<bool> isTopLevel;

private:
    void addMediaSearchCondition(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog);
    // IN over containerHashes, or "1=0" when the set is empty.
    void addContainerHashesOrNone(QZSQLSELECTQueryBuilder& builder);
};
