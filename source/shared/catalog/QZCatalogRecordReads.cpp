// QZCatalog: reading records back from the catalog database: lookups by row id and by hash, turning result rows
// into record objects, in-place refreshes, small lookups of a record's kind and revision, the last update times
// of kinds and fields, and the sorted value sets of caller-built queries.
#include "QZCatalog.h"

#include "QZCatalogGeneralSearcher.h"
#include "QZCatalogRecordKinds.h"
#include "QZDBResult.h"
#include "QZFolder.h"
#include "QZFolderDeviceLink.h"
#include "QZImportSession.h"
#include "QZInstrumentationLog.h"
#include "QZMedia.h"
#include "QZNetworkNode.h"
#include "QZPersistableObjectTypes.h"
#include "QZResource.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZTransactedCaches.h"

#include <algorithm>

namespace {

const QZPersistableObjectTypeEntry* linkKind() {
    return &PersistableObjectTypes[64];
}

using QZCatalogRecordKinds::livesInResourceOnly;
using QZCatalogRecordKinds::sharesTable;

std::string tableOf(const QZPersistableObjectTypeEntry* kind) {
    return kind->tableName;
}

// Row ids above the 32-bit signed range are bound as 64-bit values.
std::string bindRowId(QZSQLQueryBuilder& builder, uint32_t id) {
    return id > 0x7FFFFFFE ? builder.bind(static_cast<long long>(id)) : builder.bind(static_cast<int>(id));
}

} // namespace

std::string QZCatalog::identityCondition(QZSQLQueryBuilder& builder, const QZPersistableObject& object) {
    if (object.isResource())
        return "UniqueHash=" + builder.bind(object.getHashIdentifier());
    switch (object.getType()->kindCode) {
    case 4: // NetworkNode
    case 7: // DeviceData
        return "DeviceId=" + builder.bind(QZDeviceId(object.getId()));
    case 5:
        return "AccountId=" + bindRowId(builder, object.getId());
    case 9:
        return "SystemId=" + bindRowId(builder, object.getId());
    case 33:
        return "MessageId=" + bindRowId(builder, object.getId());
    case 34:
        return "UserId=" + builder.bind(object.getHashIdentifier());
    default:
        return "Id=" + bindRowId(builder, object.getId());
    }
}

// ---- Making objects from rows ----

std::shared_ptr<QZPersistableObject> QZCatalog::createObjectFromType(const QZPersistableObjectTypeEntry* kind) {
    if (!kind || kind->isAbstract)
        return nullptr;
    return kind->factory(this);
}

// The cached field list of the object's kind with the column positions of rows like `row` (whole kind rows),
// resolved on the first such row. Valid while the caller holds the field-list mutex.
const std::vector<FieldMapping>& QZCatalog::resolvedFieldList(const QZPersistableObject& object, QZDBResult& row) {
    const QZPersistableObjectTypeEntry* key = object.getType()->isLink ? linkKind() : object.getType();
    auto it = fieldListCache.find(key);
    if (it != fieldListCache.end())
        return it->second;
    FieldMappingsBySqlColumn mappings = object.getFieldMappingsBySqlColumnName();
    std::vector<FieldMapping>& list = fieldListCache.try_emplace(key, mappings.begin(), mappings.end()).first->second;
    if (!list.empty() && list.front().getResultColumn() == -1) {
        for (FieldMapping& mapping : list)
            mapping.setResultColumn(
                (mapping.getFlags() & FieldNotStored) ? -2 : row.getColumnId(mapping.getStorageColumnName()));
    }
    return list;
}

std::vector<FieldMapping> QZCatalog::getFieldListForObject(const QZPersistableObject& object, QZDBResult* row) {
    std::lock_guard lock(fieldListMutex);
    if (row && row->getSelectsWholeRows())
        return resolvedFieldList(object, *row);
    if (!getDBConnection())
        return {};
    FieldMappingsBySqlColumn mappings = object.getFieldMappingsBySqlColumnName();
    return std::vector<FieldMapping>(mappings.begin(), mappings.end());
}

