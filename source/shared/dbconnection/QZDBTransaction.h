// QZDBTransaction: a thread's SQLite transaction on its pooled connection, with the work that runs exactly once
// when it ends: completion callbacks, named variables (commit and rollback functions, run in name order) and
// keyed variables that run inside the commit, before the SQL COMMIT.
#pragma once

#include "QZDBError.h"
#include "QZDBPooledConnection.h"
#include "QZHash.h"
#include "TransactionCompletionStatus.h"
#include "TransactionVariableType.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class QZCatalog;

class QZDBTransaction {
public:
    enum State : int32_t {
        TransactionNotStarted = 0,
        TransactionActive = 1,
        TransactionCommitted = 2,
        TransactionRolledBack = 3,
        TransactionFailed = 4,
    };
    using VariableFunction = std::function<void(void* value, QZDBPooledConnection& connection)>;
    using Key = std::tuple<TransactionVariableType, QZHash, QZHash>;
    using CommitFunction =
        std::function<QZDBError(void* value, const Key& key, QZDBPooledConnection& connection, bool isRollback)>;
    using Callback = std::function<void(TransactionCompletionStatus)>;

    // Takes the calling thread's pooled connection of `catalog`; throws QZDBTransactionError when there is none.
    explicit QZDBTransaction(std::shared_ptr<QZCatalog> catalog);
    virtual ~QZDBTransaction() = default;
    QZDBTransaction(const QZDBTransaction&) = delete;
    QZDBTransaction& operator=(const QZDBTransaction&) = delete;

    // BEGIN [IMMEDIATE] TRANSACTION. NestedTransaction when not in state 0; the statement's error when BEGIN
    // fails (state 4 in both cases).
    QZDBError beginTransaction(bool immediate);
    // Runs the keyed variables, then COMMIT; on success the named variables' commit functions and the callbacks
    // (Committed). When a keyed variable or the COMMIT fails, the transaction is rolled back, the named
    // variables' rollback functions and the callbacks (CommitFailed) run, and the error is returned.
    QZDBError commitTransaction();
    // Runs the keyed variables as rolled back, then ROLLBACK (skipped when SQLite already ended the
    // transaction), the callbacks, then the named variables' rollback functions. NestedTransaction when not active.
    QZDBError rollbackTransaction();

    // Appends a completion callback; an empty one is ignored.
    void addTransactionCallback(Callback callback);
    void disableReloadOnRollback() { reloadOnRollback = false; }
    // Registers (or replaces) the named variable. `value` stays owned by the caller's functions.
    void addTransactionVariable(const std::string& name, void* value, VariableFunction onCommit,
                                VariableFunction onRollback);
    // The named variable's value, or null.
    void* getTransactionVariable(const std::string& name) const;
    // Registers (or replaces) the keyed variable.
    void addTransactionVariableParticipateInCommit(const Key& key, void* value, CommitFunction function);
    void* getTransactionVariableParticipateInCommit(const Key& key) const;
    bool hasTransactionVariableInCommit(const Key& key) const { return commitVariables.count(key) != 0; }

    int32_t getState() const { return state; }
    void setRollbackOnly() { rollbackOnly = true; }
    bool isRollbackOnly() const { return rollbackOnly; }
    QZDBPooledConnection& getConnection() { return connection; }
    const std::shared_ptr<QZCatalog>& getCatalog() const { return catalog; }

private:
    struct Variable {
        void* value = nullptr;
        VariableFunction onCommit;
        VariableFunction onRollback;
    };
    struct CommitVariable {
        void* value = nullptr;
        CommitFunction function;
    };

    QZDBError run(const char* statement);
    void dispatchCallbacks(TransactionCompletionStatus status);
    void runNamedVariables(bool committed);
    // Ends a commit that failed with `error`: rolls SQLite back when it is still inside the transaction.
    QZDBError failCommit(QZDBError error);

    std::map<std::string, Variable> variables;
    std::map<Key, CommitVariable> commitVariables;
    std::vector<Callback> callbacks;
    QZDBPooledConnection connection;
    std::shared_ptr<QZCatalog> catalog;
    int32_t state = TransactionNotStarted;
    bool rollbackOnly = false;
    bool immediate = false;
    bool reloadOnRollback = true;
};
