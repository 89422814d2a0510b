// QZCatalog: applying one received step of a sync exchange: the peer's records are checked against the buckets
// they came in, written in batched transactions, and the tree is turned into the reply.
#include "QZCatalog.h"

#include "QZDBTransaction.h"
#include "QZDBTransactionError.h"
#include "QZDBTransactionScope.h"
#include "QZInstrumentationMerkle.h"
#include "QZInstrumentation_base.h"
#include "QZNeedsCalculatorType.h"
#include "QZPersistableObject.h"
#include "QZPersistableObjectTypes.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZResource.h"
#include "QZSpecialContexts.h"
#include "QZSyncTree.h"
#include "QZUpsertData.h"

#include <algorithm>
#include <optional>

namespace {

// The preference that asks for a full restamp after every bulk sync batch; off without a platform.
bool legacyStamper() {
    Platform::QZPlatformBase* platform = Platform::get();
    QZPreferences::Container* prefs = platform ? platform->prefs() : nullptr;
    return prefs && prefs->useLegacyStamper.get();
}

// Why `record`, received in bucket `number` of `map`, may not be written; null when it may. The kind comes from
// the record's revision: it must be one this program knows as a concrete kind, be the record's own kind and
// belong to the map's bucket type; a resource's hash must be its revision's and lie in the bucket, and the small
// tables have bucket 0 only.
const char* rejectionOf(const QZBucketMap& map, uint32_t number, const QZPersistableObject& record) {
    const QZTRev& stamp = record.getMarshalTRev();
    if (stamp.empty())
        return "no revision";
    const QZKindCode code = stamp.getKindCode();
    if (code >= PersistableObjectTypesSize || PersistableObjectTypes[code].isAbstract)
        return "unknown kind";
    const QZPersistableObjectTypeEntry* kind = &PersistableObjectTypes[code];
    const QZPersistableObjectTypeEntry* own = record.getType();
    if (own != kind && !(own->isUnknownKind && kind->isUnknownKind))
        return "revision of another kind";
    if (kind->replicationTable != map.getType())
        return "kind of another bucket type";
    if (map.getType() != QZBucketTypeResources)
        return number == 0 ? nullptr : "hash outside its bucket";
    const auto* resource = dynamic_cast<const QZResource*>(&record);
    if (!resource)
        return "kind of another bucket type";
    if (resource->getUniqueHash().empty() || resource->getUniqueHash() != stamp.getHashId() ||
        resource->getBucketId() != number)
        return "hash outside its bucket";
    return nullptr;
}

// Leaves out, with a trace each, the received records that do not belong where they came.
void dropMisplacedRecords(QZSyncTree& tree) {
    for (QZBucketMap& map : tree.getBucketMaps()) {
        for (auto& [number, bucket] : map.getBuckets()) {
            QZBucket::Objects& objects = bucket.getObjects();
            std::erase_if(objects, [&map, number = number](const std::shared_ptr<QZPersistableObject>& record) {
                const char* reason = record ? rejectionOf(map, number, *record) : "no record";
                if (!reason)
                    return false;
                const QZTRev stamp = record ? record->getMarshalTRev() : QZTRev();
                QZInstrumentation::Merkle::SyncRecordRejected(map.getType(), static_cast<int>(number),
                                                              stamp.getKindCode(), stamp, StringParam(reason));
                return true;
            });
        }
    }
}

// Writes the records of `tree` from its cursor onward in one transaction, at most kSyncUpsertBatchSize of them.
// The cursor ends after the last record written; a batch that fails is rolled back and the cursor put back to
// its first record, which is then again the next to write. False on failure.
bool writeBatch(QZCatalog& catalog, QZSyncTree& tree) {
    QZInstrumentation::Merkle::UpsertObjectsInSyncTreeBatchBegin();
    QZInstrumentation::Merkle::UpsertObjectsInSyncTreeBatchScope traceScope(QZInstrumentation_base::GetEtmThreadId());
    if (!catalog.getDBConnection())
        return false;
    const size_t first = tree.getUpsertCursor();
    std::lock_guard upsertLock(catalog.getUpsertMutex());
    std::optional<QZDBTransactionScope> scope;
    try {
        scope.emplace(&catalog, true);
    } catch (const QZDBTransactionError&) {
        return false;
    }
    if (scope->getBeginError() != QZDBError::NoError)
        return false;
    scope->getTransaction()->disableReloadOnRollback();
    if (tree.getBulkMode() && legacyStamper())
        catalog.queueBucketRestampAtEndOfCommit(QZ_SOURCE_LOCATION, 0, 4095, QZNeedsCalculatorType::All());

    const std::vector<std::shared_ptr<QZPersistableObject>>& list = tree.getUpsertList();
    const size_t end = std::min(list.size(), first + QZCatalog::kSyncUpsertBatchSize);
    auto fail = [&] {
        tree.setUpsertCursor(first);
        return false; // the scope, left incomplete, rolls the batch back
    };
    for (size_t cursor = first; cursor < end; ++cursor) {
        if (tree.getCancellationToken().is_canceled())
            return fail();
        const std::shared_ptr<QZPersistableObject>& record = list[cursor];
        record->setStolenDuringUpsert(QZUpsertData(), false);
        bool stolen = false;
        const QZDBError result =
            record->persistToDB(QZ_SOURCE_LOCATION, true, &stolen, tree.getBulkMode(), tree.getPeerDevice(), false);
        if (result == QZDBError::NoError) {
            // Taken over under a new revision of this device: the peer gets this version back.
            if (stolen || record->getStolenDuringUpsert())
                tree.addObjectToFetch(record);
        } else if (result != QZDBError::NoMoreRows) {
            return fail();
        }
    }
    // A write that gave up inside the transaction leaves it to roll back; its records are not written.
    if (scope->getTransaction()->isRollbackOnly())
        return fail();
    if (scope->complete() != QZDBError::NoError)
        return fail();
    tree.setUpsertCursor(end);
    return true;
}

// Turns the applied tree into the reply: the peer's wants answered, its haves merged with this catalog's rows,
// and the records to send loaded. A failed operation sets the stopped flag; a cancelled token stops quietly.
void buildReply(QZCatalog& catalog, const std::shared_ptr<QZSyncTree>& tree) {
    if (tree->getCancellationToken().is_canceled())
        return;
    std::vector<QZBucketMap>& maps = tree->getBucketMaps();
    for (QZBucketMap& map : maps)
        map.clearData();
    if (maps.empty() || maps.front().noBuckets())
        return;
    const QZDBError wants = catalog.fetchReplyForBucketWants(tree);
    for (QZBucketMap& map : maps)
        map.clearWants();
    if (wants != QZDBError::NoError) {
        tree->setStopped(true);
        return;
    }
    const QZDBError haves = catalog.fetchReplyForBucketHaves(tree);
    for (QZBucketMap& map : maps)
        map.clearHaves();
    if (haves != QZDBError::NoError) {
        tree->setStopped(true);
        return;
    }
    if (catalog.fetchObjectsForSyncTree(tree) != QZDBError::NoError)
        tree->setStopped(true);
}

} // namespace