QZDBError QZCatalog::populateObject(QZPersistableObject& object, QZDBResult& row) {
    std::lock_guard lock(fieldListMutex);
    if (row.getSelectsWholeRows()) {
        for (const FieldMapping& mapping : resolvedFieldList(object, row)) {
            if (mapping.getResultColumn() < 0)
                mapping.putResultIntoField(object, row, this);
            else
                mapping.putResultIntoFieldFromColumnId(object, row, this);
        }
    } else {
        for (const FieldMapping& mapping : object.getFieldMappingsBySqlColumnName())
            mapping.putResultIntoField(object, row, this);
    }
    object.postDeSerialize(SerializationFlags(1));
    if (!object.isResource())
        object.setMarshalTRev(row.fetchTRev("TRev"));
    return QZDBError::NoError;
}

std::shared_ptr<QZPersistableObject>
QZCatalog::createObjectFromTypeAndPopulate(const QZPersistableObjectTypeEntry* kind, QZDBResult& row) {
    if (row.end())
        return nullptr;
    std::shared_ptr<QZPersistableObject> object = createObjectFromType(kind);
    if (object)
        populateObject(*object, row);
    return object;
}

// ---- Reads by id and by hash ----

QZDBError QZCatalog::getDBResultFromID(QZDBPooledConnection& connection, QZSQLSELECTQueryBuilder& builder,
                                       const QZPersistableObjectTypeEntry* kind, uint32_t id,
                                       std::shared_ptr<QZDBResult>& row) {
    builder.resetColTable("*", tableOf(kind));
    builder.addWhereAND("Id=" + bindRowId(builder, id));
    return connection.queryRow(builder, row, true);
}

// The resource of the row: the row's KindCode names the kind of a shared table; the kinds that live in Resource
// take the row's extension data.
std::shared_ptr<QZResource> QZCatalog::readResourceRow(const QZPersistableObjectTypeEntry* kind, QZDBResult& row) {
    if (sharesTable(kind))
        kind = QZPersistableObject::getTypeFromKindCode(static_cast<QZKindCode>(row.fetchInt("KindCode")));
    std::shared_ptr<QZResource> resource = std::dynamic_pointer_cast<QZResource>(createObjectFromType(kind));
    if (!resource)
        return nullptr;
    populateObject(*resource, row);
    if (livesInResourceOnly(kind)) {
        QZBJsonView extension = row.fetchBJson("ExtensionData");
        if (!extension.bytes().empty()) {
            QZExtensionData data(extension);
            resource->setMarshalExtensionData(std::move(data));
        }
    }
    return resource;
}

std::shared_ptr<QZResource> QZCatalog::getResourceByID(const QZPersistableObjectTypeEntry* kind, uint32_t id) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection || !kind)
        return nullptr;
    QZSQLSELECTQueryBuilder builder("*", tableOf(kind), false, false);
    std::shared_ptr<QZDBResult> row;
    if (getDBResultFromID(*connection, builder, kind, id, row) != QZDBError::NoError)
        return nullptr;
    return readResourceRow(kind, *row);
}

std::shared_ptr<QZResource> QZCatalog::getResourceByHash(const QZPersistableObjectTypeEntry* kind, const QZHash& hash) {
    if (kind == QZFolder::Type)
        return getResourceByHash<QZFolder>(hash);
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection || !kind)
        return nullptr;
    QZSQLSELECTQueryBuilder builder("*", tableOf(kind), false, false);
    builder.addWhereAND("UniqueHash = " + builder.bind(hash));
    std::shared_ptr<QZDBResult> row;
    if (connection->queryRow(builder, row, true) != QZDBError::NoError)
        return nullptr;
    return readResourceRow(kind, *row);
}

template <class T> std::shared_ptr<T> QZCatalog::getResourceByID(uint32_t id) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return nullptr;
    QZSQLSELECTQueryBuilder builder("*", tableOf(T::Type), false, false);
    builder.addWhereAND("Id=" + bindRowId(builder, id));
    std::shared_ptr<QZDBResult> row;
    if (connection->queryRow(builder, row, true) != QZDBError::NoError)
        return nullptr;
    return createResourceAndPopulate<T>(*row);
}

