// QZCatalogLinkSearcher: the query object over links between records, by their source, target and kind.
#pragma once

#include "QZCatalogSearcher.h"
#include "QZTRevKindAndVersion.h"

#include <set>

class QZCatalogLinkSearcher : public QZCatalogSearcher {
public:
    // `kind` is the link kind searched: every link by default, a kind with a table of its own for subclasses.
    explicit QZCatalogLinkSearcher(SourceLocation where, const QZPersistableObjectTypeEntry* kind = nullptr);

    // The kind given at construction.
    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // Appends one condition per non-empty set, then the base conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    std::set<QZHash> sourceHashes;
    std::set<QZHash> targetHashes;
    std::set<QZKindCode> kindCodes;
    std::set<QZKindCode> excludedKindCodes;
};
