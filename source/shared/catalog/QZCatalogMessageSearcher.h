// QZCatalogMessageSearcher: the query object over messages, by message id.
#pragma once

#include "QZCatalogSearcher.h"

class QZCatalogMessageSearcher : public QZCatalogSearcher {
public:
    explicit QZCatalogMessageSearcher(SourceLocation where);

    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // Appends the message-id condition when set, then the base conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    // -1: no filter.
    int32_t messageId = -1;
};
