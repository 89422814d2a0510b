// QZCatalogRelationshipSearcher: the type, source and target conditions.
#include "QZCatalogRelationshipSearcher.h"

#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"

namespace {
constexpr QZKindCode kRelationshipKind = 14;
} // namespace

QZCatalogRelationshipSearcher::QZCatalogRelationshipSearcher(SourceLocation where)
    : QZCatalogSearcher(&PersistableObjectTypeArray[kRelationshipKind], std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogRelationshipSearcher::getTypeBase() const {
    return &PersistableObjectTypeArray[kRelationshipKind];
}

void QZCatalogRelationshipSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    if (relationshipType)
        builder.addWhereAND("OBJ.RelationshipType = " + builder.bind(*relationshipType));
    if (!sourceHash.empty())
        builder.addWhereAND("OBJ.SourceHash = " + builder.bind(sourceHash));
    if (!targetHash.empty())
        builder.addWhereAND("OBJ.TargetHash = " + builder.bind(targetHash));
    QZCatalogSearcher::buildQuery(builder, catalog);
}
