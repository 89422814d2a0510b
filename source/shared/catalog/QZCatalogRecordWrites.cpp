// QZCatalog: writing records: the resource and object upserts (merging replicated records with the stored ones,
// stamping new revisions of this device, writing the Resource and kind rows, running the record's hooks), the
// per-kind upsert counters, the supersession map, the deletions in progress and the work deferred to the end of
// the transaction.
#include "QZCatalog.h"

#include "QZCatalogRecordKinds.h"
#include "QZDBResult.h"
#include "QZDBTransaction.h"
#include "QZDBTransactionError.h"
#include "QZDBTransactionScope.h"
#include "QZDeletedResource.h"
#include "QZEtmMask.h"
#include "QZForgottenResource.h"
#include "QZHashBucketDistribution.h"
#include "QZInstrumentationApp.h"
#include "QZInstrumentationCatalog.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentationMerkle.h"
#include "QZNetworkNode.h"
#include "QZPersistableObjectTypes.h"
#include "QZResource.h"
#include "QZSQLDELETEQueryBuilder.h"
#include "QZSQLINSERTQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZSQLUPDATEQueryBuilder.h"
#include "QZTransactedCaches.h"

#include <algorithm>
#include <set>

using Counter = QZCatalogUpsertCounterType;
using QZCatalogRecordKinds::hasSecretFields;
using QZCatalogRecordKinds::isTombstone;
using QZCatalogRecordKinds::livesInResourceOnly;
using QZCatalogRecordKinds::sharesTable;

namespace {

constexpr QZKindCode kSupercessionLinkKind = 65;

bool isKindRowColumn(const FieldMapping& mapping) {
    return !mapping.isPlaceholder() && !(mapping.getFlags() & (FieldNotStored | FieldNoKindTableWrite));
}

// Fields without a column never make a write necessary.
bool ignoredByChangeScan(const FieldMapping& mapping) {
    return mapping.isPlaceholder() || (mapping.getFlags() & FieldNotStored);
}

// The record in binary JSON as the trace may show it: secret fields masked.
QZRecordBJsonWriter traceForm(QZPersistableObject& record) {
    QZRecordBJsonWriter writer;
    record.serializeToJSON(writer, SerializationFlags(SerializeFull | SerializeForDisplay));
    return writer;
}

// A replicated record over its stored counterpart: local-only fields keep the stored values, the other fields are
// marked modified exactly where they differ.
void mergeReplicatedFields(const FieldMappingsBySqlColumn& mappings, QZPersistableObject& record,
                           const QZPersistableObject& stored) {
    std::bitset<128> modified = record.getModifiedFields();
    for (const FieldMapping& mapping : mappings) {
        if (mapping.isPlaceholder())
            continue;
        const int32_t index = mapping.getFieldIndex();
        if (mapping.isLocalOnly()) {
            mapping.copyFromResourceToResource(record, stored);
            if (index >= 0)
                modified.reset(static_cast<size_t>(index));
        } else if (index >= 0) {
            modified.set(static_cast<size_t>(index), !mapping.isEqualFieldValue(record, stored));
        }
    }
    record.setModifiedFields(modified);
}

// One SqlBinding event per bound value, numbered from 1.
void traceBindings(const QZSQLQueryBuilder& builder) {
    if (!QZInstrumentation::App::IsTraceEnabledTick())
        return;
    int position = 0;
    for (const QZSQLVariant& value : builder.bindings)
        QZInstrumentation::Catalog::SqlBinding(++position, value.toString());
}

} // namespace

// The state of one upsert, from taking the upsert mutex to completing its transaction scope.
struct QZCatalog::UpsertState {
    UpsertState(QZPersistableObject* object, bool replicated, QZDeviceId device, bool deferNeeds, bool flag)
        : object(object), resource(dynamic_cast<QZResource*>(object)), replicated(replicated), device(device),
          deferNeeds(deferNeeds), flag(flag), mappings(object->getFieldMappingsBySqlColumnName()) {}

    QZDBError complete() { return scope->complete(); }
    // The stored kind, or null when no stored row was found.
    const QZPersistableObjectTypeEntry* storedKind() const { return existing.exists ? existing.kind : nullptr; }
    QZUpsertData upsertData(const QZFSPath& path) {
        QZUpsertData data;
        data.previous = existing.getTypedAsResource();
        data.replicated = replicated;
        data.isNew = isNew;
        data.deferNeeds = deferNeeds;
        data.flag = flag;
        data.forgotten = object->getType()->kindCode == 244;
        data.device = device;
        data.path = path;
        return data;
    }

    QZPersistableObject* object;
    QZResource* resource; // null for objects that are not resources
    bool replicated;
    QZDeviceId device;
    bool deferNeeds;
    bool flag;
    bool* stolenOut = nullptr;
    FieldMappingsBySqlColumn mappings;
    std::optional<QZDBTransactionScope> scope;
    QZExistingObject existing;
    std::string reason;
    bool changed = false;
    bool newOnEntry = false;
    bool isNew = false;
    bool write = false;
    bool hadIdAtWrite = false;
    std::string statChange;
    QZTRev newRevision;
    QZUpsertData data;
};

// ---- Counters, supersession, deletions in progress ----

void QZCatalog::incrementUpsertCounter(const QZPersistableObject* object, QZCatalogUpsertCounterType type) {
    const size_t index = static_cast<size_t>(type);
    if (index >= kCatalogUpsertCounterTypeCount)
        return;
    std::lock_guard lock(recordStoreMutex);
    ++upsertCounters[object ? object->getType() : QZResource::Type].counts[index];
    ++catalogUpsertCounters.counts[index];
}

