// QZCatalogGeneralSearcher<T>: a searcher of every record of the kind T, with no condition beyond the base
// searcher's filters.
#pragma once

#include "QZCatalogSearcher.h"
#include "QZPersistableObjectTypes.h"

class QZUser;

// The kind-table entry of T: T::Type, or for kinds without a generated base the entry of their kind code.
template <typename T> struct QZCatalogGeneralSearcherKind {
    static const QZPersistableObjectTypeEntry* get() { return T::Type; }
};
template <> struct QZCatalogGeneralSearcherKind<QZUser> {
    static const QZPersistableObjectTypeEntry* get() { return &PersistableObjectTypeArray[34]; }
};

template <typename T> class QZCatalogGeneralSearcher : public QZCatalogSearcher {
public:
    // `location` is the caller that searches.
    explicit QZCatalogGeneralSearcher(const SourceLocation& location)
        : QZCatalogSearcher(QZCatalogGeneralSearcherKind<T>::get(), location) {}

    const QZPersistableObjectTypeEntry* getTypeBase() const override { return QZCatalogGeneralSearcherKind<T>::get(); }
};
