// QZCatalog: the catalog's side of a sync-tree exchange: the revisions it holds per bucket (haves), the merge of a
// peer's haves with its own rows, and the records it loads to answer wants and to send.
#include "QZCatalog.h"

#include "QZBJsonWellFormed.h"
#include "QZCatalogRecordKinds.h"
#include "QZDBResult.h"
#include "QZInstrumentationCatalog.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentationMerkle.h"
#include "QZResource.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZSyncTree.h"
#include "QZTwoLevelBuckets.h"
#include "QZUnknownResource.h"

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {

using Connection = tl::expected<QZDBPooledConnection, QZDBError>;

// The bucket types whose rows the catalog reads: the six record tables and the resources.
bool hasRows(QZBucketType type) {
    return (type >= QZBucketTypeAccounts && type <= QZBucketTypeUser) || type == QZBucketTypeResources;
}

uint32_t bucketOf(const QZHash& hash) {
    return static_cast<uint32_t>(hash.data()[0]) * 16 + (hash.data()[1] >> 4);
}

// Kinds without a table of their own, those this version does not know included: their records are their
// Resource rows.
bool keptInResourceOnly(const QZPersistableObjectTypeEntry* kind) {
    return kind->isUnknownKind || QZCatalogRecordKinds::livesInResourceOnly(kind);
}

// Narrows `builder` to the rows of one bucket, ascending by record hash: a resource bucket as the range of its 20-byte
// unique hashes, both ends included (as its Merkle hash reads them); a table bucket as the whole table, ordered
// by its revision column, whose first 20 bytes are the record's hash. False for a resource bucket number beyond
// the last bucket, which holds no rows.
bool selectBucketRows(QZSQLSELECTQueryBuilder& builder, const QZBucketMap& map, uint32_t bucket) {
    if (map.getType() != QZBucketTypeResources) {
        builder.addOrdering("TRev", true);
        return true;
    }
    if (bucket >= QZTwoLevelBuckets::kBuckets)
        return false;
    const QZHash first = QZHash::getRangeStartForBucket(static_cast<uint16_t>(bucket));
    const QZHash last = QZHash::getRangeEndForBucket(static_cast<uint16_t>(bucket));
    builder.addWhereAND("UniqueHash BETWEEN " + builder.bind(QZBlob(first.data(), QZHash::kSize)) + " AND " +
                        builder.bind(QZBlob(last.data(), QZHash::kSize)));
    builder.addWhereAND("length(UniqueHash) = 20");
    builder.addOrdering(map.getIdOrder(), true);
    return true;
}

// Steps to the next row of `bucket` (column 0): NoError on one, NoMoreRows past the bucket's last row, else the
// step's error.
QZDBError nextRowOfBucket(QZDBResult& result, uint32_t bucket) {
    QZDBError error = result.fetchNextRow();
    if (error == QZDBError::NoError && result.fetchUInt(0) != bucket)
        return QZDBError::NoMoreRows;
    return error;
}

// Whether the record's extension data can travel; logs the record when it cannot.
bool hasSendableExtensionData(const QZPersistableObject& record, const QZTRev& stamp) {
    if (isWellFormedBJson(record.getMarshalExtensionData().bytes()))
        return true;
    QZInstrumentation::Log::Error("Record with malformed extension data left out of the sync reply. revision:" +
                                  stamp.toTraceString());
    return false;
}

// Reads the stamps of `bucket` into its haves. False when the read failed.
bool fillHavesForBucket(QZDBPooledConnection& connection, const QZBucketMap& map, QZBucket& bucket) {
    QZSQLSELECTQueryBuilder builder(map.getShortColumnList(), map.getTableName(), false, false);
    const bool hasRange = selectBucketRows(builder, map, bucket.getNumber());
    bucket.setHasHaves(true);
    if (!hasRange)
        return true;
    std::shared_ptr<QZDBResult> result;
    if (connection.query(builder, result, true) != QZDBError::NoError)
        return false;
    QZDBError error;
    while ((error = nextRowOfBucket(*result, bucket.getNumber())) == QZDBError::NoError) {
        const QZTRev stamp = result->fetchTRev(1);
        if (!stamp.empty())
            bucket.getHaves().insert(stamp);
    }
    return error == QZDBError::NoMoreRows;
}

void fillHaves(QZCatalog& catalog, QZSyncTree& tree) {
    QZInstrumentation::Merkle::FillHavesForBucketsBegin();
    QZInstrumentation::Merkle::FillHavesForBucketsScope scope(QZInstrumentation_base::GetEtmThreadId());
    for (QZBucketMap& map : tree.getBucketMaps()) {
        Connection connection = catalog.getDBConnection();
        if (!connection)
            return;
        if (!hasRows(map.getType()))
            continue;
        for (auto& [number, bucket] : map.getBuckets()) {
            if (!fillHavesForBucket(*connection, map, bucket)) {
                tree.setStopped(true);
                return;
            }
        }
    }
}

// One merge walk of this catalog's rows of `bucket` (ascending by hash) with its wants (the peer's haves).
QZDBError mergeBucketWithWants(QZDBResult& result, QZBucket& bucket) {
    std::set<QZTRev>& wants = bucket.getWants();
    auto want = wants.begin();
    const uint32_t number = bucket.getNumber();
    QZDBError error;
    while ((error = nextRowOfBucket(result, number)) == QZDBError::NoError) {
        const QZTRev mine = result.fetchTRev(1);
        if (mine.empty())
            continue;
        QZInstrumentation::Merkle::ProcessRowForBucketBegin(static_cast<int>(number), mine);
        QZInstrumentation::Merkle::ProcessRowForBucketScope scope(QZInstrumentation_base::GetEtmThreadId());
        const auto send = [&] { bucket.addObjectToFetch(mine, result.fetchUInt(2), mine.getHashId()); };
        for (;;) {
            if (want == wants.end()) {
                QZInstrumentation::Merkle::SendBackEndOfInbound();
                send();
                break;
            }
            const QZTRev& theirs = *want;
            if (theirs == mine) {
                QZInstrumentation::Merkle::TheirsMatchesMine();
                want = wants.erase(want);
                break;
            }
            const int order = std::memcmp(theirs.data(), mine.data(), QZHash::kSize);
            if (order > 0) {
                QZInstrumentation::Merkle::SendBackNotInInbound();
                send();
                break;
            }
            if (order < 0) {
                QZInstrumentation::Merkle::TheyHaveSomethingIDont(theirs);
                ++want;
                continue;
            }
            if (mine < theirs) {
                QZInstrumentation::Merkle::TheirsIsNewer(theirs);
                ++want;
                break;
            }
            QZInstrumentation::Merkle::TheirsIsOlder(theirs);
            send();
            want = wants.erase(want);
            break;
        }
    }
    return error == QZDBError::NoMoreRows ? QZDBError::NoError : error;
}

// ---- Answering wants ----

// The wanted resources of a resource map: the records kept in Resource only are made from their rows here; the
// others are read from their kinds' tables by the ids collected per kind.
class ResourceWantsReply {
public:
    ResourceWantsReply(QZCatalog& catalog, QZDBPooledConnection& connection, QZBucketMap& map)
        : catalog(catalog), connection(connection), map(map) {}

    QZDBError run() {
        if (QZDBError error = readResourceRows(); error != QZDBError::NoError)
            return error;
        for (auto& [code, ids] : idsByKind)
            if (QZDBError error = readTypedRows(QZPersistableObject::getTypeFromKindCode(code), ids);
                error != QZDBError::NoError)
                return error;
        map.sortResourceBuckets();
        return QZDBError::NoError;
    }

private:
    QZDBError readResourceRows() {
        std::set<QZHash> hashes;
        for (auto& [number, bucket] : map.getBuckets())
            for (const QZTRev& want : bucket.getWants())
                hashes.insert(want.getHashId());
        if (hashes.empty())
            return QZDBError::NoError;
        QZSQLSELECTQueryBuilder builder("Id, UniqueHash, TRevVer, ExtensionData", "Resource", false, false);
        builder.addWhereAND(builder.bindCollection("UniqueHash", true, hashes));
        builder.addOrdering("UniqueHash", true);
        std::shared_ptr<QZDBResult> result;
        QZDBError error = connection.query(builder, result, true);
        while (error == QZDBError::NoError && (error = result->fetchNextRow()) == QZDBError::NoError)
            if (QZDBError rowError = readResourceRow(*result); rowError != QZDBError::NoError)
                return rowError;
        return error == QZDBError::NoMoreRows ? QZDBError::NoError : error;
    }

    QZDBError readResourceRow(QZDBResult& row) {
        const uint32_t id = row.fetchUInt(0);
        const QZHash hash = row.fetchHash(1);
        if (hash.empty())
            return QZDBError::NoError;
        const QZTRev stamp(hash, row.fetchTRevKV(2));
        auto bucket = map.findBucketCached(bucketOf(hash));
        if (bucket == map.getBuckets().end())
            return QZDBError::FetchFailed;
        if (!bucket->second.getWants().contains(stamp))
            return QZDBError::NoError; // another version than the one wanted
        const QZPersistableObjectTypeEntry* kind = QZPersistableObject::getTypeFromKindCode(stamp.getKindCode());
        if (!keptInResourceOnly(kind)) {
            idsByKind[kind->kindCode].insert(id);
            return QZDBError::NoError;
        }
        auto resource = std::make_shared<QZUnknownResource>(&catalog);
        resource->setId(id);
        resource->setUniqueHash(hash);
        resource->setMarshalTRev(stamp);
        QZExtensionData extension(row.fetchBJson(3));
        resource->setMarshalExtensionData(std::move(extension));
        if (hasSendableExtensionData(*resource, stamp))
            bucket->second.addObject(std::move(resource));
        return QZDBError::NoError;
    }

    // The typed rows of `kind` with `ids`; the ids without one are repaired. A kind whose records this version
    // cannot make, or that is no resource kind, has nothing to send.
    QZDBError readTypedRows(const QZPersistableObjectTypeEntry* kind, std::set<unsigned int>& ids) {
        if (!kind->isResourceKind || !kind->tableName || !*kind->tableName || !catalog.createObjectFromType(kind))
            return QZDBError::NoError;
        {
            QZSQLSELECTQueryBuilder builder("OBJ.*, Resource.TrevVer, Resource.ExtensionData",
                                            std::string(kind->tableName) + " AS OBJ", false, false);
            builder.addJoin("inner join Resource on OBJ.UniqueHash = Resource.UniqueHash");
            builder.addWhereAND(builder.bindCollection("OBJ.Id", true, ids));
            std::shared_ptr<QZDBResult> result;
            QZDBError error = connection.query(builder, result, true);
            while (error == QZDBError::NoError && (error = result->fetchNextRow()) == QZDBError::NoError)
                readTypedRow(kind, *result, ids);
            if (error != QZDBError::NoMoreRows)
                return error;
        }
        for (unsigned int id : ids) {
            QZInstrumentation::Catalog::TypeSpecificResourceNotFound(static_cast<int>(id), kind->kindCode,
                                                                     StringParam(kind->tableName));
            catalog.repairResourceAndTypedEntryMismatchByIdOrHash(kind->kindCode, static_cast<int>(id), QZHash());
        }
        return QZDBError::NoError;
    }

    void readTypedRow(const QZPersistableObjectTypeEntry* kind, QZDBResult& row, std::set<unsigned int>& ids) {
        auto resource = std::dynamic_pointer_cast<QZResource>(catalog.createObjectFromType(kind));
        if (!resource)
            return;
        catalog.populateObject(*resource, row);
        ids.erase(resource->getId());
        const QZHash& hash = resource->getUniqueHash();
        auto bucket = map.findBucketCached(bucketOf(hash));
        if (bucket == map.getBuckets().end())
            return;
        const QZTRev stamp(hash, row.fetchTRevKV("TrevVer"));
        resource->setMarshalTRev(stamp);
        QZBJsonView extension = row.fetchBJson("ExtensionData");
        if (!extension.bytes().empty()) {
            QZExtensionData data(extension);
            resource->setMarshalExtensionData(std::move(data));
        }
        if (hasSendableExtensionData(*resource, stamp))
            bucket->second.addObject(std::move(resource));
    }

    QZCatalog& catalog;
    QZDBPooledConnection& connection;
    QZBucketMap& map;
    std::map<QZKindCode, std::set<unsigned int>> idsByKind;
};

QZDBError answerTableWants(QZCatalog& catalog, QZDBPooledConnection& connection, QZBucketMap& map) {
    for (auto& [number, bucket] : map.getBuckets()) {
        const std::set<QZTRev>& wants = bucket.getWants();
        if (wants.empty())
            continue;
        QZSQLSELECTQueryBuilder builder("*", map.getTableName(), false, false);
        builder.addWhereAND(builder.bindCollection("TRev", true, wants));
        std::shared_ptr<QZDBResult> result;
        QZDBError error = connection.query(builder, result, true);
        while (error == QZDBError::NoError && (error = result->fetchNextRow()) == QZDBError::NoError) {
            const QZTRev stamp = result->fetchTRev("TRev");
            std::shared_ptr<QZPersistableObject> record =
                catalog.createObjectFromType(QZPersistableObject::getTypeFromKindCode(stamp.getKindCode()));
            if (!record)
                continue;
            catalog.populateObject(*record, *result);
            record->setMarshalTRev(stamp);
            if (hasSendableExtensionData(*record, stamp))
                bucket.addObject(std::move(record));
        }
        if (error != QZDBError::NoMoreRows)
            return error;
    }
    map.sortObjectBuckets();
    return QZDBError::NoError;
}

// ---- Loading records to send ----

// The stored resource of `entry`, by row id or else by hash; a kind kept in Resource only is read from its row.
// Missing: traced, repaired and empty.
std::shared_ptr<QZPersistableObject> loadResource(QZCatalog& catalog, const QZBucket::ObjectToFetch& entry) {
    const QZPersistableObjectTypeEntry* kind = keptInResourceOnly(entry.type) ? QZUnknownResource::Type : entry.type;
    std::shared_ptr<QZResource> resource =
        entry.id != 0 ? catalog.getResourceByID(kind, entry.id) : catalog.getResourceByHash(kind, entry.hash);
    if (resource)
        return resource;
    QZInstrumentation::Catalog::TypeSpecificResourceNotFound(static_cast<int>(entry.id), entry.type->kindCode,
                                                             StringParam(entry.type->tableName));
    catalog.repairResourceAndTypedEntryMismatchByIdOrHash(entry.type->kindCode, static_cast<int>(entry.id), entry.hash);
    return nullptr;
}

} // namespace