QZCatalogUpsertCounters QZCatalog::getUpsertCounters(const QZPersistableObjectTypeEntry* kind) {
    std::lock_guard lock(recordStoreMutex);
    if (!kind)
        return catalogUpsertCounters;
    auto it = upsertCounters.find(kind);
    return it == upsertCounters.end() ? QZCatalogUpsertCounters() : it->second;
}

QZHashAndKind QZCatalog::getSupercededHash(const QZHashAndKind& start, bool* cycleDetected,
                                           const std::pair<QZHashAndKind, QZHashAndKind>* link) {
    std::lock_guard lock(recordStoreMutex);
    QZHashAndKind current = start;
    std::set<QZHash> visited;
    while (visited.insert(current.hash).second) {
        if (auto it = supercessions.find(current.hash); it != supercessions.end())
            current = it->second;
        else if (link && link->first.hash == current.hash)
            current = link->second;
        else {
            if (cycleDetected)
                *cycleDetected = false;
            return current;
        }
    }
    if (cycleDetected)
        *cycleDetected = true;
    return current;
}

void QZCatalog::addSupercession(const QZHashAndKind& source, const QZHashAndKind& target) {
    std::lock_guard lock(recordStoreMutex);
    supercessions.try_emplace(source.hash, target);
}

bool QZCatalog::updateResourceForSupercession(QZResource& resource) {
    bool changed = false;
    for (const FieldMapping& mapping : resource.getFieldMappingsBySqlColumnName()) {
        if (mapping.isPlaceholder() || mapping.isLocalOnly() ||
            mapping.getValueType() != FieldValueType::ResourceReference)
            continue;
        const QZHash stored = mapping.getHashFromField(resource);
        if (stored.empty())
            continue;
        const QZHash current = getSupercededHash({stored, resource.getType()->kindCode}, nullptr, nullptr).hash;
        if (current != stored) {
            mapping.putHashIntoField(resource, current);
            changed = true;
        }
    }
    return changed;
}

void QZCatalog::beginDelete(uint32_t id) {
    std::lock_guard lock(recordStoreMutex);
    ++deletesInProgress[id];
}

void QZCatalog::endDelete(uint32_t id) {
    std::lock_guard lock(recordStoreMutex);
    auto it = deletesInProgress.find(id);
    if (it != deletesInProgress.end() && --it->second == 0)
        deletesInProgress.erase(it);
}

bool QZCatalog::isDeleteInProgress(uint32_t id) {
    std::lock_guard lock(recordStoreMutex);
    return deletesInProgress.count(id) != 0;
}

void QZCatalog::setNextResourceId(uint32_t id) {
    std::lock_guard lock(recordStoreMutex);
    nextResourceId = id;
}

// The row id of a new resource: one above the last handed out. Without a start-up value, the first call starts
// from the largest stored Id plus one.
uint32_t QZCatalog::takeNextResourceId(QZDBPooledConnection& connection) {
    std::lock_guard lock(recordStoreMutex);
    if (!nextResourceId) {
        QZSQLSELECTQueryBuilder builder("MAX(Id)", "Resource", false, false);
        std::shared_ptr<QZDBResult> row;
        nextResourceId = connection.queryRow(builder, row, true) == QZDBError::NoError ? row->fetchUInt(0) + 1 : 1;
    }
    return ++*nextResourceId;
}

// ---- The stored row ----

QZResource* QZCatalog::QZExistingObject::getTypedAsResource() {
    if (!castDone && typedDone) {
        castDone = true;
        asResource = std::dynamic_pointer_cast<QZResource>(object);
    }
    return asResource.get();
}

QZDBError QZCatalog::fetchExistingUntyped(QZPersistableObject& object, QZExistingObject& existing) {
    if (existing.untypedDone)
        return existing.result;
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return connection.error();
    existing.untypedDone = true;
    if (!object.isResource())
        return existing.result;
    QZSQLSELECTQueryBuilder builder("Id, UniqueHash, TRevVer", "Resource", false, false);
    builder.addWhereAND(identityCondition(builder, object));
    std::shared_ptr<QZDBResult> row;
    QZDBError result = connection->queryRow(builder, row, true);
    if (result == QZDBError::NoMoreRows) {
        existing.result = QZDBError::NoError;
        return existing.result;
    }
    existing.result = result;
    if (result != QZDBError::NoError) {
        QZInstrumentation::Catalog::ErrorFetchingUntypedOld(object.getHashIdentifier(), static_cast<int>(result));
        incrementUpsertCounter(&object, Counter::Failed);
        return result;
    }
    existing.revision = QZTRev(row->fetchHash(1), row->fetchTRevKV(2));
    existing.id = row->fetchUInt(0);
    existing.kind = QZPersistableObject::getTypeFromKindCode(existing.revision.getKindCode());
    existing.exists = true;
    return existing.result;
}

// While the catalog runs under the BootStrap id, this device's node arriving with its real device id stands for the
// node cached under BootStrap with the same long id: that one is the stored object, and its row is the one updated.
bool QZCatalog::takeCachedLocalNode(QZPersistableObject& object, QZExistingObject& existing) {
    const auto* node = dynamic_cast<const QZNetworkNode*>(&object);
    if (!node || getLocalDeviceId() != QZDeviceId::BootStrap || node->getDeviceId() == QZDeviceId::BootStrap)
        return false;
    std::shared_ptr<const QZNetworkNode> cached = transactedCaches_->getDeviceCache().findItem(getLocalDeviceId());
    if (!cached || cached->getLongId() != node->getLongId())
        return false;
    existing.object = cached->cloneNode();
    existing.revision = cached->getMarshalTRev();
    existing.exists = true;
    existing.fromDeviceCache = true;
    existing.cachedDeviceId = cached->getDeviceId();
    existing.result = QZDBError::NoError;
    return true;
}

