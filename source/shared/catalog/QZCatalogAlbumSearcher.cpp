// QZCatalogAlbumSearcher: the album conditions, media-search modes and container filter.
#include "QZCatalogAlbumSearcher.h"

#include "QZCatalog.h"
#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"

namespace {
constexpr QZKindCode kAlbumKind = 10;
} // namespace

QZCatalogAlbumSearcher::QZCatalogAlbumSearcher(SourceLocation where)
    : QZCatalogMediaContainerSearcher(&PersistableObjectTypeArray[kAlbumKind], std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogAlbumSearcher::getTypeBase() const {
    return &PersistableObjectTypeArray[kAlbumKind];
}

void QZCatalogAlbumSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    for (const auto& [key, ascending] : orderBy) {
        if (key == MediaStartDate)
            builder.addOrdering("OBJ.RecursiveChildMediaStartDateTime", ascending);
        else if (key == NormalizedName)
            builder.addOrdering("OBJ.NormalizedName", ascending);
    }
    if (!parentHash.empty())
        builder.addWhereAND("OBJ.ParentAlbumHash = " + builder.bind(parentHash));
    if (isTopLevel)
        builder.addWhereAND(*isTopLevel ? "(OBJ.ParentAlbumHash = x'' OR OBJ.ParentAlbumHash is null)"
                                        : "(OBJ.ParentAlbumHash != x'' AND OBJ.ParentAlbumHash is not null)");
    addMediaSearchCondition(builder, catalog);
    QZCatalogMediaContainerSearcher::buildQuery(builder, catalog);
}

void QZCatalogAlbumSearcher::addMediaSearchCondition(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    if (mediaSearcherType == NoMediaSearch) {
        addCategoryContainerCondition(builder, catalog);
        return;
    }
    if (catalog) {
        // Direct containers leave the ancestors out and are not widened.
        const bool direct = mediaSearcherType == DirectContainers;
        containerHashes = catalog->getAlbumHashesForMediaSearch(mediaSearcher, !direct);
        addContainerFilter(catalog, containerHashes, !direct, &mediaSearcher);
    }
    if (mediaSearcherType == OrContainersOfMedia)
        addContainerHashesAlternative(builder);
    else
        addContainerHashesOrNone(builder);
}
