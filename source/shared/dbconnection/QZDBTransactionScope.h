// QZDBTransactionScope: begins a transaction on the thread's connection of a catalog, or joins the one already
// open there. The outermost scope commits (or rolls back when a joined scope was abandoned); a scope destroyed
// without complete() makes the whole transaction roll back.
#pragma once

#include "QZDBTransaction.h"

class QZCatalog;

class QZDBTransactionScope {
public:
    // Throws QZDBTransactionError when the catalog gives no connection.
    QZDBTransactionScope(QZCatalog* catalog, bool immediate);
    ~QZDBTransactionScope();
    QZDBTransactionScope(const QZDBTransactionScope&) = delete;
    QZDBTransactionScope& operator=(const QZDBTransactionScope&) = delete;

    // A joined scope: NoError (the owner ends the transaction). The owner: commits, or rolls back when marked
    // rollback-only, and returns the result; when BEGIN failed, its error.
    QZDBError complete();
    // The transaction's state, 0 without a transaction.
    int getTransactionState() const { return transaction ? transaction->getState() : 0; }
    std::shared_ptr<QZDBTransaction> getTransaction() const { return transaction; }
    // BEGIN's result for the scope that began the transaction; NoError for a joined scope.
    QZDBError getBeginError() const { return beginError; }

private:
    bool completed = false;
    bool ownsTransaction = false;
    QZDBPooledConnection connection;
    std::shared_ptr<QZDBTransaction> transaction;
    QZDBError beginError = QZDBError::NoError;
    unsigned threadId = 0;
};
