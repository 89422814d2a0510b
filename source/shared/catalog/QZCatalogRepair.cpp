// QZCatalog, resource repair: makes the Resource table agree with a kind's own table for one record, so that the
// record can be loaded and sent to peers again.
#include "QZCatalog.h"

#include "QZBJsonWellFormed.h"
#include "QZCatalogUpsertMutexLock.h"
#include "QZDBResult.h"
#include "QZDBTransactionError.h"
#include "QZDBTransactionScope.h"
#include "QZInstrumentationCatalog.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentationMerkle.h"
#include "QZInstrumentation_base.h"
#include "QZPersistableObject.h"
#include "QZPersistableObjectTypeEntry.h"
#include "QZSQLDELETEQueryBuilder.h"
#include "QZSQLINSERTQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZTRev.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One row of the Resource table.
struct ResourceRow {
    int id = 0;
    QZHash hash;
    QZTRevKindAndVersion kindAndVersion;
    std::vector<uint8_t> extensionData;
};

// What a row to create keeps of the rows it replaces.
struct RowToCreate {
    int id = 0;
    QZTRevKindAndVersion kindAndVersion;
    std::vector<uint8_t> extensionData;
};

// The Resource rows of one repair, by id and by unique hash.
struct FoundRows {
    std::map<int, ResourceRow> byId;
    std::map<QZHash, ResourceRow> byHash;
    std::set<QZHash> malformed; // rows whose extension data was reported
};

QZKindCode kindOf(const QZTRevKindAndVersion& kindAndVersion) {
    return kindAndVersion.data()[QZTRevKindAndVersion::kSize - 1];
}

uint16_t bucketOf(const QZHash& hash) {
    return static_cast<uint16_t>((hash.data()[0] << 4) | (hash.data()[1] >> 4));
}

// Adds the Resource rows with `id` (when not 0) or `hash` (when not empty) to both indexes.
QZDBError lookUpResourceRows(QZDBPooledConnection& connection, int id, const QZHash& hash, FoundRows& found) {
    QZSQLSELECTQueryBuilder select("Id, UniqueHash, TRevVer, ExtensionData", "Resource", false, false);
    if (id != 0)
        select.addWhereOR("Id = " + select.bind(id));
    if (!hash.empty())
        select.addWhereOR("UniqueHash = " + select.bind(hash));
    std::shared_ptr<QZDBResult> result;
    QZDBError error = connection.query(select, result, true);
    while (error == QZDBError::NoError && (error = result->fetchNextRow()) == QZDBError::NoError) {
        ResourceRow row{result->fetchInt(0), result->fetchHash(1), result->fetchTRevKV(2), {}};
        auto [bytes, size] = result->fetchBLOB(3);
        if (size != 0)
            row.extensionData.assign(bytes, bytes + size);
        QZInstrumentation::Catalog::ResourceRecordFound(row.id, row.hash, QZTRev(row.hash, row.kindAndVersion),
                                                        static_cast<int>(size));
        // Unreadable extension data is not carried over into a row this repair makes.
        if (!isWellFormedBJson(row.extensionData)) {
            if (found.malformed.insert(row.hash).second)
                QZInstrumentation::Log::Error("Resource row with malformed extension data dropped. id:" +
                                              std::to_string(row.id) + " hash:" + row.hash.toString(false));
            row.extensionData.clear();
        }
        found.byId[row.id] = row;
        found.byHash[row.hash] = std::move(row);
    }
    return error == QZDBError::NoMoreRows ? QZDBError::NoError : error;
}

// Whether repairing `type` makes sense: a resource kind with a table of its own.
bool isRepairable(const QZPersistableObjectTypeEntry* type) {
    return type && !type->isUnknownKind && type->isResourceKind && type->tableName && *type->tableName &&
           std::strcmp(type->tableName, "Resource") != 0;
}

