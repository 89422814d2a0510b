// QZCatalogResourceSearcher: the query object over the rows of every resource, by ranges of their hashes.
#pragma once

#include "QZCatalogSearcher.h"

#include <utility>
#include <vector>

class QZCatalogResourceSearcher : public QZCatalogSearcher {
public:
    // At most this many ranges are applied; later ones are ignored.
    static constexpr size_t kMaxRanges = 301;

    explicit QZCatalogResourceSearcher(SourceLocation where);

    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // Appends the base conditions, then each range as an alternative (OR, without parentheses around what came
    // before), so a record inside any range is found whatever the base conditions say.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    // Inclusive (low, high) bounds of UniqueHash.
    std::vector<std::pair<QZHash, QZHash>> hashRanges;
};
