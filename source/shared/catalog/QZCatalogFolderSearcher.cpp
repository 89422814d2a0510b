// QZCatalogFolderSearcher: the folder conditions, media-search modes and container filter.
#include "QZCatalogFolderSearcher.h"

#include "QZCatalog.h"
#include "QZFolder.h"
#include "QZSQLSELECTQueryBuilder.h"

namespace {

std::string encoded(QZCatalog* catalog, const QZFSPath& path) {
    return catalog ? catalog->encodePath(path) : path.path;
}

// `column` starts with `prefix`, byte for byte: "%", "_" and case are not special.
std::string startsWith(QZSQLSELECTQueryBuilder& builder, const std::string& column, const std::string& prefix) {
    const std::string placeholder = builder.bind(prefix);
    return "substr(" + column + ",1,length(" + placeholder + "))=" + placeholder;
}

} // namespace

QZCatalogFolderSearcher::QZCatalogFolderSearcher(SourceLocation where)
    : QZCatalogMediaContainerSearcher(QZFolder_Base::Type, std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogFolderSearcher::getTypeBase() const {
    return QZFolder_Base::Type;
}

bool QZCatalogFolderSearcher::isQueryAllowed() {
    return queryAllowed || allowEmptySearch;
}

void QZCatalogFolderSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    const std::string path = "OBJ.LocalRootOrTemporaryPath";
    if (!folderSection.empty())
        builder.addWhereAND("OBJ.FolderSection = " + builder.bind(folderSection));
    if (alUrl)
        builder.addWhereAND("OBJ.ALURL = " + builder.bind(encoded(catalog, *alUrl)));
    if (alUrlPrefix)
        builder.addWhereAND(startsWith(builder, "OBJ.ALURL", encoded(catalog, *alUrlPrefix)));
    if (hasAlUrl)
        builder.addWhereAND("OBJ.ALURL <> ''");
    if (sourceUrl)
        builder.addWhereAND("OBJ.SourceURL = " + builder.bind(*sourceUrl));
    if (sourceUrlPrefix)
        builder.addWhereAND(startsWith(builder, "OBJ.SourceURL", *sourceUrlPrefix));
    // Paths compare with their case: the file systems here tell names apart by case.
    if (localRootPath) {
        builder.addWhereAND(path + " = " + builder.bind(encoded(catalog, *localRootPath)));
        isRoot = true;
    }
    if (localRootPathPrefix) {
        builder.addWhereAND(startsWith(builder, path, encoded(catalog, *localRootPathPrefix) + "/"));
        isRoot = true;
    }
    if (temporaryPath) {
        builder.addWhereAND(path + " = " + builder.bind(encoded(catalog, *temporaryPath)));
        isRoot = false;
    }
    if (temporaryPathPrefix) {
        builder.addWhereAND(startsWith(builder, path, encoded(catalog, *temporaryPathPrefix) + "/"));
        isRoot = false;
    }
    addMediaSearchCondition(builder, catalog);
    if (isMissing)
        builder.addWhereAND("OBJ.IsMissing = " + builder.bind(int32_t(*isMissing ? 1 : 0)));
    if (isPrivate)
        builder.addWhereAND(*isPrivate ? "OBJ.IsPrivate=1" : "IfNull(OBJ.IsPrivate,0)=0");
    if (hasLocalName)
        builder.addWhereAND(*hasLocalName ? "OBJ.LocalName!=''" : "OBJ.LocalName=''");
    if (isRoot)
        builder.addWhereAND(*isRoot ? "OBJ.ParentFolderHash = x''" : "OBJ.ParentFolderHash != x''");
    if (!parentHash.empty())
        builder.addWhereAND("OBJ.ParentFolderHash = " + builder.bind(parentHash));
    if (!localName.empty())
        builder.addWhereAND("OBJ.LocalName = " + builder.bind(localName));
    if (!folderNameNoCase.empty())
        builder.addWhereAND("OBJ.Name COLLATE NOCASE = " + builder.bind(folderNameNoCase));
    if (!localNameNoCase.empty())
        builder.addWhereAND("OBJ.LocalName COLLATE NOCASE = " + builder.bind(localNameNoCase));
    // SQL errors stay reported also with a raw condition.
    builder.reportErrors = true;
    if (rawCondition)
        builder.addWhereAND(rawCondition->bindTo(builder));
    for (const auto& [key, ascending] : orderBy) {
        if (key == MediaStartDate)
            builder.addOrdering("CachedRecursiveChildMediaStartDateTime(" +
                                    builder.bindVariant(QZSQLVariant::pointer(catalog, "QZCatalog*")) +
                                    ", OBJ.UniqueHash)",
                                ascending);
        else if (key == NormalizedName)
            builder.addOrdering("OBJ.NormalizedName", ascending);
    }
    QZCatalogMediaContainerSearcher::buildQuery(builder, catalog);
}

void QZCatalogFolderSearcher::addMediaSearchCondition(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    switch (mediaSearcherType) {
    case NoMediaSearch:
        addCategoryContainerCondition(builder, catalog);
        break;
    case ContainersOfMedia:
        if (catalog) {
            containerHashes = catalog->getFolderHashesForMediaSearch(mediaSearcher, false);
            if (!addContainerFilter(catalog, containerHashes, true, &mediaSearcher))
                containerHashes = catalog->getFolderHashesForMediaSearch(mediaSearcher, true);
        }
        addContainerHashesOrNone(builder);
        break;
    case OrContainersOfMedia:
        if (catalog)
            containerHashes = catalog->getFolderHashesForMediaSearch(mediaSearcher, true);
        addContainerHashesAlternative(builder);
        break;
    case DirectContainers:
        if (catalog) {
            containerHashes = catalog->getFolderHashesForMediaSearch(mediaSearcher, false);
            addContainerFilter(catalog, containerHashes, false, &mediaSearcher);
        }
        addContainerHashesOrNone(builder);
        break;
    }
}
