// QZCatalogFilterHistoryItemSearcher: the newest-first ordering.
#include "QZCatalogFilterHistoryItemSearcher.h"

#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"

namespace {
constexpr QZKindCode kFilterHistoryItemKind = 20;
} // namespace

QZCatalogFilterHistoryItemSearcher::QZCatalogFilterHistoryItemSearcher(SourceLocation where)
    : QZCatalogSearcher(&PersistableObjectTypeArray[kFilterHistoryItemKind], std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogFilterHistoryItemSearcher::getTypeBase() const {
    return &PersistableObjectTypeArray[kFilterHistoryItemKind];
}

void QZCatalogFilterHistoryItemSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    builder.addOrdering("OBJ.TimeStamp", false);
    QZCatalogSearcher::buildQuery(builder, catalog);
}