pplx::task<void> QZCatalog::fillHavesForBuckets(std::shared_ptr<QZSyncTree> tree) {
    return pplx::create_task(
        [catalog = shared_from_this(), tree = std::move(tree)] {
            if (tree)
                fillHaves(*catalog, *tree);
        },
        getUITaskContext(QZ_SOURCE_LOCATION));
}

QZDBError QZCatalog::fetchReplyForBucketHaves(const std::shared_ptr<QZSyncTree>& tree) {
    QZInstrumentation::Merkle::FetchReplyForBucketHavesBegin();
    QZInstrumentation::Merkle::FetchReplyForBucketHavesScope scope(QZInstrumentation_base::GetEtmThreadId());
    if (!tree)
        return QZDBError::NoError;
    for (QZBucketMap& map : tree->getBucketMaps()) {
        for (auto& [number, bucket] : map.getBuckets()) {
            if (!bucket.hasHaves())
                continue;
            bucket.getWants() = std::move(bucket.getHaves());
            bucket.getHaves().clear();
            Connection connection = getDBConnection();
            if (!connection)
                return QZDBError::FetchFailed;
            if (!hasRows(map.getType()))
                continue;
            QZSQLSELECTQueryBuilder builder(map.getColumnList(), map.getTableName(), false, false);
            if (!selectBucketRows(builder, map, number))
                continue;
            std::shared_ptr<QZDBResult> result;
            if (QZDBError error = connection->query(builder, result, true); error != QZDBError::NoError)
                return error;
            if (QZDBError error = mergeBucketWithWants(*result, bucket); error != QZDBError::NoError)
                return error;
        }
    }
    return QZDBError::NoError;
}

