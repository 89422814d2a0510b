// QZCatalogUserSearcher: the name and deleted conditions.
#include "QZCatalogUserSearcher.h"

#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"

namespace {
constexpr QZKindCode kUserKind = 34;
} // namespace

QZCatalogUserSearcher::QZCatalogUserSearcher(SourceLocation where)
    : QZCatalogSearcher(&PersistableObjectTypeArray[kUserKind], std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogUserSearcher::getTypeBase() const {
    return &PersistableObjectTypeArray[kUserKind];
}

void QZCatalogUserSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    if (userName)
        builder.addWhereAND("Name=" + builder.bind(*userName));
    if (deleted)
        builder.addWhereAND("COALESCE(Deleted,0)=" + builder.bind(*deleted));
    QZCatalogSearcher::buildQuery(builder, catalog);
}