QZDBError QZCatalog::fetchExistingTyped(QZPersistableObject& object, QZExistingObject& existing) {
    if (existing.typedDone)
        return existing.result;
    const QZPersistableObjectTypeEntry* kind = existing.exists ? existing.kind : object.getType();
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return connection.error();
    existing.typedDone = true;
    if (object.isResource() && livesInResourceOnly(kind)) {
        if (!existing.exists)
            return existing.result;
        std::shared_ptr<QZResource> stored = std::dynamic_pointer_cast<QZResource>(createObjectFromType(kind));
        if (stored) {
            stored->setId(existing.id);
            stored->setUniqueHash(existing.revision.getHashId());
            stored->setMarshalTRev(existing.revision);
            existing.object = stored;
        }
        return existing.result;
    }
    if (object.isResource() && !existing.exists)
        return existing.result;
    if (takeCachedLocalNode(object, existing))
        return existing.result;
    QZSQLSELECTQueryBuilder builder("*", kind->tableName, false, false);
    if (object.isResource())
        builder.addWhereAND("Id=" + builder.bind(existing.id));
    else
        builder.addWhereAND(identityCondition(builder, object));
    std::shared_ptr<QZDBResult> row;
    QZDBError result = connection->queryRow(builder, row, true);
    if (result == QZDBError::NoMoreRows) {
        if (object.isResource()) {
            QZInstrumentation::Catalog::ErrorFetchingTypedOld(static_cast<int>(result));
            incrementUpsertCounter(&object, Counter::Failed);
        }
        existing.result = QZDBError::NoError;
        return existing.result;
    }
    existing.result = result;
    if (result != QZDBError::NoError) {
        QZInstrumentation::Catalog::ErrorFetchingTypedOld(static_cast<int>(result));
        incrementUpsertCounter(&object, Counter::Failed);
        return result;
    }
    if (object.isResource() && sharesTable(kind))
        kind = QZPersistableObject::getTypeFromKindCode(static_cast<QZKindCode>(row->fetchInt("KindCode")));
    existing.object = createObjectFromTypeAndPopulate(kind, *row);
    if (existing.object) {
        if (!existing.object->getMarshalTRev().empty())
            existing.revision = existing.object->getMarshalTRev();
        if (!object.isResource())
            existing.exists = true;
        if (QZInstrumentation::App::IsTraceEnabledStopWatchInfo())
            QZInstrumentation::Catalog::PulledOldResource(getInternedCatalogName(), 1, traceForm(*existing.object));
    }
    return existing.result;
}

// ---- Resource upsert ----

QZDBError QZCatalog::upsertResource(const SourceLocation& location, QZResource* resource, bool replicated,
                                    bool* stolenOut, bool deferNeeds, QZDeviceId device, bool flag) {
    incrementUpsertCounter(resource, Counter::Began);
    const bool newOnEntry = resource->getId() == 0;
    if (!replicated && resource->getUniqueHash().empty())
        resource->calculateHash();
    resource->assignIdentifier(replicated);
    if (stolenOut)
        *stolenOut = false;

    const QZPersistableObjectTypeEntry* kind = resource->getType();
    if (QZInstrumentation::Catalog::IsTraceEnabledUpsertResource())
        QZInstrumentation::Catalog::UpsertResourceBegin(
            getInternedCatalogName(), InternedStringParam(kind->className), replicated ? 1 : 0,
            resource->getUniqueHash(), static_cast<int>(resource->getId()), resource->toString(), location);
    QZInstrumentation::Catalog::UpsertResourceScope traceScope(QZInstrumentation_base::GetEtmThreadId());
    if (replicated)
        QZInstrumentation::Catalog::ReplicatedUpsert(resource->getMarshalTRev(), device);
    QZInstrumentation_base::FlushEtm();
    struct Ended {
        const QZResource* resource;
        ~Ended() { QZInstrumentation::Catalog::UpsertResourceEnded(resource->getUniqueHash()); }
    } ended{resource};
    // Secrets of the record never reach the trace: its bindings and statements are traced masked.
    std::optional<QZEtmMask::SensitiveStatement> sensitive;
    if (hasSecretFields(kind))
        sensitive.emplace();
    if (QZInstrumentation::App::IsTraceEnabledStopWatchInfo())
        QZInstrumentation::Catalog::UpsertingRecord(getCatalogTraceName(), InternedStringParam(kind->className),
                                                    traceForm(*resource));

    std::lock_guard upsertLock(getUpsertMutex());
    UpsertState state(resource, replicated, device, deferNeeds, flag);
    state.stolenOut = stolenOut;
    state.newOnEntry = state.isNew = newOnEntry;
    QZDBError result = upsertResourceLocked(state);
    state.scope.reset();
    return result;
}

