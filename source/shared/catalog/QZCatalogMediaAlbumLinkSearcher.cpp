// QZCatalogMediaAlbumLinkSearcher: the link, upload and order conditions.
#include "QZCatalogMediaAlbumLinkSearcher.h"

#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"

namespace {
constexpr QZKindCode kMediaAlbumLinkKind = 27;
} // namespace

QZCatalogMediaAlbumLinkSearcher::QZCatalogMediaAlbumLinkSearcher(SourceLocation where)
    : QZCatalogSearcher(&PersistableObjectTypeArray[kMediaAlbumLinkKind], std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogMediaAlbumLinkSearcher::getTypeBase() const {
    return &PersistableObjectTypeArray[kMediaAlbumLinkKind];
}

void QZCatalogMediaAlbumLinkSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    if (!albumHashes.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.TargetResourceHash", true, albumHashes));
    if (!mediaHashes.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.SourceResourceHash", true, mediaHashes));
    if (toBeUploaded)
        builder.addWhereAND(*toBeUploaded ? "OBJ.ToBeUploaded > 0" : "OBJ.ToBeUploaded = 0");
    if (uploadedVersion)
        builder.addWhereAND("OBJ.UploadedVersion = " + builder.bind(*uploadedVersion));
    if (uploadedWithoutSize)
        for (const char* condition :
             {"OBJ.ToBeUploaded = 0", "OBJ.UploadedWidth = 0", "OBJ.UploadedHeight = 0", "length(UploadedVersion) > 0"})
            builder.addWhereAND(condition);
    if (uploadedWithSize)
        for (const char* condition : {"OBJ.ToBeUploaded = 0", "OBJ.UploadedWidth > 0", "OBJ.UploadedHeight > 0"})
            builder.addWhereAND(condition);
    if (orderByDisplayOrder)
        builder.addOrdering("DisplayOrder", true);
    QZCatalogSearcher::buildQuery(builder, catalog);
}