template <class T> std::shared_ptr<T> QZCatalog::getResourceByHash(const QZHash& hash) {
    using Class = std::remove_const_t<T>;
    if constexpr (std::is_same_v<Class, QZFolder>) {
        // Folders are answered from the folder cache: a copy to change, or the shared cached record.
        std::shared_ptr<const QZFolder> cached = transactedCaches_->getFoldersCache().findItem(hash);
        if constexpr (std::is_const_v<T>)
            return cached;
        else
            return cached ? cached->cloneFolder(false) : nullptr;
    } else {
        tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
        if (!connection)
            return nullptr;
        QZSQLSELECTQueryBuilder builder("*", tableOf(Class::Type), false, false);
        builder.addWhereAND("UniqueHash = " + builder.bind(hash));
        std::shared_ptr<QZDBResult> row;
        if (connection->queryRow(builder, row, true) != QZDBError::NoError)
            return nullptr;
        return createResourceAndPopulate<Class>(*row);
    }
}

template std::shared_ptr<QZMedia> QZCatalog::getResourceByID<QZMedia>(uint32_t);
template std::shared_ptr<QZMedia> QZCatalog::getResourceByHash<QZMedia>(const QZHash&);
template std::shared_ptr<QZFolder> QZCatalog::getResourceByHash<QZFolder>(const QZHash&);
template std::shared_ptr<const QZFolder> QZCatalog::getResourceByHash<const QZFolder>(const QZHash&);

// The object read by its own key condition; empty when no row matches.
std::shared_ptr<QZPersistableObject> QZCatalog::readObjectByKey(const std::shared_ptr<QZPersistableObject>& object) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection || !object)
        return nullptr;
    QZSQLSELECTQueryBuilder builder("*", tableOf(object->getType()), false, false);
    builder.addWhereAND(identityCondition(builder, *object));
    std::shared_ptr<QZDBResult> row;
    if (connection->queryRow(builder, row, true) != QZDBError::NoError)
        return nullptr;
    populateObject(*object, *row);
    return object;
}

std::shared_ptr<QZPersistableObject> QZCatalog::getObjectByID(const QZPersistableObjectTypeEntry* kind, uint32_t id) {
    std::shared_ptr<QZPersistableObject> object = createObjectFromType(kind);
    if (!object)
        return nullptr;
    object->setId(id);
    return readObjectByKey(object);
}

std::shared_ptr<QZPersistableObject> QZCatalog::getObjectByHash(const QZPersistableObjectTypeEntry* kind,
                                                                const QZHash& hash) {
    std::shared_ptr<QZPersistableObject> object = createObjectFromType(kind);
    if (!object)
        return nullptr;
    object->setHashIdentifier(hash);
    return readObjectByKey(object);
}

// ---- Refreshes and small lookups ----

QZDBError QZCatalog::refreshResource(QZResource& resource, bool byHash) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return connection.error();
    const QZPersistableObjectTypeEntry* kind = resource.getType();
    QZSQLSELECTQueryBuilder builder("*", tableOf(kind), false, false);
    if (byHash) {
        QZHashAndKind current = getSupercededHash({resource.getUniqueHash(), kind->kindCode}, nullptr, nullptr);
        builder.addWhereAND("UniqueHash=" + builder.bind(current.hash));
    } else {
        builder.addWhereAND("Id=" + bindRowId(builder, resource.getId()));
    }
    std::shared_ptr<QZDBResult> row;
    QZDBError result = connection->queryRow(builder, row, true);
    if (result == QZDBError::NoError)
        populateObject(resource, *row);
    return result;
}

