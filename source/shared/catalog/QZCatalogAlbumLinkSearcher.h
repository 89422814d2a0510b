// QZCatalogAlbumLinkSearcher: the link searcher over media-album links, with the display-order sort.
#pragma once

#include "QZCatalogLinkSearcher.h"

#include <utility>
#include <vector>

class QZCatalogAlbumLinkSearcher : public QZCatalogLinkSearcher {
public:
    // Sort keys of orderBy; other keys are ignored.
    enum OrderKey : int32_t { DisplayOrder = 1 };

    explicit QZCatalogAlbumLinkSearcher(SourceLocation where);

    // Appends the orderings, then the link conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    // (sort key, ascending) requests: DisplayOrder orders by album, then by the position in the album.
    std::vector<std::pair<int32_t, bool>> orderBy;
};