// The (id, hash) rows of `table` whose id is one of the found rows' ids or `id`, or whose hash is one of their
// hashes or `hash`.
QZDBError findTypedRows(QZDBPooledConnection& connection, const char* table, int id, const QZHash& hash,
                        const FoundRows& found, std::vector<std::pair<int, QZHash>>& typedRows) {
    std::set<int> ids;
    std::set<QZHash> hashes;
    if (id != 0)
        ids.insert(id);
    if (!hash.empty())
        hashes.insert(hash);
    for (const auto& [rowId, row] : found.byId) {
        ids.insert(rowId);
        hashes.insert(row.hash);
    }
    QZSQLSELECTQueryBuilder select("Id, UniqueHash", table, false, false);
    if (!ids.empty())
        select.addWhereOR(select.bindCollection("Id", true, ids));
    if (!hashes.empty())
        select.addWhereOR(select.bindCollection("UniqueHash", true, hashes));
    std::shared_ptr<QZDBResult> result;
    QZDBError error = connection.query(select, result, true);
    while (error == QZDBError::NoError && (error = result->fetchNextRow()) == QZDBError::NoError)
        typedRows.emplace_back(result->fetchInt(0), result->fetchHash(1));
    return error == QZDBError::NoMoreRows ? QZDBError::NoError : error;
}

// What a repair changes: Resource rows to delete by id (with their hash) and by hash, and rows to create.
struct RepairPlan {
    std::map<int, QZHash> deleteById;
    std::set<QZHash> deleteByHash;
    std::map<QZHash, RowToCreate> toCreate;

    void condemn(const ResourceRow& row) {
        deleteById[row.id] = row.hash;
        deleteByHash.insert(row.hash);
    }
};

// Matches each typed row with the Resource rows of its id and of its hash (looked up as well): a row that pairs
// them with `kind` is right; any other is deleted and a row is created that keeps their kind-and-version and
// extension data. Resource rows that no typed row matches are deleted.
QZDBError planRepair(QZDBPooledConnection& connection, QZKindCode kind,
                     const std::vector<std::pair<int, QZHash>>& typedRows, FoundRows& found, RepairPlan& plan) {
    for (const auto& [typedId, typedHash] : typedRows) {
        QZInstrumentation::Catalog::TypedRecordFound(typedId, typedHash);
        if (QZDBError error = lookUpResourceRows(connection, typedId, typedHash, found); error != QZDBError::NoError)
            return error;
        RowToCreate keep{typedId, {}, {}};
        bool rightById = false;
        bool rightByHash = false;
        if (auto it = found.byId.find(typedId); it != found.byId.end()) {
            keep.kindAndVersion = it->second.kindAndVersion;
            keep.extensionData = it->second.extensionData;
            rightById = it->second.hash == typedHash && kindOf(it->second.kindAndVersion) == kind;
            if (!rightById)
                plan.condemn(it->second);
            found.byId.erase(it);
        }
        if (auto it = found.byHash.find(typedHash); it != found.byHash.end()) {
            if (keep.kindAndVersion.empty())
                keep.kindAndVersion = it->second.kindAndVersion;
            if (keep.extensionData.empty())
                keep.extensionData = it->second.extensionData;
            rightByHash = it->second.id == typedId && kindOf(it->second.kindAndVersion) == kind;
            if (!rightByHash)
                plan.condemn(it->second);
            found.byHash.erase(it);
        }
        if (!(rightById && rightByHash))
            plan.toCreate.try_emplace(typedHash, std::move(keep));
    }
    for (const auto& [rowId, row] : found.byId)
        plan.deleteById[rowId] = row.hash;
    for (const auto& [rowHash, row] : found.byHash)
        plan.deleteByHash.insert(rowHash);
    return QZDBError::NoError;
}

void markBucketDirty(QZMerkleTreeDirtyBits& dirty, const QZHash& hash) {
    const uint16_t bucket = bucketOf(hash);
    dirty.getResourceBits().setDirty(bucket);
    QZInstrumentation::Merkle::MarkResourceBucketDirty(bucket);
}

