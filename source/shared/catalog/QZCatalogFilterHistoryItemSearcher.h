// QZCatalogFilterHistoryItemSearcher: the query object over filter-history items, newest first.
#pragma once

#include "QZCatalogSearcher.h"

class QZCatalogFilterHistoryItemSearcher : public QZCatalogSearcher {
public:
    explicit QZCatalogFilterHistoryItemSearcher(SourceLocation where);

    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // Orders by time stamp, newest first, then appends the base conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;
};
