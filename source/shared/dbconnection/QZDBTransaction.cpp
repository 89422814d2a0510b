// QZDBTransaction: begin, commit and rollback with the transaction's completion work.
#include "QZDBTransaction.h"

#include "QZCatalog.h"
#include "QZDBTransactionError.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentationSQL.h"
#include "QZInstrumentation_base.h"
#include "QZSQLBlindTrustQueryBuilder.h"

namespace {
QZDBPooledConnection connectionOf(const std::shared_ptr<QZCatalog>& catalog) {
    if (!catalog)
        throw QZDBTransactionError(QZDBError::UnknownError);
    tl::expected<QZDBPooledConnection, QZDBError> connection = catalog->getDBConnection();
    if (!connection)
        throw QZDBTransactionError(connection.error());
    return std::move(*connection);
}
} // namespace

QZDBTransaction::QZDBTransaction(std::shared_ptr<QZCatalog> owner)
    : connection(connectionOf(owner)), catalog(std::move(owner)) {}

QZDBError QZDBTransaction::run(const char* statement) {
    QZSQLBlindTrustQueryBuilder builder(statement);
    return connection.nonQuery(builder, true);
}

QZDBError QZDBTransaction::beginTransaction(bool beginImmediate) {
    if (state != TransactionNotStarted) {
        state = TransactionFailed;
        QZInstrumentation::SQL::TransactionNestingError();
        return QZDBError::NestedTransaction;
    }
    immediate = beginImmediate;
    QZInstrumentation::SQL::BeginTransaction(immediate ? 1 : 0);
    QZDBError error = run(immediate ? "BEGIN IMMEDIATE TRANSACTION" : "BEGIN TRANSACTION");
    state = error == QZDBError::NoError ? TransactionActive : TransactionFailed;
    return error;
}

void QZDBTransaction::dispatchCallbacks(TransactionCompletionStatus status) {
    std::vector<Callback> dispatched = std::move(callbacks);
    callbacks.clear();
    for (const Callback& callback : dispatched) {
        Callback copy = callback;
        copy(status);
    }
}

void QZDBTransaction::runNamedVariables(bool committed) {
    std::map<std::string, Variable> running = std::move(variables);
    variables.clear();
    for (auto& [name, variable] : running) {
        Variable copy = variable;
        const VariableFunction& function = committed ? copy.onCommit : copy.onRollback;
        if (function)
            function(copy.value, connection);
    }
}

QZDBError QZDBTransaction::failCommit(QZDBError error) {
    QZInstrumentation::Log::Error("DBTRANS Failed to commit transaction due to error " +
                                  std::to_string(static_cast<int32_t>(error)));
    // Leave no transaction open behind a failed commit.
    while (!commitVariables.empty()) {
        auto entry = commitVariables.extract(commitVariables.begin());
        if (entry.mapped().function)
            entry.mapped().function(entry.mapped().value, entry.key(), connection, true);
    }
    if (connection.isInsideSqliteTransaction())
        run("ROLLBACK TRANSACTION");
    connection.setCurrentTransaction(nullptr);
    runNamedVariables(false);
    dispatchCallbacks(TransactionCompletionStatus::CommitFailed);
    state = TransactionRolledBack;
    return error;
}

QZDBError QZDBTransaction::commitTransaction() {
    QZInstrumentation::SQL::CommitTransactionBegin();
    QZInstrumentation::SQL::CommitTransactionScope scope(QZInstrumentation_base::GetEtmThreadId());
    if (state != TransactionActive) {
        state = TransactionFailed;
        QZInstrumentation::SQL::TransactionNestingError();
        return QZDBError::NestedTransaction;
    }
    while (!commitVariables.empty()) {
        auto entry = commitVariables.extract(commitVariables.begin());
        if (!entry.mapped().function)
            continue;
        QZDBError error = entry.mapped().function(entry.mapped().value, entry.key(), connection, false);
        if (error != QZDBError::NoError)
            return failCommit(error);
    }
    QZDBError error = run("COMMIT TRANSACTION");
    if (error != QZDBError::NoError)
        return failCommit(error);
    connection.setCurrentTransaction(nullptr);
    runNamedVariables(true);
    dispatchCallbacks(TransactionCompletionStatus::Committed);
    state = TransactionCommitted;
    return QZDBError::NoError;
}

QZDBError QZDBTransaction::rollbackTransaction() {
    QZInstrumentation::SQL::RollbackTransactionBegin();
    QZInstrumentation::SQL::RollbackTransactionScope scope(QZInstrumentation_base::GetEtmThreadId());
    if (state != TransactionActive) {
        state = TransactionFailed;
        QZInstrumentation::SQL::TransactionNestingError();
        return QZDBError::NestedTransaction;
    }
    std::map<Key, CommitVariable> keyed = std::move(commitVariables);
    commitVariables.clear();
    for (auto& [key, variable] : keyed) {
        CommitVariable copy = variable;
        if (copy.function)
            copy.function(copy.value, key, connection, true);
    }
    QZInstrumentation::Log::Error("DBTRANS Transaction rollback issued");
    QZDBError error = QZDBError::NoError;
    if (connection.isInsideSqliteTransaction()) {
        error = run("ROLLBACK TRANSACTION");
        if (error == QZDBError::NoError) {
            state = TransactionRolledBack;
        } else {
            state = TransactionFailed;
            QZInstrumentation::Log::Error("DBTRANS Failed rolling back transaction due to error " +
                                          std::to_string(static_cast<int32_t>(error)));
        }
    } else {
        QZInstrumentation::Log::Error("DBTRANS Transaction rollback skipped (not in a transaction - likely aborted)");
        state = TransactionRolledBack;
    }
    connection.setCurrentTransaction(nullptr);
    dispatchCallbacks(reloadOnRollback ? TransactionCompletionStatus::RolledBack
                                       : TransactionCompletionStatus::RolledBackNoReload);
    runNamedVariables(false);
    return error;
}

void QZDBTransaction::addTransactionCallback(Callback callback) {
    if (callback)
        callbacks.push_back(std::move(callback));
}

void QZDBTransaction::addTransactionVariable(const std::string& name, void* value, VariableFunction onCommit,
                                             VariableFunction onRollback) {
    variables[name] = Variable{value, std::move(onCommit), std::move(onRollback)};
}

void* QZDBTransaction::getTransactionVariable(const std::string& name) const {
    auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.value;
}

void QZDBTransaction::addTransactionVariableParticipateInCommit(const Key& key, void* value, CommitFunction function) {
    commitVariables[key] = CommitVariable{value, std::move(function)};
}

void* QZDBTransaction::getTransactionVariableParticipateInCommit(const Key& key) const {
    auto it = commitVariables.find(key);
    return it == commitVariables.end() ? nullptr : it->second.value;
}
