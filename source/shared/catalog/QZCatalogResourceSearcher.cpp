// QZCatalogResourceSearcher: the hash-range alternatives.
#include "QZCatalogResourceSearcher.h"

#include "QZResource.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <algorithm>

QZCatalogResourceSearcher::QZCatalogResourceSearcher(SourceLocation where)
    : QZCatalogSearcher(QZResource::Type, std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogResourceSearcher::getTypeBase() const {
    return QZResource::Type;
}

void QZCatalogResourceSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    QZCatalogSearcher::buildQuery(builder, catalog);
    const size_t count = std::min(hashRanges.size(), kMaxRanges);
    for (size_t i = 0; i < count; ++i)
        builder.addWhereOR("(UniqueHash >= " + hashRanges[i].first.toSQLString() +
                           ") AND (UniqueHash <= " + hashRanges[i].second.toSQLString() + ")");
}
