// QZDBConnectionPool: per-thread connections over the object pool.
#include "QZDBConnectionPool.h"

#include "QZPlatformBase.h"

void QZDBConnectionPool::initialize(const QZDBConnectionPoolInitParams& params) {
    objectPool =
        std::make_unique<QZObjectPool<QZDBConnection>>([params](bool first) { return createConnection(params, first); },
                                                       [](QZDBConnection* connection) { delete connection; });
}

tl::expected<QZDBConnection*, QZDBError>
QZDBConnectionPool::createConnection(const QZDBConnectionPoolInitParams& params, bool first) {
    auto connection = params.deviceType == 0 && params.name.empty()
                          ? std::make_unique<QZDBConnection>(
                                params.path, static_cast<QZDeviceType>(QZDBConnection::_mainCatalogDeviceType.load()),
                                IDENTIFY_CORRUPT_CATALOG)
                          : std::make_unique<QZDBConnection>(params.path, params.deviceType, params.name);
    QZDBError error = connection->openFile(params.path, params.transferCatalog, params.rebuildOnOpen ? 1 : 0, true,
                                           first, params.onConnectionCreated);
    if (error != QZDBError::NoError)
        return tl::make_unexpected(error);
    return connection.release();
}

tl::expected<QZDBPooledConnection, QZDBError> QZDBConnectionPool::get() {
    Platform::QZPlatformBase* platform = Platform::get();
    if (!platform || !objectPool)
        return tl::make_unexpected(QZDBError::UnknownError);
    if (ownerThread && platform->getCurrentThreadId() != ownerThread) {
        platform->bugcheck("source/shared/dbconnection/QZDBConnectionPool", 96, "");
        return tl::make_unexpected(QZDBError::ConstraintError);
    }
    tl::expected<QZDBConnection*, QZDBError> connection = objectPool->getForThread();
    if (!connection)
        return tl::make_unexpected(connection.error());
    return QZDBPooledConnection(*connection, this);
}

tl::expected<QZDBPooledConnection, QZDBError> QZDBConnectionPool::getOrEmpty() {
    if (!Platform::get() || !objectPool)
        return tl::make_unexpected(QZDBError::UnknownError);
    tl::expected<QZDBConnection*, QZDBError> connection = objectPool->getForThreadIfExist();
    if (!connection)
        return tl::make_unexpected(connection.error());
    return QZDBPooledConnection(*connection, this);
}

void QZDBConnectionPool::releaseConnection(QZDBConnection*) {
    if (objectPool)
        objectPool->releaseForThread();
}

void QZDBConnectionPool::emptyPool() {
    if (objectPool)
        objectPool->clearPool();
}
