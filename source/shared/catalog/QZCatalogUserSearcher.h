// QZCatalogUserSearcher: the query object over user-preference records, by name and deleted state.
#pragma once

#include "QZCatalogSearcher.h"

#include <optional>
#include <string>

class QZCatalogUserSearcher : public QZCatalogSearcher {
public:
    explicit QZCatalogUserSearcher(SourceLocation where);

    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // Appends the name and deleted conditions that are set, then the base conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    std::optional<std::string> userName;
    // false also matches a NULL Deleted column.
    std::optional<bool> deleted;
};
