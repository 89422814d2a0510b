// QZCatalog, needs identifiers: every distinct needs record is stored once in the Needs table under a small id,
// which the media records keep. Look-ups answer from memory; a new id's row is written with its transaction.
#include "QZCatalog.h"

#include "QZCatalogUpsertMutexLock.h"
#include "QZDBTransaction.h"
#include "QZDBTransactionError.h"
#include "QZDBTransactionScope.h"
#include "QZInstrumentationCatalog.h"
#include "QZSQLINSERTQueryBuilder.h"
#include "QZTransactedCaches.h"

#include <cstring>
#include <vector>

namespace {

// The key bytes of `needs`.
QZBJsonRWBase<QZBJsonVectorBuffer<64>> keyBytesOf(const QZNeeds& needs) {
    QZBJsonRWBase<QZBJsonVectorBuffer<64>> writer;
    needs.serializeToBJson(writer);
    return writer;
}

} // namespace

QZNeeds QZCatalog::getNeedsForId(uint32_t id) {
    if (id == 0)
        return QZNeeds(_estimatedDevices.load());
    QZNeeds needs = transactedCaches_->getNeedsCache().findItem(id);
    if (needs.empty()) {
        QZInstrumentation::Catalog::InvalidNeedsId(static_cast<int>(id));
        needsRepairRequested.exchange(true);
    }
    return needs;
}

uint32_t QZCatalog::getIdForNeeds(const QZNeeds& needs) {
    if (needs.empty())
        return 0;
    const auto writer = keyBytesOf(needs);
    const std::span<const uint8_t> bytes = writer.bytes();
    return transactedCaches_->getNeedsIdCache().findItem(std::vector<uint8_t>(bytes.begin(), bytes.end()), 0);
}

tl::expected<uint32_t, QZDBError> QZCatalog::getIdForNeeds(const QZBJsonRWBase<QZBJsonVectorBuffer<128>>& writer) {
    return getIdForNeedsInternal(nullptr, writer.bytes());
}

tl::expected<uint32_t, QZDBError> QZCatalog::assignIdForNeeds(const QZNeeds& needs) {
    return getIdForNeedsInternal(&needs, keyBytesOf(needs).bytes());
}

tl::expected<uint32_t, QZDBError> QZCatalog::getIdForNeedsInternal(const QZNeeds* needs,
                                                                   std::span<const uint8_t> bytes) {
    // The empty record is id 0 and has no row.
    if (bytes.empty())
        return 0;
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return tl::make_unexpected(connection.error());
    if (connection->getCurrentTransaction())
        return assignNeedsId(needs, bytes);
    // Without a transaction the id and its row are made in one of their own, so that an id is never handed out
    // without its row: a failed insert rolls the id back out of the caches.
    QZCatalogUpsertMutexLock lock(*this, QZ_SOURCE_LOCATION);
    uint32_t id = 0;
    try {
        QZDBTransactionScope scope(this, true);
        if (scope.getBeginError() != QZDBError::NoError)
            return tl::make_unexpected(scope.getBeginError());
        id = assignNeedsId(needs, bytes);
        if (QZDBError error = scope.complete(); error != QZDBError::NoError)
            return tl::make_unexpected(error);
    } catch (const QZDBTransactionError& error) {
        return tl::make_unexpected(error.error);
    }
    return id;
}

// Inside the calling thread's open transaction: the id of `bytes`, a new one stored in the caches' isolated layers
// and queued as a Needs row when no equal needs are known. The caches follow that transaction.
uint32_t QZCatalog::assignNeedsId(const QZNeeds* needs, std::span<const uint8_t> bytes) {
    auto [id, created] =
        transactedCaches_->getIdForNeeds(needs, std::vector<uint8_t>(bytes.begin(), bytes.end()), _estimatedDevices);
    if (created) {
        commitCacheOnTransactionComplete(getCurrentTransaction());
        addNeedsToCatalog(bytes, id);
    }
    return id;
}

void QZCatalog::addNeedsToCatalog(std::span<const uint8_t> bytes, uint32_t id) {
    std::shared_ptr<QZDBTransaction> transaction = getCurrentTransaction();
    if (!transaction)
        return;
    uint8_t idBytes[QZHash::kSize] = {};
    std::memcpy(idBytes, &id, sizeof id);
    const QZDBTransaction::Key key{TransactionVariableType::NeedsRow, QZHash(idBytes), QZHash()};
    std::vector<uint8_t> row(bytes.begin(), bytes.end());
    transaction->addTransactionVariableParticipateInCommit(
        key, nullptr,
        [this, row = std::move(row), id](void*, const QZDBTransaction::Key&, QZDBPooledConnection& connection,
                                         bool isRollback) {
            if (isRollback)
                return QZDBError::NoError;
            QZCatalogUpsertMutexLock lock(*this, QZ_SOURCE_LOCATION);
            QZSQLINSERTQueryBuilder insert("Needs", false, false);
            insert.addColumn("Id", insert.bind(static_cast<long long>(id)));
            insert.addColumn("Need", insert.bindVariant(QZSQLVariant::blob(QZBlob(row.data(), row.size()))));
            return connection.nonQuery(insert, true);
        });
}

vector_set<uint32_t> QZCatalog::getFilteredNeedsIds(const std::function<bool(const QZNeeds&, uint32_t)>& accept) {
    const auto records = transactedCaches_->getNeedsCache().getCollection();
    vector_set<uint32_t> ids;
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (!accept(*it, it.key()))
            continue;
        if (ids.empty())
            ids.reserve(records.size() / 8 + 1);
        ids.emplace_from_sorted(it.key());
    }
    return ids;
}