QZDBError QZCatalog::upsertResourceLocked(UpsertState& state) {
    QZResource& record = *state.resource;
    const QZPersistableObjectTypeEntry* kind = record.getType();
    if (tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection(); !connection)
        return connection.error();
    try {
        state.scope.emplace(this, false);
    } catch (const QZDBTransactionError& error) {
        return error.error;
    }
    if (state.scope->getBeginError() != QZDBError::NoError)
        return state.scope->getBeginError();
    {
        std::lock_guard lock(recordStoreMutex);
        ++outstandingUpsertCallbacks;
    }
    state.scope->getTransaction()->addTransactionCallback(
        [this](TransactionCompletionStatus status) { onUpsertTransactionComplete(status); });

    record.preSerialize(SerializationFlags(1 + 256 * (state.replicated ? 1 : 0)));
    state.reason = record.getStealReason();
    state.changed = record.getForceSteal();
    QZDBError result = QZDBError::NoError;

    if (state.replicated) {
        bool accept = true;
        if ((result = fetchExistingUntyped(record, state.existing)) != QZDBError::NoError)
            return result;
        if (state.existing.exists) {
            const int order = state.existing.revision.quickRevisionCompare(record.getMarshalTRev());
            if (order == 0) {
                QZInstrumentation::Catalog::DropResourceIdenticalTRev(state.existing.revision);
                incrementUpsertCounter(&record, Counter::IdenticalRevision);
                return state.complete();
            }
            QZResource::MergeResult mergeResult = order < 0 ? 1 : 0;
            if (record.wantMergeConflictCallback(true) && state.existing.kind == kind) {
                if ((result = fetchExistingTyped(record, state.existing)) != QZDBError::NoError)
                    return result;
                if (state.existing.object) {
                    bool changed = state.changed;
                    result = record.mergeConflict(true, state.existing.object.get(), mergeResult, changed);
                    if (result != QZDBError::NoError) {
                        QZInstrumentation::Catalog::ErrorWithMergeConflict(record.getUniqueHash(),
                                                                           static_cast<int>(result));
                        incrementUpsertCounter(&record, Counter::Failed);
                        return result;
                    }
                    state.changed = changed;
                    if (changed)
                        state.reason += " MERGECONFLICT";
                }
            }
            accept = mergeResult == 1;
            if (accept)
                record.setId(state.existing.id);
            state.isNew = !record.isDeleted() && isTombstone(state.existing.kind);
        } else {
            record.setId(0);
        }
        if (accept) {
            bool duplicate = false;
            if ((result = record.dupeCheck(true, &duplicate)) != QZDBError::NoError)
                return result;
            accept = !duplicate;
        }
        if (accept && state.existing.exists) {
            if ((result = fetchExistingTyped(record, state.existing)) != QZDBError::NoError)
                return result;
            const QZPersistableObject* stored = state.existing.object.get();
            if (stored && stored->getType() == kind)
                mergeReplicatedFields(state.mappings, record, *stored);
        }
        state.write = accept;
        if (kind->kindCode != kSupercessionLinkKind && updateResourceForSupercession(record)) {
            state.changed = true;
            state.reason += " SUPERCESSION";
        }
    } else {
        bool localOnlyChanged = false;
        for (const FieldMapping& mapping : state.mappings) {
            if (ignoredByChangeScan(mapping) || !record.isFieldModified(mapping.getFieldIndex()))
                continue;
            if (mapping.isLocalOnly())
                localOnlyChanged = true;
            else
                state.statChange += std::to_string(mapping.getSid()) + ", ";
        }
        if (state.newOnEntry || !state.statChange.empty() || record.isDeleted() ||
            record.upsertShouldPopulatePreviousResource()) {
            if ((result = fetchExistingUntyped(record, state.existing)) != QZDBError::NoError)
                return result;
            if (state.existing.exists) {
                record.setId(state.existing.id);
                state.isNew = !record.isDeleted() && isTombstone(state.existing.kind);
                state.write = localOnlyChanged || !state.statChange.empty() || record.getForceSteal();
            } else {
                state.statChange = " NEW-INSERT";
                state.write = true;
            }
        } else {
            state.write = localOnlyChanged || record.getForceSteal();
        }
        if (!state.write)
            state.write = record.upsertWithoutLocalChanges();
        if (state.write) {
            if (record.getId() != 0 && state.existing.exists) {
                if (isTombstone(state.existing.kind) && !state.newOnEntry && !record.isDeleted()) {
                    QZInstrumentation::Catalog::DropResourceOldDeleted();
                    incrementUpsertCounter(&record, Counter::NothingWritten);
                    return state.complete();
                }
                if (state.existing.kind == kind) {
                    if ((result = fetchExistingTyped(record, state.existing)) != QZDBError::NoError)
                        return result;
                    if (const QZPersistableObject* stored = state.existing.object.get()) {
                        const std::bitset<128> modified = record.getModifiedFields();
                        record.initialize();
                        for (const FieldMapping& mapping : state.mappings)
                            if (!mapping.isPlaceholder() && mapping.getFieldIndex() != -1 &&
                                !modified.test(static_cast<size_t>(mapping.getFieldIndex())))
                                mapping.copyFromResourceToResource(record, *stored);
                        record.setModifiedFields(modified);
                    }
                }
            }
            bool duplicate = false;
            if ((result = record.dupeCheck(false, &duplicate)) != QZDBError::NoError)
                return result;
            if (duplicate) {
                if (record.getId() == 0) {
                    QZUpsertData data = state.upsertData(QZFSPath());
                    data.isNew = true;
                    record.wasJustDeleted(data);
                }
                state.write = false;
            }
        }
        if (state.write && !state.statChange.empty()) {
            state.changed = true;
            state.reason += " STAT-CHANGE:" + state.statChange;
        }
    }
    return writeResourceRows(state);
}

