// QZCatalogMessageSearcher: the message-id condition.
#include "QZCatalogMessageSearcher.h"

#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"

namespace {
constexpr QZKindCode kMessageKind = 33;
} // namespace

QZCatalogMessageSearcher::QZCatalogMessageSearcher(SourceLocation where)
    : QZCatalogSearcher(&PersistableObjectTypeArray[kMessageKind], std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogMessageSearcher::getTypeBase() const {
    return &PersistableObjectTypeArray[kMessageKind];
}

void QZCatalogMessageSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    if (messageId != -1)
        builder.addWhereAND("OBJ.MessageId = " + builder.bind(messageId));
    QZCatalogSearcher::buildQuery(builder, catalog);
}