// Runs the deletions (their results are not looked at), then the inserts; a failed insert ends with its error.
QZDBError applyRepair(QZDBPooledConnection& connection, QZKindCode kind, QZDeviceId device, const RepairPlan& plan,
                      QZMerkleTreeDirtyBits& dirty) {
    for (const auto& [rowId, rowHash] : plan.deleteById) {
        QZInstrumentation::Catalog::DeleteResourceRecordById(rowId);
        QZSQLDELETEQueryBuilder remove("Resource", false);
        remove.addWhereAND("Id = " + remove.bind(rowId));
        connection.nonQuery(remove, true);
        markBucketDirty(dirty, rowHash);
    }
    for (const QZHash& rowHash : plan.deleteByHash) {
        QZInstrumentation::Catalog::DeleteResourceRecordByHash(rowHash);
        QZSQLDELETEQueryBuilder remove("Resource", false);
        remove.addWhereAND("UniqueHash = " + remove.bind(rowHash));
        connection.nonQuery(remove, true);
        markBucketDirty(dirty, rowHash);
    }
    for (const auto& [rowHash, row] : plan.toCreate) {
        QZTRev stamp(rowHash, kind, device);
        if (!row.kindAndVersion.empty()) {
            stamp.setTRevKindAndVersion(row.kindAndVersion);
            stamp.setKindCode(kind);
        }
        QZInstrumentation::Catalog::CreateResourceRecord(row.id, rowHash, stamp,
                                                         static_cast<int>(row.extensionData.size()));
        QZSQLINSERTQueryBuilder insert("Resource", false, false);
        insert.addColumn("Id", insert.bind(row.id));
        insert.addColumn("UniqueHash", insert.bind(rowHash));
        insert.addColumn("TRevVer", insert.bind(stamp.getTRevKindAndVersion()));
        if (!row.extensionData.empty())
            insert.addColumn("ExtensionData", insert.bindVariant(QZSQLVariant::blob(QZBlob(row.extensionData))));
        if (QZDBError error = connection.nonQuery(insert, true); error != QZDBError::NoError)
            return error;
        markBucketDirty(dirty, rowHash);
    }
    return QZDBError::NoError;
}

} // namespace

QZDBError QZCatalog::repairResourceAndTypedEntryMismatchByIdOrHash(QZKindCode kind, int id, const QZHash& hash) {
    QZInstrumentation::Catalog::ResourceRepairTaskBegin();
    QZInstrumentation::Catalog::ResourceRepairTaskScope traceScope(QZInstrumentation_base::GetEtmThreadId());
    QZInstrumentation::Catalog::ResourceRepair(id, hash, kind);

    const QZPersistableObjectTypeEntry* type = QZPersistableObject::getTypeFromKindCode(kind);
    if (!isRepairable(type)) {
        QZInstrumentation::Log::Error("Resource table resource can't be an orphan. id:" + std::to_string(id) +
                                      " hash:" + hash.toString(false) + " kindcode:" + std::to_string(kind));
        return QZDBError::UnknownError;
    }
    if (id == 0 && hash.empty())
        return QZDBError::UnknownError;

    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return connection.error();
    QZCatalogUpsertMutexLock lock(*this, QZ_SOURCE_LOCATION);
    try {
        // Every early return leaves the scope incomplete: the transaction rolls back.
        QZDBTransactionScope scope(this, true);
        if (scope.getBeginError() != QZDBError::NoError)
            return scope.getBeginError();
        FoundRows found;
        std::vector<std::pair<int, QZHash>> typedRows;
        RepairPlan plan;
        QZDBError error = lookUpResourceRows(*connection, id, hash, found);
        if (error == QZDBError::NoError)
            error = findTypedRows(*connection, type->tableName, id, hash, found, typedRows);
        if (error == QZDBError::NoError)
            error = planRepair(*connection, kind, typedRows, found, plan);
        if (error == QZDBError::NoError)
            error = applyRepair(*connection, kind, getLocalDeviceId(), plan,
                                getTransactedMerkleTreeDirtyBits(*scope.getTransaction()));
        return error == QZDBError::NoError ? scope.complete() : error;
    } catch (const QZDBTransactionError& error) {
        return error.error;
    }
}