// Steps shared by local and replicated writes: the deletion processing, the rows, the hooks and the caches.
QZDBError QZCatalog::writeResourceRows(UpsertState& state) {
    QZResource& record = *state.resource;
    const QZPersistableObjectTypeEntry* kind = record.getType();
    QZDBError result = QZDBError::NoError;
    const bool replacesLive = record.isDeleted() && state.existing.exists && !isTombstone(state.existing.kind);

    // Only a tombstone that is written clears what refers to the stored record: one that is dropped (an older
    // revision from another device) leaves the live record and its references as they are.
    if (replacesLive && state.write) {
        if ((result = fetchExistingTyped(record, state.existing)) != QZDBError::NoError)
            return result;
        if (state.existing.object) {
            if (QZResource* stored = state.existing.getTypedAsResource()) {
                stored->preDelete(state.upsertData(QZFSPath()));
                beginDelete(state.existing.id);
                // integration: performDeletionProcessing(stored) clears the references to the stored record
                endDelete(state.existing.id);
            } else {
                result = QZDBError::UnknownError;
            }
            if (result != QZDBError::NoError) {
                QZInstrumentation::Catalog::ErrorPerformingDeletionProcessing(record.getUniqueHash(),
                                                                              static_cast<int>(result));
                incrementUpsertCounter(&record, Counter::Failed);
                return result;
            }
        }
    }
    if (!state.write) {
        QZInstrumentation::Catalog::DropResourceNoUpsert();
        incrementUpsertCounter(&record, Counter::NothingWritten);
        return state.complete();
    }

    state.hadIdAtWrite = record.getId() != 0;
    if (!state.hadIdAtWrite && state.replicated)
        record.setModifiedFields(std::bitset<128>().set());
    state.data = state.upsertData(QZFSPath());
    record.beginPreUpsert(state.replicated);
    result = record.preUpsert(state.data);
    if (result != QZDBError::NoError) {
        record.endPreUpsert();
        return result;
    }
    if (!state.replicated && record.modifiedDuringPreUpsert()) {
        state.changed = true;
        state.reason += " PREUPSERT-MODIFIED";
    }
    record.endPreUpsert();
    if (state.existing.exists && state.existing.revision.getKindCode() != kind->kindCode && !state.replicated) {
        state.changed = true;
        state.reason += " TYPE-CHANGE";
    }
    if ((result = stampRevision(state)) != QZDBError::NoError)
        return result;

    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return connection.error();
    // The Resource row.
    if (state.hadIdAtWrite) {
        if (replacesLive && !livesInResourceOnly(state.existing.kind)) {
            QZSQLDELETEQueryBuilder remove(state.existing.kind->tableName, false);
            remove.addWhereAND(identityCondition(remove, record));
            result = connection->nonQuery(remove, true);
            if (result != QZDBError::NoError && result != QZDBError::NoMoreRows)
                return result;
        }
        QZSQLUPDATEQueryBuilder update("Resource", false);
        bool anyColumn = false;
        if (record.isFieldModified(1)) {
            update.addColumn("Id", update.bind(record.getId()));
            anyColumn = true;
        }
        if (record.isFieldModified(0)) {
            update.addColumn("UniqueHash", update.bind(record.getUniqueHash()));
            anyColumn = true;
        }
        if (state.existing.revision != state.newRevision) {
            update.addColumn("TRevVer", update.bind(state.newRevision.getTRevKindAndVersion()));
            anyColumn = true;
        }
        if (!record.getMarshalExtensionData().bytes().empty()) {
            update.addColumn("ExtensionData", update.bindVariant(QZSQLVariant::bjson(std::vector<uint8_t>(
                                                  record.getMarshalExtensionData().bytes().begin(),
                                                  record.getMarshalExtensionData().bytes().end()))));
            anyColumn = true;
        }
        if (anyColumn) {
            update.addWhereAND(identityCondition(update, record));
            if ((result = connection->nonQuery(update, true)) != QZDBError::NoError)
                return result;
            incrementUpsertCounter(&record, Counter::ResourceRowUpdated);
        }
    } else {
        record.setId(takeNextResourceId(*connection));
        QZSQLINSERTQueryBuilder insert("Resource", false, false);
        insert.addColumn("Id", insert.bind(record.getId()));
        insert.addColumn("UniqueHash", insert.bind(record.getUniqueHash()));
        insert.addColumn("TRevVer", insert.bind(state.newRevision.getTRevKindAndVersion()));
        if (!record.getMarshalExtensionData().bytes().empty())
            insert.addColumn("ExtensionData", insert.bindVariant(QZSQLVariant::bjson(std::vector<uint8_t>(
                                                  record.getMarshalExtensionData().bytes().begin(),
                                                  record.getMarshalExtensionData().bytes().end()))));
        if ((result = connection->nonQuery(insert, true)) != QZDBError::NoError)
            return result;
        // integration: QZCatalog bucket cache resource count grows by one (under the caches mutex)
        getHashBucketDistribution().notifyBucketUse(record.getBucketId());
    }

    // The kind's row.
    if (!record.isDeleted() && !livesInResourceOnly(kind)) {
        bool inserting = !state.hadIdAtWrite || isTombstone(state.storedKind());
        if (!inserting) {
            QZSQLUPDATEQueryBuilder update(kind->tableName, false);
            for (const FieldMapping& mapping : state.mappings)
                if (isKindRowColumn(mapping))
                    mapping.populateSQLUpdate(update, record, this);
            if (update.bindings.empty()) {
                if (QZInstrumentation::App::IsTraceEnabledStopWatchInfo())
                    QZInstrumentation::Catalog::NoInsertUpdate(getCatalogTraceName(), traceForm(record));
                incrementUpsertCounter(&record, Counter::NothingWritten);
            } else {
                update.addWhereAND(identityCondition(update, record));
                traceBindings(update);
                if (QZInstrumentation::App::IsTraceEnabledStopWatchInfo())
                    QZInstrumentation::Catalog::SqlUpdated(getCatalogTraceName(), InternedStringParam(kind->className),
                                                           traceForm(record));
                int changedRows = 0;
                if ((result = connection->nonQuery(update, true, &changedRows)) != QZDBError::NoError)
                    return result;
                incrementUpsertCounter(&record, Counter::KindRowUpdated);
                // A stored kind row that went missing is written anew.
                inserting = changedRows == 0;
            }
        }
        if (inserting) {
            QZSQLINSERTQueryBuilder insert(kind->tableName, false, false);
            if (sharesTable(kind))
                insert.addColumn("KindCode", insert.bind(static_cast<int>(kind->kindCode)));
            for (const FieldMapping& mapping : state.mappings)
                if (isKindRowColumn(mapping))
                    mapping.populateSQLInsert(insert, record, this);
            traceBindings(insert);
            if (QZInstrumentation::App::IsTraceEnabledStopWatchInfo())
                QZInstrumentation::Catalog::SqlInserted(getCatalogTraceName(), InternedStringParam(kind->className),
                                                        traceForm(record));
            result = connection->nonQuery(insert, true);
            if (result == QZDBError::ConstraintError) {
                // integration: repairResourceAndTypedEntryMismatchByIdOrHash(kind code, Id, hash) as a catalog task
                return result;
            }
            if (result != QZDBError::NoError)
                return result;
            incrementUpsertCounter(&record, Counter::KindRowInserted);
        }
    }
    return runUpsertHooksAndCaches(state);
}

