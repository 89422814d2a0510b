// QZCatalogGeneralSearcher<T>: a search of the catalog for every record of the kind T, with no condition beyond
// the kind.
#pragma once

#include "SourceLocation.h"

template <typename T> class QZCatalogGeneralSearcher {
public:
    // `location` is the caller that searches.
    explicit QZCatalogGeneralSearcher(const SourceLocation& location) : location(location) {}

    const SourceLocation& getLocation() const { return location; }

private:
    SourceLocation location;
};
