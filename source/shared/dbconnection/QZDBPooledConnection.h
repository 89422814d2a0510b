// QZDBPooledConnection: the move-only handle through which a thread holds its pooled connection; returns it to
// the pool when destroyed. Must be destroyed on the thread that obtained it.
#pragma once

#include "QZDBConnection.h"

class QZDBConnectionPool;

class QZDBPooledConnection {
public:
    QZDBPooledConnection() = default;
    QZDBPooledConnection(QZDBConnection* connection, QZDBConnectionPool* pool) : connection(connection), pool(pool) {}
    QZDBPooledConnection(QZDBPooledConnection&& other) noexcept;
    // Swaps the handles: what this handle held is released when `other` goes.
    QZDBPooledConnection& operator=(QZDBPooledConnection&& other) noexcept;
    QZDBPooledConnection(const QZDBPooledConnection&) = delete;
    QZDBPooledConnection& operator=(const QZDBPooledConnection&) = delete;
    virtual ~QZDBPooledConnection();

    bool empty() const { return connection == nullptr; }
    QZDBConnection* get() const { return connection; }
    QZDBConnection* operator->() const { return connection; }

    QZDBError query(QZSQLQueryBuilder& builder, std::shared_ptr<QZDBResult>& result, bool cache,
                    pplx::cancellation_token token = pplx::cancellation_token::none()) {
        return connection->query(builder, result, cache, token);
    }
    QZDBError queryRow(QZSQLQueryBuilder& builder, std::shared_ptr<QZDBResult>& result, bool cache,
                       pplx::cancellation_token token = pplx::cancellation_token::none()) {
        return connection->queryRow(builder, result, cache, token);
    }
    QZDBError nonQuery(QZSQLQueryBuilder& builder, bool cache, int* changedRows = nullptr,
                       uint32_t* lastRowId = nullptr,
                       pplx::cancellation_token token = pplx::cancellation_token::none()) {
        return connection->nonQuery(builder, cache, changedRows, lastRowId, token);
    }
    QZDBError runSeriesOfNonQueries(const std::string& sqlText,
                                    pplx::cancellation_token token = pplx::cancellation_token::none()) {
        return connection->runSeriesOfNonQueries(sqlText, token);
    }
    std::shared_ptr<QZBJsonRWBase<QZBJsonVectorBuffer<128ul>>> execRSQL(const std::string& sqlText) {
        return connection->execRSQL(sqlText);
    }
    void setCurrentTransaction(std::shared_ptr<QZDBTransaction> transaction) {
        connection->setCurrentTransaction(std::move(transaction));
    }
    std::shared_ptr<QZDBTransaction> getCurrentTransaction() const { return connection->getCurrentTransaction(); }
    bool checkPoint(bool unused) { return connection->checkPoint(unused); }
    bool fsync() { return connection->fsync(); }
    bool isInsideSqliteTransaction() const { return connection->isInsideSqliteTransaction(); }
    QZDBError doesColumnExist(const std::string& table, const std::string& column, bool& exists) {
        return connection->doesColumnExist(table, column, exists);
    }
    QZFSPath getDBPath() const { return QZFSPath(connection->getOpenedPath()); }
    sqlite3* getHandle() const { return connection->getHandle(); }

private:
    QZDBConnection* connection = nullptr;
    QZDBConnectionPool* pool = nullptr;
};