QZDBError QZCatalog::stampRevision(UpsertState& state) {
    QZPersistableObject& record = *state.object;
    const QZKindCode kindCode = record.getType()->kindCode;
    const QZDeviceId local = getLocalDeviceId();
    if (state.changed) {
        incrementUpsertCounter(&record, Counter::Stolen);
        if (record.getId() != 0) {
            if (QZDBError result = fetchExistingUntyped(record, state.existing); result != QZDBError::NoError)
                return result;
        }
        QZTRev base;
        const QZTRev& own = record.getMarshalTRev();
        if (state.existing.exists)
            base =
                (own.empty() || own.quickRevisionCompare(state.existing.revision) <= 0) ? state.existing.revision : own;
        else
            base = QZTRev(record.getHashIdentifier(), kindCode, local);
        const uint32_t increment =
            state.resource ? (state.resource->isDeleted() ? 20 : state.resource->getStealIncrement(state.replicated))
                           : 1;
        state.newRevision = base.next(local, kindCode, increment);
        QZInstrumentation::Catalog::StealResource(
            InternedStringParam(record.getType()->className), record.getHashIdentifier(), static_cast<int>(increment),
            InternedStringParam(StringParam(state.reason)), base, state.newRevision);
        record.setMarshalTRev(state.newRevision);
        record.setStolenDuringUpsert(state.data, true);
        if (state.stolenOut)
            *state.stolenOut = true;
    } else if (state.replicated) {
        state.newRevision = record.getMarshalTRev();
    } else if (record.getId() != 0 && state.existing.exists) {
        state.newRevision = state.existing.revision;
    } else {
        state.newRevision = record.getMarshalTRev();
    }
    return QZDBError::NoError;
}

void QZCatalog::appendUpserted(UpsertState& state, const std::shared_ptr<QZPersistableObject>& record) {
    QZUpsertedResource upserted;
    upserted.record = record;
    upserted.previous = state.existing.object;
    upserted.replicated = state.replicated;
    upserted.isNew = state.isNew;
    upserted.modifiedFields = state.object->getModifiedFields();
    upserted.deletedExisting = state.existing.exists && state.resource && state.resource->isDeleted();
    upserted.flag = state.resource ? state.flag : false;
    {
        std::lock_guard lock(recordStoreMutex);
        upsertedResources.push_back(upserted);
    }
    updateIsolatedCache(upserted);
}

QZDBError QZCatalog::runUpsertHooksAndCaches(UpsertState& state) {
    QZResource& record = *state.resource;
    const QZPersistableObjectTypeEntry* kind = record.getType();
    QZDBError result = QZDBError::NoError;

    std::shared_ptr<QZPersistableObject> entry;
    if (record.eventsRequireLatest()) {
        if (std::shared_ptr<QZResource> latest = getResourceByID(kind, record.getId())) {
            if (record.getStolenDuringUpsert()) {
                latest->setMarshalTRev(record.getMarshalTRev());
                latest->setStolenDuringUpsert(state.data, true);
            }
            entry = latest;
        }
    }
    if (!entry)
        entry = record.getShared() ? std::static_pointer_cast<QZPersistableObject>(record.getShared())
                                   : std::shared_ptr<QZPersistableObject>(record.clone());
    appendUpserted(state, entry);

    if ((result = record.postUpsert(state.data)) != QZDBError::NoError)
        return result;
    if (state.changed || state.isNew || state.replicated) {
        if (std::shared_ptr<QZDBTransaction> transaction = state.scope->getTransaction())
            getTransactedMerkleTreeDirtyBits(*transaction).getResourceBits().setDirty(record.getBucketId());
        QZInstrumentation::Merkle::MarkResourceBucketDirty(record.getBucketId());
    }
    if (record.isDeleted() && state.existing.exists && !isTombstone(state.existing.kind)) {
        if ((result = fetchExistingTyped(record, state.existing)) != QZDBError::NoError)
            return result;
        if (QZResource* stored = state.existing.getTypedAsResource()) {
            QZFSPath path;
            if (auto* deleted = dynamic_cast<const QZDeletedResource*>(&record))
                path = deleted->getPath();
            else if (auto* forgotten = dynamic_cast<const QZForgottenResource*>(&record))
                path = forgotten->getPath();
            QZUpsertData data = state.upsertData(path);
            if ((result = stored->wasJustDeleted(data)) != QZDBError::NoError)
                return result;
        }
    }
    const std::bitset<128> saved = record.getModifiedFields();
    record.setModifiedFields({});
    // integration: SharedConfiguration (35) value into the configuration cache; Event ratings cleared (15);
    // media refresh times of the bucket cache (2, 38); BucketDeviceLink (6) media count and bucket cache;
    // ImportSession (23) of this device: last import time; a deleted stored SharedConfiguration leaves the cache
    // integration: QZResourceSupercessionLinks (65) source and target into addSupercession; a deleted stored
    // link's source leaves the supersession map
    if ((result = record.finalized(state.data, saved)) != QZDBError::NoError)
        return result;

    QZInstrumentation::Catalog::ResourceUpserted(getInternedCatalogName(), state.replicated ? 1 : 0,
                                                 record.getUniqueHash(), kind->kindCode, record.getMarshalTRev(),
                                                 record.isDeleted() ? 1 : 0);
    updateCachesOnUpsertTransactionComplete(state.scope->getTransaction());
    QZInstrumentation::Catalog::UpsertComplete(record.getUniqueHash());
    incrementUpsertCounter(&record, Counter::Completed);
    return state.complete();
}

