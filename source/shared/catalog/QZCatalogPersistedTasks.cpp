// QZCatalog: the PersistedTasks table: rows of work that survive restarts, each handed to the one delegate
// subscribed for its category; and the catalog's periodic tick.
#include "QZCatalog.h"
#include "QZCatalogMerkleTreeCalculator.h"
#include "QZCatalogUpsertMutexLock.h"
#include "QZCatalogDelegate_PersistedTasks.h"
#include "QZDBResult.h"
#include "QZDBTransaction.h"
#include "QZDBTransactionScope.h"
#include "QZPersistedTask.h"
#include "QZSQLDELETEQueryBuilder.h"
#include "QZSQLINSERTQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"

QZDBError QZCatalog::subscribeToPersistedTaskCategory(PersistedTaskCategory category,
                                                      QZCatalogDelegate_PersistedTasks* delegate) {
    {
        std::lock_guard lock(persistedTaskDelegatesMutex);
        persistedTaskDelegates[category] = delegate;
    }
    return delegatePersistedTasks(category);
}

void QZCatalog::unsubscribeFromPersistedTaskCategory(PersistedTaskCategory category) {
    std::lock_guard lock(persistedTaskDelegatesMutex);
    persistedTaskDelegates.erase(category);
}

bool QZCatalog::delegatePersistedTask(const QZPersistedTask& task) {
    QZCatalogDelegate_PersistedTasks* delegate = nullptr;
    {
        std::lock_guard lock(persistedTaskDelegatesMutex);
        auto it = persistedTaskDelegates.find(task.Category);
        if (it == persistedTaskDelegates.end() || !it->second)
            return false;
        delegate = it->second;
    }
    delegate->runTask(task);
    return true;
}

QZDBError QZCatalog::delegatePersistedTasks(PersistedTaskCategory category) {
    if (getCatalogPath().empty())
        return QZDBError::NoError;
    std::vector<QZPersistedTask> tasks;
    {
        tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
        if (!connection)
            return connection.error();
        QZSQLSELECTQueryBuilder select("*", "PersistedTasks", false, false);
        if (category != PersistedTaskCategory::All)
            select.addWhereAND("Category=" + select.bind(static_cast<uint32_t>(category)));
        select.addOrdering("Id", true);
        std::shared_ptr<QZDBResult> rows;
        QZDBError error = connection->query(select, rows, true);
        if (error != QZDBError::NoError)
            return error;
        // The rows are read first and handed out afterwards, so that delegates may use the connection.
        while (rows->fetchNextRow() == QZDBError::NoError) {
            QZPersistedTask task(weak_from_this(), static_cast<PersistedTaskCategory>(rows->fetchUInt("Category")),
                                 rows->fetchUInt("Action"), rows->fetchString("Data"));
            task.Id = rows->fetchUInt("Id");
            task.Priority = rows->fetchUInt("Priority");
            task.JobClassName = rows->fetchString("JobClassName");
            task.JobParams = rows->fetchString("JobParams");
            auto [bytes, size] = rows->fetchBLOB("Params");
            if (bytes && size)
                task.Params.assignBytes(std::span<const uint8_t>(bytes, size));
            tasks.push_back(std::move(task));
        }
    }
    for (const QZPersistedTask& task : tasks)
        delegatePersistedTask(task);
    return QZDBError::NoError;
}

QZDBError QZCatalog::addPersistedTask(QZPersistedTask& task, bool delegate) {
    {
        tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
        if (!connection)
            return connection.error();
        QZSQLINSERTQueryBuilder insert("PersistedTasks", false, false);
        insert.addColumn("Action", insert.bind(task.Action));
        insert.addColumn("Category", insert.bind(static_cast<uint32_t>(task.Category)));
        insert.addColumn("Data", insert.bind(task.Data));
        insert.addColumn("JobClassName", insert.bind(task.JobClassName));
        insert.addColumn("JobParams", insert.bind(task.JobParams));
        std::span<const uint8_t> params = task.Params.bytes();
        insert.addColumn("Params", insert.bindVariant(QZSQLVariant::blob(QZBlob(params.data(), params.size()))));
        insert.addColumn("Priority", insert.bind(task.Priority));
        uint32_t id = 0;
        QZDBError error = connection->nonQuery(insert, true, nullptr, &id);
        if (error != QZDBError::NoError)
            return error;
        task.Id = id;
    }
    if (!delegate || persistedTasksOpening)
        return QZDBError::NoError;
    if (std::shared_ptr<QZDBTransaction> transaction = getCurrentTransaction()) {
        transaction->addTransactionCallback(
            [catalog = shared_from_this(), copy = task](TransactionCompletionStatus status) {
                if (status == TransactionCompletionStatus::Committed)
                    catalog->delegatePersistedTask(copy);
            });
        return QZDBError::NoError;
    }
    delegatePersistedTask(task);
    return QZDBError::NoError;
}

QZDBError QZCatalog::removePersistedTask(const QZPersistedTask& task) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return connection.error();
    QZSQLDELETEQueryBuilder remove("PersistedTasks", false);
    remove.addWhereAND("Id=" + remove.bind(task.Id));
    return connection->nonQuery(remove, true);
}

void QZCatalog::tick() {
    flushMRU();
    merkleRefreshRun.run([this] {
        // Recompute the Merkle entries of the six small record tables.
        QZMerkleTreeDirtyBits bits;
        for (int type = QZBucketTypeAccounts; type <= QZBucketTypeUser; ++type)
            bits.setTableDirty(static_cast<QZBucketType>(type));
        objectMerkleTreeCalculator->mergeDirtyBits(bits);
        fullMerkleTreeCalculator->mergeDirtyBits(bits);
        return false;
    });
    dynamicIndexStoreRun.run([] {
        // integration: under the catalog cache lock compare the live dynamic-index use map with its stored copy
        // and, when they differ, call storeDynamicIndexes() outside the lock; report whether it stored.
        return false;
    });
    if (needsRepairRequested.load()) {
        fullRestampRun.run([this] {
            QZCatalogUpsertMutexLock lock(*this, QZ_SOURCE_LOCATION);
            QZDBTransactionScope scope(this, true);
            // integration: QZTransactedCaches::reloadNeedsCache, then
            // QZPersistedJobBucketRestamp::queueRestampAll(1, QZNeedsCalculatorType::All()).
            scope.complete();
            needsRepairRequested = false;
            return true;
        });
    }
    // integration: QZCatalogFileSizesCache::tick(*this).
}
