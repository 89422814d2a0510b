// QZCatalogSharedAlbumSearcher: the shared-album conditions.
#include "QZCatalogSharedAlbumSearcher.h"

#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"

namespace {
constexpr QZKindCode kSharedAlbumKind = 40;
} // namespace

QZCatalogSharedAlbumSearcher::QZCatalogSharedAlbumSearcher(SourceLocation where)
    : QZCatalogSearcher(&PersistableObjectTypeArray[kSharedAlbumKind], std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogSharedAlbumSearcher::getTypeBase() const {
    return &PersistableObjectTypeArray[kSharedAlbumKind];
}

void QZCatalogSharedAlbumSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    static_cast<void>(catalog);
    if (sharingInProgress)
        builder.addWhereAND("OBJ.SharingInProgress = " + builder.bind(*sharingInProgress));
    if (sharingDevice != QZDeviceId::Empty)
        builder.addWhereAND("OBJ.SharingDevice = " + builder.bind(sharingDevice));
    if (!albumHashes.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.AlbumHash", true, albumHashes));
    if (deleteRequired)
        builder.addWhereAND("COALESCE(OBJ.DeleteRequired, 0) = " + builder.bind(*deleteRequired));
}
