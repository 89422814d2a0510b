// QZCatalogFaceRectangleSearcher: the query object over face rectangles: by medium and person, tagging and
// descriptor state, confidence, ignore state, drawn rectangle and source.
#pragma once

#include "QZCatalogSearcher.h"

#include <limits>
#include <set>

class QZCatalogFaceRectangleSearcher : public QZCatalogSearcher {
public:
    explicit QZCatalogFaceRectangleSearcher(SourceLocation where);

    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // Appends the conditions of the fields that are set, in a fixed order, then the base conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    std::set<QZHash> mediaHashes;
    std::set<QZHash> personHashes;
    // Faces without a drawn rectangle (position and size all 0).
    bool noRectangle = false;
    // With, or without, a person.
    bool tagged = false;
    bool untagged = false;
    bool hasDescriptor = false;
    bool noDescriptor = false;
    // Leave out faces ignored as kind 1 (hideIgnored) or kind 2 (hideIgnoredOther).
    bool hideIgnored = false;
    bool hideIgnoredOther = false;
    // Inclusive confidence bounds; the defaults add no condition.
    float minConfidence = 0;
    float maxConfidence = std::numeric_limits<float>::max();
    // -1: no filter.
    int32_t sourceId = -1;
};
