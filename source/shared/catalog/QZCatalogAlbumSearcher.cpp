// QZCatalogAlbumSearcher: the album conditions, media-search modes and container filter.
#include "QZCatalogAlbumSearcher.h"

#include "QZCatalogContainerTree.h"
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
    static_cast<void>(catalog);
    switch (mediaSearcherType) {
    case NoMediaSearch:
        // integration: if (addContainerFilter(catalog, containerHashes, true, nullptr))
        // integration:     builder.addWhereAND(builder.bindCollection("OBJ.UniqueHash", true, containerHashes));
        break;
    case ContainersOfMedia:
        // integration: containerHashes = catalog->getAlbumHashesForMediaSearch(mediaSearcher, true);
        // integration: addContainerFilter(catalog, containerHashes, true, &mediaSearcher);
        addContainerHashesOrNone(builder);
        break;
    case OrContainersOfMedia:
        // integration: containerHashes = catalog->getAlbumHashesForMediaSearch(mediaSearcher, true);
        // integration: addContainerFilter(catalog, containerHashes, true, &mediaSearcher);
        builder.addWhereORLast(builder.bindCollection("OBJ.UniqueHash", true, containerHashes));
        break;
    case DirectContainers:
        // integration: containerHashes = catalog->getAlbumHashesForMediaSearch(mediaSearcher, false);
        // integration: addContainerFilter(catalog, containerHashes, false, &mediaSearcher);
        addContainerHashesOrNone(builder);
        break;
    }
}

void QZCatalogAlbumSearcher::addContainerHashesOrNone(QZSQLSELECTQueryBuilder& builder) {
    builder.addWhereAND(containerHashes.empty() ? std::string("1=0")
                                                : builder.bindCollection("OBJ.UniqueHash", true, containerHashes));
}

void QZCatalogAlbumSearcher::addContainerFilterHelper(QZCatalog* catalog, bool addIncluded,
                                                      std::shared_ptr<QZCatalogSearchBinder> included,
                                                      std::shared_ptr<QZCatalogSearchBinder> excluded,
                                                      std::set<QZHash>& containers, bool expand) {
    static_cast<void>(included);
    static_cast<void>(excluded);
    if (addIncluded) {
        // integration: QZCatalogAlbumSearcher searcher(QZ_SOURCE_LOCATION); searcher.setSearchBinder(included);
        // integration: for (const QZHash& hash : catalog->searchResourcesVector<QZHash>(searcher, "OBJ.UniqueHash",
        // integration:          pplx::cancellation_token::none())) containers.insert(hash);
    }
    if (expand)
        QZCatalogContainerTree::expand(catalog, "Album", "ParentAlbumHash", containers);
    // integration: if (excluded && excluded->hasCategories()) { QZCatalogAlbumSearcher searcher(QZ_SOURCE_LOCATION);
    // integration:     searcher.setSearchBinder(excluded);
    // integration:     for (const QZHash& hash : catalog->searchResourcesSet<QZHash>(searcher, "OBJ.UniqueHash",
    // false)) integration:         containers.erase(hash); }
}
