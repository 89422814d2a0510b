// QZCatalogTransaction: a catalog write: holds the catalog's upsert mutex and an immediate transaction scope, and
// completes the scope when destroyed unless discarded.
#pragma once

#include "QZDBTransactionScope.h"
#include "QZLock.h"

class QZCatalogTransaction {
public:
    // Throws QZDBTransactionError when the catalog gives no connection.
    explicit QZCatalogTransaction(QZCatalog* catalog);
    ~QZCatalogTransaction();
    QZCatalogTransaction(const QZCatalogTransaction&) = delete;
    QZCatalogTransaction& operator=(const QZCatalogTransaction&) = delete;

    // Leaves the scope incomplete, so that the transaction rolls back.
    void discard() { discarded = true; }
    QZDBTransactionScope& scope() { return transactionScope; }

private:
    bool discarded = false;
    QZLock lock;
    QZDBTransactionScope transactionScope;
};
