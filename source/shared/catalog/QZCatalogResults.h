// QZCatalogResults<T>: the typed face of a catalog search's result set for the record kind T (media, folders,
// events, albums, places, people and the other searchable kinds).
#pragma once

#include "QZCatalogResourceResults.h"
#include "QZResource.h"

#include <memory>
#include <vector>

template <class T> class QZCatalogResults : public QZCatalogResourceResults {
public:
    using QZCatalogResourceResults::QZCatalogResourceResults;

    // The record at position `i` as a T; null where getAtIndex is null or the record is of another kind.
    std::shared_ptr<T> getAtIndexTyped(int i) const { return std::dynamic_pointer_cast<T>(getAtIndex(i)); }

    // Appends one row per object: its id and its own kind.
    void appendFromData(const std::vector<std::shared_ptr<T>>& objects) {
        appendMapped(objects, [](const std::shared_ptr<T>& object) {
            return QZCatalogCursorResult{object->getId(), object->getType()};
        });
    }
};