pplx::task<void> QZCatalog::processSyncTree(std::shared_ptr<QZSyncTree> tree) {
    if (!tree || !tree->hasNextStep())
        return pplx::task_from_result(QZSpecialContexts::Default(QZ_SOURCE_LOCATION));
    QZInstrumentation::Merkle::ProcessSyncTreeBegin();
    QZInstrumentation::Merkle::ProcessSyncTreeScope traceScope(QZInstrumentation_base::GetEtmThreadId());
    return upsertObjectsInSyncTree(tree).then(
        [self = shared_from_this(), tree](bool written) {
            if (!written) {
                tree->setStopped(true);
                return;
            }
            buildReply(*self, tree);
        },
        getUITaskContext(QZ_SOURCE_LOCATION));
}

pplx::task<bool> QZCatalog::upsertObjectsInSyncTree(std::shared_ptr<QZSyncTree> tree) {
    if (!tree || !tree->hasNextStep())
        return pplx::task_from_result(true, QZSpecialContexts::Default(QZ_SOURCE_LOCATION));
    QZInstrumentation::Merkle::UpsertObjectsInSyncTreeBegin();
    QZInstrumentation::Merkle::UpsertObjectsInSyncTreeScope traceScope(QZInstrumentation_base::GetEtmThreadId());
    dropMisplacedRecords(*tree);
    if (!tree->makeUpsertList())
        return pplx::task_from_result(true, QZSpecialContexts::Default(QZ_SOURCE_LOCATION));
    pplx::task<bool> written = upsertObjectsInSyncTreeBatch(tree);
    if (!tree->getUpsertInBatches())
        return written;
    return written.then(
        [self = shared_from_this(), tree](bool ok) {
            if (!ok)
                return false;
            return !tree->hasObjectsToFetch() || self->fetchObjectsForSyncTree(tree) == QZDBError::NoError;
        },
        getUITaskContext(QZ_SOURCE_LOCATION));
}

pplx::task<bool> QZCatalog::upsertObjectsInSyncTreeBatch(std::shared_ptr<QZSyncTree> tree) {
    return pplx::create_task(
        [self = shared_from_this(), tree]() -> pplx::task<bool> {
            if (!tree || !writeBatch(*self, *tree))
                return pplx::task_from_result(false, QZSpecialContexts::Default(QZ_SOURCE_LOCATION));
            if (tree->getUpsertCursor() < tree->getUpsertList().size())
                return self->upsertObjectsInSyncTreeBatch(tree);
            return pplx::task_from_result(true, QZSpecialContexts::Default(QZ_SOURCE_LOCATION));
        },
        getUITaskContext(QZ_SOURCE_LOCATION));
}