const QZPersistableObjectTypeEntry* QZCatalog::getResourceTypeByHashSlowly(const QZHash& hash) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return QZResource::Type;
    QZSQLSELECTQueryBuilder builder("TRevVer", "Resource", false, false);
    builder.addWhereAND("UniqueHash=" + builder.bind(hash));
    std::shared_ptr<QZDBResult> row;
    if (connection->queryRow(builder, row, true) != QZDBError::NoError)
        return QZResource::Type;
    return QZPersistableObject::getTypeFromKindCode(row->fetchTRevKV(0).data()[QZTRevKindAndVersion::kSize - 1]);
}

QZTRev QZCatalog::getTRevForResource(const QZResource& resource) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return QZTRev();
    QZSQLSELECTQueryBuilder builder("TRevVer", "Resource", false, false);
    builder.addWhereAND("Id=" + bindRowId(builder, resource.getId()));
    std::shared_ptr<QZDBResult> row;
    if (connection->queryRow(builder, row, true) != QZDBError::NoError)
        return QZTRev();
    return QZTRev(resource.getUniqueHash(), row->fetchTRevKV(0));
}

// ---- Last update times ----

std::chrono::steady_clock::time_point QZCatalog::getLastUpdateTimeForTable(const QZPersistableObjectTypeEntry* kind) {
    std::lock_guard lock(recordStoreMutex);
    if (!kind || kind->kindCode >= PersistableObjectTypesSize)
        return std::chrono::steady_clock::now();
    auto it = fieldUpdateTimes.find(kind);
    if (it == fieldUpdateTimes.end() || it->second.empty())
        return {};
    return *std::max_element(it->second.begin(), it->second.end());
}

std::chrono::steady_clock::time_point QZCatalog::getLastUpdateTimeForField(const QZPersistableObjectTypeEntry* kind,
                                                                           int32_t fieldIndex) {
    std::lock_guard lock(recordStoreMutex);
    if (!kind || fieldIndex < 0)
        return std::chrono::steady_clock::now();
    auto it = fieldUpdateTimes.find(kind);
    if (it == fieldUpdateTimes.end() || static_cast<size_t>(fieldIndex) >= it->second.size())
        return std::chrono::steady_clock::now();
    return it->second[static_cast<size_t>(fieldIndex)];
}

// ---- Value sets of caller-built queries ----

template <class T>
vector_set<T> QZCatalog::searchResourcesVectorSet(QZSQLSELECTQueryBuilder& builder, const std::string&,
                                                  const std::string& orderBy, pplx::cancellation_token token) {
    vector_set<T> set;
    if (token.is_canceled())
        return set;
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return set;
    if (!orderBy.empty())
        builder.addOrdering(orderBy, true);
    std::shared_ptr<QZDBResult> result;
    if (connection->query(builder, result, true, token) != QZDBError::NoError)
        return set;
    std::vector<T> values;
    while (!token.is_canceled() && result->fetchNextRow() == QZDBError::NoError)
        values.push_back(result->fetchT<T>(0));
    // SQL ordering may differ from T's; sort and drop repeated values so the set holds each value once.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    set.reserve(values.size());
    for (T& value : values)
        set.emplace_from_sorted_unchecked(std::move(value));
    return set;
}

template vector_set<QZDateTime> QZCatalog::searchResourcesVectorSet<QZDateTime>(QZSQLSELECTQueryBuilder&,
                                                                                const std::string&, const std::string&,
                                                                                pplx::cancellation_token);
template vector_set<long long> QZCatalog::searchResourcesVectorSet<long long>(QZSQLSELECTQueryBuilder&,
                                                                              const std::string&, const std::string&,
                                                                              pplx::cancellation_token);
template vector_set<QZHash> QZCatalog::searchResourcesVectorSet<QZHash>(QZSQLSELECTQueryBuilder&, const std::string&,
                                                                        const std::string&, pplx::cancellation_token);

// ---- Searches of every record of a kind ----

namespace {

// Adds the searcher's own clauses to `builder` (made over the searcher's table).
void addSearcherClauses(QZCatalog& catalog, QZCatalogSearcher& searcher, QZSQLSELECTQueryBuilder& builder) {
    searcher.buildQuery(builder, &catalog);
    // integration: if (searcher.optimizeIndexes) catalog.optimizeIndexes(searcher);
}

} // namespace

