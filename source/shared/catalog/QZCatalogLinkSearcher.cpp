// QZCatalogLinkSearcher: the source, target and kind conditions.
#include "QZCatalogLinkSearcher.h"

#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"

namespace {
constexpr QZKindCode kLinkKind = 64;
} // namespace

QZCatalogLinkSearcher::QZCatalogLinkSearcher(SourceLocation where, const QZPersistableObjectTypeEntry* kind)
    : QZCatalogSearcher(kind ? kind : &PersistableObjectTypeArray[kLinkKind], std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogLinkSearcher::getTypeBase() const {
    return typeEntry;
}

void QZCatalogLinkSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    if (!sourceHashes.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.SourceResourceHash", true, sourceHashes));
    if (!targetHashes.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.TargetResourceHash", true, targetHashes));
    if (!kindCodes.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.KindCode", true, kindCodes));
    if (!excludedKindCodes.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.KindCode", false, excludedKindCodes));
    QZCatalogSearcher::buildQuery(builder, catalog);
}
