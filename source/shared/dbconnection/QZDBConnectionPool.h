// QZDBConnectionPool: each catalog's pool of connections to its database file, one per thread that works on it.
// A pool may be tied to an owner thread; other threads are then refused.
#pragma once

#include "QZDBConnection.h"
#include "QZDBConnectionPoolInitParams.h"
#include "QZDBPooledConnection.h"
#include "QZObjectPool.h"

#include <tl/expected.hpp>

#include <memory>

class QZDBConnectionPool {
public:
    QZDBConnectionPool() = default;
    virtual ~QZDBConnectionPool() = default;
    QZDBConnectionPool(const QZDBConnectionPool&) = delete;
    QZDBConnectionPool& operator=(const QZDBConnectionPool&) = delete;

    // Replaces the object pool (closing its free connections) by one that opens connections with `params`.
    // Call only while no thread holds a connection.
    void initialize(const QZDBConnectionPoolInitParams& params);
    // Makes and opens a connection; the first connection of the pool runs the optional integrity check. The
    // open's error when it fails (the connection is then closed).
    static tl::expected<QZDBConnection*, QZDBError> createConnection(const QZDBConnectionPoolInitParams& params,
                                                                     bool first);
    // The calling thread's connection, opened when needed. ConstraintError from a thread other than the owner;
    // UnknownError when not initialised.
    tl::expected<QZDBPooledConnection, QZDBError> get();
    // The connection the calling thread already holds, or NoMoreRows; never opens one.
    tl::expected<QZDBPooledConnection, QZDBError> getOrEmpty();
    // Drops one hold of the calling thread.
    void releaseConnection(QZDBConnection* connection);
    // Closes the free connections.
    void emptyPool();

    // The only thread allowed to get connections (a transfer catalog's opener); null for any thread.
    void* ownerThread = nullptr;

private:
    std::unique_ptr<QZObjectPool<QZDBConnection>> objectPool;
};
