// QZCatalogMediaAlbumSearcher: the medium condition on album links.
#include "QZCatalogMediaAlbumSearcher.h"

#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"

namespace {
constexpr QZKindCode kMediaAlbumLinkKind = 27;
} // namespace

QZCatalogMediaAlbumSearcher::QZCatalogMediaAlbumSearcher(SourceLocation where)
    : QZCatalogSearcher(&PersistableObjectTypeArray[kMediaAlbumLinkKind], std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogMediaAlbumSearcher::getTypeBase() const {
    return &PersistableObjectTypeArray[kMediaAlbumLinkKind];
}

void QZCatalogMediaAlbumSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    if (!mediaHash.empty())
        builder.addWhereAND("OBJ.SourceResourceHash  = " + builder.bind(mediaHash));
    QZCatalogSearcher::buildQuery(builder, catalog);
}
