// QZCatalog: the work a catalog attaches to a writing transaction: the named variables that commit or roll back
// the transacted caches ("Commit"), publish the written records ("Upsert") and hand queued events to the main
// thread ("UpsertEvents"); the media-container checks that run inside the commit; the report of a failed write
// transaction; and the resource-update listeners.
#include "QZCatalog.h"

#include "QZAppServiceCallbacks.h"
#include "QZBaseEvent.h"
#include "QZCatalogEventSupporter_ResourceUpdates.h"
#include "QZCatalogInitParams.h"
#include "QZCounters.h"
#include "QZDBTransaction.h"
#include "QZInstrumentationCatalog.h"
#include "QZInstrumentationLog.h"
#include "QZString.h"
#include "QZTransactedCaches.h"

#include <algorithm>
#include <cstring>

namespace {

const std::string kCommitVariable = "Commit";
const std::string kUpsertVariable = "Upsert";
const std::string kUpsertEventsVariable = "UpsertEvents";

} // namespace

// A media-container check requested in the open transaction.
struct QZCatalog::MediaContainerCheck {
    const QZPersistableObjectTypeEntry* kind = nullptr;
    uint8_t flags = 0;
    uint32_t requests = 0;
};

// ---- Named variables ----

void QZCatalog::commitCacheOnTransactionComplete(const std::shared_ptr<QZDBTransaction>& transaction) {
    if (!transaction || transaction->getTransactionVariable(kCommitVariable))
        return;
    transaction->addTransactionVariable(
        kCommitVariable, this,
        [this](void*, QZDBPooledConnection&) {
            ++cacheCommits;
            transactedCaches_->commit(this);
        },
        [this](void*, QZDBPooledConnection&) {
            transactedCaches_->rollback(this);
            updateMediaCount();
        });
}

void QZCatalog::updateCachesOnUpsertTransactionComplete(const std::shared_ptr<QZDBTransaction>& transaction) {
    if (!transaction)
        return;
    commitCacheOnTransactionComplete(transaction);
    if (transaction->getTransactionVariable(kUpsertVariable))
        return;
    transaction->addTransactionVariable(
        kUpsertVariable, this,
        [this](void*, QZDBPooledConnection&) {
            std::vector<QZUpsertedResource> list;
            {
                std::lock_guard lock(recordStoreMutex);
                list.swap(upsertedResources);
            }
            updateResourceCache(list);
            if (!list.empty())
                fireResourceUpdates(
                    [&list](QZCatalogEventSupporter_ResourceUpdates& listener) { listener.resourcesUpserted(list); });
        },
        [this](void*, QZDBPooledConnection&) {
            std::lock_guard lock(recordStoreMutex);
            upsertedResources.clear();
        });
}

void QZCatalog::fireEventOnTransactionComplete(int32_t eventId) {
    if (!callbacks_)
        return;
    auto event = std::make_unique<QZBaseEvent>(eventId);
    std::shared_ptr<QZDBTransaction> transaction = getCurrentTransaction();
    if (!transaction) {
        callbacks_->fireEventOnMainThread(nullptr, std::move(event));
        return;
    }
    {
        std::lock_guard lock(pendingEventsMutex_);
        pendingEvents_.push_back(std::move(event));
    }
    if (transaction->getTransactionVariable(kUpsertEventsVariable))
        return;
    transaction->addTransactionVariable(
        kUpsertEventsVariable, this, [this](void*, QZDBPooledConnection&) { runPendingEvents(true); },
        [this](void*, QZDBPooledConnection&) { runPendingEvents(false); });
}

void QZCatalog::runPendingEvents(bool committed) {
    std::vector<std::unique_ptr<QZBaseEvent>> events;
    {
        std::lock_guard lock(pendingEventsMutex_);
        events.swap(pendingEvents_);
    }
    if (committed && callbacks_) {
        for (std::unique_ptr<QZBaseEvent>& event : events)
            callbacks_->fireEventOnMainThread(nullptr, std::move(event));
        return;
    }
    while (!events.empty())
        events.pop_back();
}

// ---- Media-container checks ----

void QZCatalog::checkMediaContainerLocals(const QZPersistableObjectTypeEntry* kind, const QZHash& container,
                                          uint8_t flags) {
    std::shared_ptr<QZDBTransaction> transaction = getCurrentTransaction();
    if (!transaction)
        return;
    const QZDBTransaction::Key key{TransactionVariableType::MediaContainerRecalculation, container, QZHash()};
    if (void* value = transaction->getTransactionVariableParticipateInCommit(key)) {
        auto* check = static_cast<MediaContainerCheck*>(value);
        check->flags |= flags & 0x0F;
        ++check->requests;
        return;
    }
    auto check = std::make_shared<MediaContainerCheck>(MediaContainerCheck{kind, uint8_t(flags & 0x0F), 1});
    // The participant owns the request: it is freed with the transaction whether or not it ran.
    transaction->addTransactionVariableParticipateInCommit(
        key, check.get(),
        [this, check](void*, const QZDBTransaction::Key& key, QZDBPooledConnection&, bool isRollback) {
            if (!isRollback)
                checkMediaContainerLocalsTask(std::get<1>(key), check->kind, check->flags, check->requests);
            return QZDBError::NoError;
        });
}

void QZCatalog::checkMediaContainerLocalsTask(const QZHash& container, const QZPersistableObjectTypeEntry* kind,
                                              uint8_t flags, uint32_t requests) {
    static_cast<void>(container);
    static_cast<void>(kind);
    static_cast<void>(flags);
    static_cast<void>(requests);
    // integration: the media container's local-file check with the container, its kind and the four flags.
}

// ---- End of an upsert's transaction ----

void QZCatalog::onUpsertTransactionComplete(TransactionCompletionStatus status) {
    {
        std::lock_guard lock(recordStoreMutex);
        if (outstandingUpsertCallbacks > 0)
            --outstandingUpsertCallbacks;
        if (status == TransactionCompletionStatus::Committed || outstandingUpsertCallbacks != 0)
            return;
    }
    incrementUpsertCounter(nullptr, QZCatalogUpsertCounterType::TransactionNotCommitted);
    if (status == TransactionCompletionStatus::CommitFailed && callbacks_) {
        callbacks_->addServiceAlert(QZString("Error encountered while updating Catalog for “{1}”", getCatalogName()),
                                    !isTransferCatalog());
        // integration: for a transfer catalog, callbacks_->getReplicator() and, when there is one,
        // replicator->ejectDevice(getLocalDeviceId()).
    }
    QZInstrumentation::Catalog::UpsertResourceRollback(getInternedCatalogName());
    if (isInPostInit())
        return;
    if (!rollbackReported.exchange(true))
        incrementCounter(QZCounters::Counters.A9, 1, false); // once in this catalog's life, stored later
    QZInstrumentation::Log::Error("CATALOG:Transaction rolled back");
    if (status == TransactionCompletionStatus::RolledBackNoReload)
        return;
    QZCatalogInitParams params;
    params.transferCatalog = isTransferCatalog();
    postInit(params, false);
}

// ---- Resource-update listeners ----

void QZCatalog::subscribeResourceUpdates(QZCatalogEventSupporter_ResourceUpdates* listener) {
    resourceUpdateListeners_.add(listener, false);
}

void QZCatalog::unsubscribeResourceUpdates(QZCatalogEventSupporter_ResourceUpdates* listener) {
    resourceUpdateListeners_.remove(listener);
}

void QZCatalog::fireResourceUpdates(const std::function<void(QZCatalogEventSupporter_ResourceUpdates&)>& fire) {
    resourceUpdateListeners_.forEach(fire);
}