// ---- Object upsert ----

QZDBError QZCatalog::upsertObject(const SourceLocation& location, QZPersistableObject* object, bool replicated,
                                  QZDeviceId device, bool flag) {
    incrementUpsertCounter(object, Counter::Began);
    object->assignIdentifier(replicated);
    const QZPersistableObjectTypeEntry* kind = object->getType();
    if (QZInstrumentation::Catalog::IsTraceEnabledUpsertObject())
        QZInstrumentation::Catalog::UpsertObjectBegin(getInternedCatalogName(), InternedStringParam(kind->className),
                                                      replicated ? 1 : 0, object->getTracingIdentifier(), location);
    QZInstrumentation::Catalog::UpsertObjectScope traceScope(QZInstrumentation_base::GetEtmThreadId());
    if (replicated)
        QZInstrumentation::Catalog::ReplicatedUpsert(object->getMarshalTRev(), device);
    struct Ended {
        const QZPersistableObject* object;
        ~Ended() { QZInstrumentation::Catalog::UpsertObjectEnded(object->getTracingIdentifier()); }
    } ended{object};
    std::optional<QZEtmMask::SensitiveStatement> sensitive;
    if (hasSecretFields(kind))
        sensitive.emplace();

    std::lock_guard upsertLock(getUpsertMutex());
    UpsertState state(object, replicated, device, false, flag);
    QZDBError result = upsertObjectLocked(state);
    state.scope.reset();
    return result;
}

