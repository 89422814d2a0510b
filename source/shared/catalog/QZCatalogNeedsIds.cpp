// QZCatalog, needs identifiers: every distinct needs record is stored once in the Needs table under a small id,
// which the media records keep. Look-ups answer from memory; a new id's row is written with its transaction.
#include "QZCatalog.h"

#include "QZCatalogUpsertMutexLock.h"
#include "QZDBTransaction.h"
#include "QZDBTransactionError.h"
#include "QZDBTransactionScope.h"
#include "QZInstrumentationCatalog.h"
#include "QZNeedsIdCache.h"
#include "QZSQLINSERTQueryBuilder.h"

#include <cstring>
#include <vector>

namespace {
// integration: the records are made with room for the catalog's estimate of the account's devices.
constexpr size_t kEstimatedDevices = 0;

// The key bytes of `needs`.
QZBJsonRWBase<QZBJsonVectorBuffer<64>> keyBytesOf(const QZNeeds& needs) {
    QZBJsonRWBase<QZBJsonVectorBuffer<64>> writer;
    needs.serializeToBJson(writer);
    return writer;
}
} // namespace

QZNeedsIdCache& QZCatalog::needsIdCache() {
    std::call_once(needsIdCacheMade, [this] {
        needsIds = std::make_shared<QZNeedsIdCache>();
        needsIds->setCatalog(weak_from_this().lock());
    });
    return *needsIds;
}

QZNeeds QZCatalog::getNeedsForId(uint32_t id) {
    if (id == 0)
        return QZNeeds(kEstimatedDevices);
    // integration: getTransactedCaches()'s needs cache (id to record), merged view.
    QZNeeds needs = needsIdCache().getNeedsCache().findItem(id);
    if (needs.empty()) {
        QZInstrumentation::Catalog::InvalidNeedsId(static_cast<int>(id));
        needsRepairRequested.exchange(true);
    }
    return needs;
}

uint32_t QZCatalog::getIdForNeeds(const QZNeeds& needs) {
    if (needs.empty())
        return 0;
    // integration: getTransactedCaches()'s needs-id cache (key bytes to id), merged view.
    return needsIdCache().findId(keyBytesOf(needs).bytes());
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
    if (connection->getCurrentTransaction()) {
        // integration: getTransactedCaches().getIdForNeeds(needs, bytes, estimated devices).
        auto [id, created] = needsIdCache().getIdForNeeds(needs, bytes, kEstimatedDevices);
        if (created)
            addNeedsToCatalog(bytes, id);
        return id;
    }
    // Without a transaction the id and its row are made in one of their own, so that an id is never handed out
    // without its row: a failed insert rolls the id back out of the caches.
    QZCatalogUpsertMutexLock lock(*this, QZ_SOURCE_LOCATION);
    uint32_t id = 0;
    try {
        QZDBTransactionScope scope(this, true);
        if (scope.getBeginError() != QZDBError::NoError)
            return tl::make_unexpected(scope.getBeginError());
        // integration: getTransactedCaches().getIdForNeeds(needs, bytes, estimated devices).
        auto [assigned, created] = needsIdCache().getIdForNeeds(needs, bytes, kEstimatedDevices);
        if (created)
            addNeedsToCatalog(bytes, assigned);
        id = assigned;
        if (QZDBError error = scope.complete(); error != QZDBError::NoError)
            return tl::make_unexpected(error);
    } catch (const QZDBTransactionError& error) {
        return tl::make_unexpected(error.error);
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
    // integration: getTransactedCaches()'s needs cache (id to record), merged view.
    const auto records = needsIdCache().getNeedsCache().getCollection();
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