QZDBError QZCatalog::fetchReplyForBucketWants(const std::shared_ptr<QZSyncTree>& tree) {
    QZInstrumentation::Merkle::FetchReplyForBucketWantsBegin();
    QZInstrumentation::Merkle::FetchReplyForBucketWantsScope scope(QZInstrumentation_base::GetEtmThreadId());
    if (!tree)
        return QZDBError::NoError;
    for (QZBucketMap& map : tree->getBucketMaps()) {
        Connection connection = getDBConnection();
        if (!connection)
            return connection.error();
        if (!hasRows(map.getType()))
            continue;
        QZDBError error = map.getType() == QZBucketTypeResources ? ResourceWantsReply(*this, *connection, map).run()
                                                                 : answerTableWants(*this, *connection, map);
        if (error != QZDBError::NoError)
            return error;
    }
    return QZDBError::NoError;
}

QZDBError QZCatalog::fetchObjectsForSyncTree(std::shared_ptr<QZSyncTree> tree) {
    Connection connection = getDBConnection();
    if (!connection)
        return connection.error();
    if (!tree)
        return QZDBError::NoError;
    for (QZBucketMap& map : tree->getBucketMaps()) {
        if (!hasRows(map.getType()))
            continue;
        const bool resources = map.getType() == QZBucketTypeResources;
        for (auto& [number, bucket] : map.getBuckets()) {
            for (const QZBucket::ObjectToFetch& entry : bucket.getObjectsToFetch()) {
                std::shared_ptr<QZPersistableObject> record =
                    resources ? loadResource(*this, entry) : getObjectByHash(entry.type, entry.hash);
                if (!record || !hasSendableExtensionData(*record, entry.trev))
                    continue;
                record->setMarshalTRev(entry.trev);
                bucket.addObject(std::move(record));
            }
            if (resources)
                bucket.sortResources();
            else
                bucket.sortObjects();
        }
    }
    return QZDBError::NoError;
}