QZDBError QZCatalog::upsertObjectLocked(UpsertState& state) {
    QZPersistableObject& object = *state.object;
    const QZPersistableObjectTypeEntry* kind = object.getType();
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return connection.error();
    try {
        state.scope.emplace(this, false);
    } catch (const QZDBTransactionError& error) {
        return error.error;
    }
    if (state.scope->getBeginError() != QZDBError::NoError)
        return state.scope->getBeginError();
    object.preSerialize(SerializationFlags(1 + 256 * (state.replicated ? 1 : 0)));
    state.reason = object.getStealReason();
    state.changed = object.getForceSteal();

    QZDBError result = fetchExistingTyped(object, state.existing);
    if (result != QZDBError::NoError)
        return result;
    const QZPersistableObject* stored = state.existing.object.get();
    const auto copyUnmodified = [&] {
        const std::bitset<128> modified = object.getModifiedFields();
        for (const FieldMapping& mapping : state.mappings)
            if (!mapping.isPlaceholder() && mapping.getFieldIndex() >= 0 &&
                !modified.test(static_cast<size_t>(mapping.getFieldIndex())))
                mapping.copyFromResourceToResource(object, *stored);
    };
    if (state.replicated) {
        if (stored) {
            const int order = state.existing.revision.quickRevisionCompare(object.getMarshalTRev());
            if (order == 0) {
                QZInstrumentation::Catalog::DropResourceIdenticalTRev(state.existing.revision);
                incrementUpsertCounter(&object, Counter::IdenticalRevision);
                return state.complete();
            }
            if (order > 0 && !state.existing.fromDeviceCache) {
                QZInstrumentation::Catalog::DropResourceNoUpsert();
                incrementUpsertCounter(&object, Counter::NothingWritten);
                return state.complete();
            }
            mergeReplicatedFields(state.mappings, object, *stored);
        }
    } else {
        bool localOnlyChanged = false;
        for (const FieldMapping& mapping : state.mappings) {
            if (ignoredByChangeScan(mapping) || !object.isFieldModified(mapping.getFieldIndex()))
                continue;
            if (mapping.isLocalOnly())
                localOnlyChanged = true;
            else
                state.statChange += std::to_string(mapping.getSid()) + ", ";
        }
        if (localOnlyChanged || !state.statChange.empty()) {
            if (!stored)
                state.statChange = " NEW-INSERT";
            else
                copyUnmodified();
        } else if (object.getForceSteal()) {
            if (stored)
                copyUnmodified();
        } else {
            QZInstrumentation::Catalog::DropResourceNoUpsert();
            incrementUpsertCounter(&object, Counter::NothingWritten);
            return state.complete();
        }
        if (!state.statChange.empty()) {
            state.changed = true;
            state.reason += " STAT-CHANGE:" + state.statChange;
        }
    }

    state.isNew = stored == nullptr;
    if ((result = object.onUpsert(state.replicated, state.isNew, stored, state.device)) != QZDBError::NoError)
        return result;
    state.data = QZUpsertData();
    state.data.replicated = state.replicated;
    state.data.isNew = state.isNew;
    state.data.flag = state.flag;
    state.data.device = state.device;

    // The revision.
    const QZKindCode kindCode = kind->kindCode;
    const QZDeviceId local = getLocalDeviceId();
    if (state.changed) {
        incrementUpsertCounter(&object, Counter::Stolen);
        QZTRev base;
        if (state.existing.revision.empty())
            base = QZTRev(object.getHashIdentifier(), kindCode, local);
        else
            base = object.getMarshalTRev().quickRevisionCompare(state.existing.revision) > 0 ? object.getMarshalTRev()
                                                                                             : state.existing.revision;
        state.newRevision = base.next(local, kindCode, 1);
        object.setMarshalTRev(state.newRevision);
        object.setStolenDuringUpsert(state.data, true);
    } else if (state.isNew) {
        if (state.replicated) {
            state.newRevision = object.getMarshalTRev();
        } else {
            state.newRevision = QZTRev(object.getId(), kindCode, local);
            object.setMarshalTRev(state.newRevision);
            object.setStolenDuringUpsert(state.data, true);
        }
    } else if (state.replicated) {
        state.newRevision = object.getMarshalTRev();
    }

    const auto extensionData = [&object] {
        std::span<const uint8_t> bytes = object.getMarshalExtensionData().bytes();
        return QZSQLVariant::bjson(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    };
    bool inserting = state.isNew;
    if (!inserting) {
        QZSQLUPDATEQueryBuilder update(kind->tableName, false);
        for (const FieldMapping& mapping : state.mappings)
            if (isKindRowColumn(mapping))
                mapping.populateSQLUpdate(update, object, this);
        if (!object.getMarshalExtensionData().bytes().empty())
            update.addColumn("ExtensionData", update.bindVariant(extensionData()));
        if (!state.newRevision.empty())
            update.addColumn("TRev", update.bind(state.newRevision));
        if (update.bindings.empty()) {
            if (QZInstrumentation::App::IsTraceEnabledStopWatchInfo())
                QZInstrumentation::Catalog::NoInsertUpdate(getCatalogTraceName(), traceForm(object));
            incrementUpsertCounter(&object, Counter::NothingWritten);
        } else {
            update.addWhereAND(state.existing.fromDeviceCache ? "DeviceId=" + update.bind(state.existing.cachedDeviceId)
                                                              : identityCondition(update, object));
            traceBindings(update);
            int changedRows = 0;
            if ((result = connection->nonQuery(update, true, &changedRows)) != QZDBError::NoError)
                return result;
            incrementUpsertCounter(&object, Counter::KindRowUpdated);
            inserting = changedRows == 0;
        }
    }
    if (inserting) {
        QZSQLINSERTQueryBuilder insert(kind->tableName, false, false);
        for (const FieldMapping& mapping : state.mappings)
            if (isKindRowColumn(mapping))
                mapping.populateSQLInsert(insert, object, this);
        if (!object.getMarshalExtensionData().bytes().empty())
            insert.addColumn("ExtensionData", insert.bindVariant(extensionData()));
        insert.addColumn("TRev", insert.bind(state.newRevision));
        traceBindings(insert);
        if ((result = connection->nonQuery(insert, true)) != QZDBError::NoError)
            return result;
        incrementUpsertCounter(&object, Counter::KindRowInserted);
    }

    if (state.changed || state.isNew || state.replicated) {
        // The small tables whose Merkle entries a write makes dirty, with the event that tells it.
        struct SmallTable {
            QZKindCode kind;
            QZBucketType table;
            void (*trace)();
        };
        static constexpr SmallTable kSmallTables[] = {
            {5, QZBucketTypeAccounts, QZInstrumentation::Merkle::MarkAccountBucketDirty},
            {4, QZBucketTypeDevices, QZInstrumentation::Merkle::MarkDeviceBucketDirty},
            {7, QZBucketTypeDeviceData, QZInstrumentation::Merkle::MarkDeviceDataBucketDirty},
            {9, QZBucketTypeSystem, QZInstrumentation::Merkle::MarkSystemBucketDirty},
            {34, QZBucketTypeUser, QZInstrumentation::Merkle::MarkUserBucketDirty},
            {33, QZBucketTypeMessages, QZInstrumentation::Merkle::MarkMessageBucketDirty},
        };
        std::optional<QZBucketType> table;
        for (const SmallTable& small : kSmallTables)
            if (small.kind == kindCode) {
                table = small.table;
                small.trace();
            }
        std::shared_ptr<QZDBTransaction> transaction = state.scope->getTransaction();
        if (table && transaction)
            getTransactedMerkleTreeDirtyBits(*transaction).setTableDirty(*table);
    }
    // integration: restartReplicator at completion when this device's node leaves the BootStrap device id;
    // updateCachedPersistableObject refreshes the estimated device count
    updateCachesOnUpsertTransactionComplete(state.scope->getTransaction());

    std::shared_ptr<QZPersistableObject> entry;
    if (object.eventsRequireLatest()) {
        entry = getObjectByID(kind, object.getId());
        if (!entry)
            return QZDBError::InvalidQuery;
        if (object.getStolenDuringUpsert())
            entry->setStolenDuringUpsert(state.data, true);
    } else {
        // A copy of the written row: the caller keeps its object.
        entry = getObjectByID(kind, object.getId());
    }
    appendUpserted(state, entry);
    incrementUpsertCounter(&object, Counter::Completed);
    return state.complete();
}

// ---- Commit-time bookkeeping ----

void QZCatalog::updateResourceCache(const std::vector<QZUpsertedResource>& list) {
    _estimatedDevices.store(transactedCaches_->getDeviceCache().getCollection().size());
    std::lock_guard lock(recordStoreMutex);
    for (const QZUpsertedResource& upserted : list) {
        if (!upserted.record)
            continue;
        const QZPersistableObjectTypeEntry* kind = upserted.record->getType();
        const QZPersistableObjectTypeEntry* previousKind = upserted.previous ? upserted.previous->getType() : nullptr;
        if (upserted.isNew || (previousKind && previousKind != kind)) {
            fieldFlags[kind].set();
            if (previousKind && previousKind != kind)
                fieldFlags[previousKind].set();
        } else {
            fieldFlags[kind] |= upserted.modifiedFields;
        }
        // integration: Account (5) becomes the catalog's account record; this device's NetworkNode (4) its node,
        // the local device id and, when field 5 changed outside a transfer catalog, the trace's long id
    }
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    for (auto& [kind, flags] : fieldFlags) {
        if (flags.none())
            continue;
        std::vector<std::chrono::steady_clock::time_point>& times = fieldUpdateTimes[kind];
        const size_t count = static_cast<size_t>(std::max(kind->maxFieldIndex, 0)) + 1;
        times.resize(count);
        for (size_t index = 0; index < count && index < flags.size(); ++index)
            if (flags.test(index))
                times[index] = now;
        flags.reset();
    }
}