template <class T, class R>
std::vector<std::shared_ptr<R>> QZCatalog::searchResourcesPopulateAll(QZCatalogGeneralSearcher<T>& searcher,
                                                                      pplx::cancellation_token token) {
    std::vector<std::shared_ptr<R>> records;
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection || token.is_canceled())
        return records;
    QZSQLSELECTQueryBuilder builder("OBJ.*", searcher.getTypeName(), false, false);
    addSearcherClauses(*this, searcher, builder);
    searcher.lastQuery = builder.getDebugQuery();
    std::shared_ptr<QZDBResult> result;
    if (connection->query(builder, result, true, token) != QZDBError::NoError)
        return records;
    while (!token.is_canceled() && result->fetchNextRow() == QZDBError::NoError)
        if (std::shared_ptr<R> record = createResourceAndPopulate<R>(*result))
            records.push_back(std::move(record));
    return records;
}

template <class T>
unsigned QZCatalog::searchResourcesCountOnly(QZCatalogGeneralSearcher<T>& searcher, const std::string& countColumn) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return 0;
    QZSQLSELECTQueryBuilder builder(searcher.distinct ? "DISTINCT OBJ.Id AS Id" : "OBJ.Id AS Id",
                                    searcher.getTypeName(), false, false);
    addSearcherClauses(*this, searcher, builder);
    builder.setCountOnly(true, countColumn);
    searcher.lastQuery = builder.getDebugQuery();
    std::shared_ptr<QZDBResult> row;
    if (connection->queryRow(builder, row, true) != QZDBError::NoError) {
        QZInstrumentation::Log::Error("Query failed " + searcher.lastQuery);
        return 0;
    }
    return row->fetchUInt(0);
}

template <class T> bool QZCatalog::searchResourcesHasAny(QZCatalogGeneralSearcher<T>& searcher) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return false;
    QZSQLSELECTQueryBuilder builder("1", searcher.getTypeName(), false, false);
    addSearcherClauses(*this, searcher, builder);
    builder.setRowLimit(1);
    builder.clearOrdering();
    searcher.lastQuery = builder.getDebugQuery();
    std::shared_ptr<QZDBResult> row;
    return connection->queryRow(builder, row, true) == QZDBError::NoError;
}

#define QZ_GENERAL_SEARCH_RUNNERS(T)                                                                                   \
    template std::vector<std::shared_ptr<T>> QZCatalog::searchResourcesPopulateAll<T, T>(QZCatalogGeneralSearcher<T>&, \
                                                                                         pplx::cancellation_token);    \
    template unsigned QZCatalog::searchResourcesCountOnly<T>(QZCatalogGeneralSearcher<T>&, const std::string&);        \
    template bool QZCatalog::searchResourcesHasAny<T>(QZCatalogGeneralSearcher<T>&);
QZ_GENERAL_SEARCH_RUNNERS(QZMedia)
QZ_GENERAL_SEARCH_RUNNERS(QZFolder)
QZ_GENERAL_SEARCH_RUNNERS(QZFolderDeviceLink)
QZ_GENERAL_SEARCH_RUNNERS(QZImportSession)
#undef QZ_GENERAL_SEARCH_RUNNERS

// ---- Devices, links and folders from the transacted caches ----

std::shared_ptr<const QZNetworkNode> QZCatalog::getDevice(QZDeviceId device) {
    return transactedCaches_->getDeviceCache().findItem(device);
}

std::shared_ptr<const QZFolderDeviceLink> QZCatalog::getFDL(const QZHash& folder, QZDeviceId device) {
    if (device == QZDeviceId::Empty)
        return nullptr;
    QZTransactedCaches::FDLCache::Collection links = transactedCaches_->getFDLCache().getCollection();
    const QZTransactedCaches::FolderLinks& byDevice = links.findItemRef(folder);
    auto found = byDevice.find(device);
    return found == byDevice.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<const QZFolder>> QZCatalog::getRootFolders() {
    return getChildFolders(QZHash());
}
