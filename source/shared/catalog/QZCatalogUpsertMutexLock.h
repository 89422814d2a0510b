// QZCatalogUpsertMutexLock: holds a catalog's upsert mutex for a scope.
#pragma once

#include "QZCatalog.h"

class QZCatalogUpsertMutexLock {
public:
    // Takes the mutex of `catalog`, naming `location` as the holder.
    QZCatalogUpsertMutexLock(QZCatalog& catalog, const SourceLocation& location) : catalog_(catalog) {
        catalog_.lockUpsertMutex(location);
    }
    ~QZCatalogUpsertMutexLock() { catalog_.unlockUpsertMutex(); }
    QZCatalogUpsertMutexLock(const QZCatalogUpsertMutexLock&) = delete;
    QZCatalogUpsertMutexLock& operator=(const QZCatalogUpsertMutexLock&) = delete;

private:
    QZCatalog& catalog_;
};
