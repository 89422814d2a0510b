// QZCatalogAlbumLinkSearcher: the display-order sort.
#include "QZCatalogAlbumLinkSearcher.h"

#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"

namespace {
constexpr QZKindCode kMediaAlbumLinkKind = 27;
} // namespace

QZCatalogAlbumLinkSearcher::QZCatalogAlbumLinkSearcher(SourceLocation where)
    : QZCatalogLinkSearcher(std::move(where), &PersistableObjectTypeArray[kMediaAlbumLinkKind]) {}

void QZCatalogAlbumLinkSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    for (const auto& [key, ascending] : orderBy) {
        if (key != DisplayOrder)
            continue;
        builder.addOrdering("OBJ.TargetResourceHash", ascending);
        builder.addOrdering("OBJ.DisplayOrder", ascending);
    }
    QZCatalogLinkSearcher::buildQuery(builder, catalog);
}
