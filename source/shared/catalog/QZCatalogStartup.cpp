// QZCatalog: the start-up of the record store's memory: the transacted caches loaded from the database, the next
// resource id, the published media count and device estimate, and fresh Merkle-tree calculators.
#include "QZCatalog.h"

#include "QZCatalogInitParams.h"
#include "QZCatalogMerkleTreeCalculator.h"
#include "QZDBResult.h"
#include "QZDBTransaction.h"
#include "QZLock.h"
#include "QZMedia.h"
#include "QZSQLDELETEQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZTransactedCaches.h"

std::atomic<size_t> QZCatalog::_estimatedDevices{0};

QZDBError QZCatalog::initCaches(const QZCatalogInitParams& params, bool fullInit) {
    static_cast<void>(params);
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return connection.error();
    QZLock lock(cachesMutex_, true, QZ_SOURCE_LOCATION);
    transactedCaches_->init(weak_from_this().lock());
    // The loaded counts land in the isolated layers of the open transaction: its commit makes them durable.
    commitCacheOnTransactionComplete(connection->getCurrentTransaction());

    {
        QZSQLSELECTQueryBuilder builder("max(Id) + 1 NextId", "Resource", false, false);
        std::shared_ptr<QZDBResult> row;
        if (QZDBError error = connection->queryRow(builder, row, true); error != QZDBError::NoError)
            return error;
        setNextResourceId(row->fetchUInt(0));
    }
    if (fullInit) {
        QZSQLDELETEQueryBuilder unused("Needs", false);
        unused.addWhereAND("NOT EXISTS (SELECT Media.NeedsId FROM Media WHERE Media.NeedsId = Needs.Id)");
        if (QZDBError error = connection->nonQuery(unused, true); error != QZDBError::NoError)
            return error;
    }
    if (QZDBError error = transactedCaches_->loadCache(this); error != QZDBError::NoError)
        return error;
    updateMediaCount();
    _estimatedDevices.store(transactedCaches_->getDeviceCache().getCollection().size());
    objectMerkleTreeCalculator->reset();
    fullMerkleTreeCalculator->reset();
    return QZDBError::NoError;
}

void QZCatalog::updateMediaCount() {
    mediaCount_.store(
        static_cast<uint32_t>(transactedCaches_->getScalarCache().findItem(QZTransactedCacheScalarEnum::MediaCount)));
}

void QZCatalog::updateIsolatedCache(const QZUpsertedResource& resource) {
    transactedCaches_->updateIsolated(resource, isTransferCatalog());
    const bool insertedMedium = resource.isNew && dynamic_cast<const QZMedia*>(resource.record.get());
    const bool deletedMedium = resource.deletedExisting && dynamic_cast<const QZMedia*>(resource.previous.get());
    if (insertedMedium || deletedMedium)
        updateMediaCount();
}
