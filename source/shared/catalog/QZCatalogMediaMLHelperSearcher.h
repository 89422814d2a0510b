// QZCatalogMediaMLHelperSearcher: the query object over the machine-learning helper records of media (recognised
// text and the like). A search finds records only when its binder holds text-in-photo or loose-term conditions,
// and then exactly the helper records of the media that the same search finds.
#pragma once

#include "QZCatalogMediaSearcher.h"

class QZCatalogMediaMLHelperSearcher : public QZCatalogSearcher {
public:
    explicit QZCatalogMediaMLHelperSearcher(SourceLocation where);

    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // Restricts the included hashes to the helper records of the matching media, or appends "1=0" when the
    // binder holds no text condition (or, under an AND binder, no medium matches); then the base conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    // As on the container searchers; the query reads neither.
    int32_t mediaSearcherType = 0;
    QZCatalogMediaSearcher mediaSearcher;
};
