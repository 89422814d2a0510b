// QZDBPooledConnection: moving and releasing the handle.
#include "QZDBPooledConnection.h"

#include "QZDBConnectionPool.h"

#include <utility>

QZDBPooledConnection::QZDBPooledConnection(QZDBPooledConnection&& other) noexcept
    : connection(std::exchange(other.connection, nullptr)), pool(std::exchange(other.pool, nullptr)) {}

QZDBPooledConnection& QZDBPooledConnection::operator=(QZDBPooledConnection&& other) noexcept {
    std::swap(connection, other.connection);
    std::swap(pool, other.pool);
    return *this;
}

QZDBPooledConnection::~QZDBPooledConnection() {
    if (pool)
        pool->releaseConnection(connection);
    connection = nullptr;
    pool = nullptr;
}
