// QZDBTransactionScope: beginning, joining and ending a thread's transaction.
#include "QZDBTransactionScope.h"

#include "QZCatalog.h"
#include "QZDBTransactionError.h"
#include "QZInstrumentationSQL.h"
#include "QZInstrumentation_base.h"

QZDBTransactionScope::QZDBTransactionScope(QZCatalog* catalog, bool immediate) {
    if (!catalog)
        throw QZDBTransactionError(QZDBError::UnknownError);
    QZInstrumentation::SQL::TransactionScopeBegin(catalog->getInternedCatalogName(), immediate ? 1 : 0);
    threadId = QZInstrumentation_base::GetEtmThreadId();
    tl::expected<QZDBPooledConnection, QZDBError> pooled = catalog->getDBConnection();
    if (!pooled)
        throw QZDBTransactionError(pooled.error());
    connection = std::move(*pooled);
    transaction = connection.getCurrentTransaction();
    if (!transaction) {
        // A catalog not held by a shared pointer is referred to without ownership.
        std::shared_ptr<QZCatalog> owner = catalog->weak_from_this().lock();
        if (!owner)
            owner = std::shared_ptr<QZCatalog>(std::shared_ptr<QZCatalog>(), catalog);
        transaction = std::make_shared<QZDBTransaction>(std::move(owner));
        connection.setCurrentTransaction(transaction);
        beginError = transaction->beginTransaction(immediate);
        ownsTransaction = true;
    }
}

QZDBError QZDBTransactionScope::complete() {
    QZInstrumentation::SQL::TransactionScopeComplete(ownsTransaction ? 1 : 0);
    completed = true;
    if (!ownsTransaction)
        return QZDBError::NoError;
    QZDBError result;
    if (transaction->getState() != QZDBTransaction::TransactionActive && beginError != QZDBError::NoError)
        result = beginError;
    else if (transaction->isRollbackOnly())
        result = transaction->rollbackTransaction();
    else
        result = transaction->commitTransaction();
    connection.setCurrentTransaction(nullptr);
    return result;
}

QZDBTransactionScope::~QZDBTransactionScope() {
    if (!completed) {
        QZInstrumentation::SQL::TransactionScopeIncomplete();
        transaction->setRollbackOnly();
        if (ownsTransaction) {
            if (transaction->getState() == QZDBTransaction::TransactionActive)
                transaction->rollbackTransaction();
            connection.setCurrentTransaction(nullptr);
        }
    }
    if (QZInstrumentation::SQL::IsTraceEnabledTransactionScope())
        QZInstrumentation_base::LogScopeEnd(threadId);
    transaction.reset();
}
