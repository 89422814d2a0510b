// QZCatalogRelationshipSearcher: the query object over relationships between persons.
#pragma once

#include "QZCatalogSearcher.h"

#include <optional>

class QZCatalogRelationshipSearcher : public QZCatalogSearcher {
public:
    explicit QZCatalogRelationshipSearcher(SourceLocation where);

    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // Appends the type, source and target conditions that are set, then the base conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    std::optional<int32_t> relationshipType;
    // Empty: no filter.
    QZHash sourceHash;
    QZHash targetHash;
};
