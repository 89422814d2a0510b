// QZResource: identity, writing, tombstoning and supersession of content records.
#include "QZResource.h"

#include "QZBinaryStream.h"
#include "QZCatalog.h"
#include "QZCatalogUpsertMutexLock.h"
#include "QZDeletedResource.h"
#include "QZForgottenResource.h"
#include "QZHashBucketDistribution.h"
#include "QZInstrumentationResource.h"

namespace {

constexpr QZKindCode kDeletedResourceKind = 240;
constexpr QZKindCode kSupercessionLinkKind = 65;

bool isDeletionTombstone(const QZResource& resource) {
    return resource.getType()->kindCode == kDeletedResourceKind;
}

} // namespace

QZResource::QZResource(QZCatalog* catalog) : QZResource_Base(catalog) {
    modifiedFields.set();
    initialize();
}

std::string QZResource::toString() const {
    const std::string object = QZObject::toString();
    const std::string id = " id:" + std::to_string(getId()) + " ";
    const QZTRev& revision = getMarshalTRev();
    if (revision.empty())
        return "rid:" + getUniqueHash().toString(false) + id + object;
    if (revision.getHashId() == getUniqueHash())
        return "trev:" + revision.toTraceString() + id + object;
    return "rid:" + getUniqueHash().toString(false) + " trev:" + revision.toTraceString() + id + object;
}

bool QZResource::deSerializeFromJSON(QZBJsonCheckedIterator& it, QZBJsonCheckedIterator end, SerializationFlags flags) {
    QZPersistableObject::deSerializeFromJSON(it, end, flags);
    if (!(flags & SerializeKeepUniqueHash))
        m_UniqueHash = getMarshalTRev().getHashId();
    return true;
}

uint16_t QZResource::getBucket() const {
    const uint8_t* bytes = getUniqueHash().data();
    return static_cast<uint16_t>(bytes[0] << 4 | bytes[1] >> 4);
}

void QZResource::assignIdentifier(bool replicated) {
    if (!replicated && getUniqueHash().empty())
        calculateHash();
}

QZDBError QZResource::persistToDB(const SourceLocation& location, bool replicated, bool* stolenOut, bool deferNeeds,
                                  QZDeviceId device, bool) {
    if (getNotPersistable())
        return QZDBError::UnknownError;
    return getCatalog()->upsertResource(location, this, replicated, stolenOut, deferNeeds, device, false);
}

QZDBError QZResource::deleteResource(const SourceLocation& location, bool unused) {
    return deleteResource(location, getCatalog(), getId(), getUniqueHash(), unused, QZFSPath());
}

void QZResource::calculateHash() {
    QZBinaryStream stream;
    uint16_t bucket = getPreferredHashBucket();
    hashCalculator(stream, bucket);
    const void* bytes = stream.buffer();
    const size_t length = static_cast<size_t>(stream.length());
    setUniqueHash(bucket == 0xFFFF ? QZHash::computedFrom(bytes, length)
                                   : QZHash::computedFromAndBucketized(bytes, length, bucket));
}

void QZResource::clearHashReference(const FieldMapping& mapping, const QZResource*) {
    mapping.putHashIntoField(*this, QZHash());
}

QZDBError QZResource::dupeCheck(bool, bool* isDuplicate) {
    if (isDuplicate)
        *isDuplicate = false;
    return QZDBError::NoError;
}

QZDBError QZResource::preUpsert(const QZUpsertData&) {
    return QZDBError::NoError;
}

QZDBError QZResource::postUpsert(const QZUpsertData&) const {
    return QZDBError::NoError;
}

QZDBError QZResource::finalized(const QZUpsertData&, const std::bitset<128>&) {
    return QZDBError::NoError;
}

QZDBError QZResource::mergeConflict(bool, const QZPersistableObject*, MergeResult&, bool&) {
    return QZDBError::NoError;
}

QZDBError QZResource::wasJustDeleted(const QZUpsertData& data) const {
    QZInstrumentation::Resource::WasJustDeleted(InternedStringParam(StringParam(getType()->className)),
                                                data.replicated, data.forgotten, toString());
    return QZDBError::NoError;
}

const QZHash& QZResource::getOrCreateHash() {
    if (getUniqueHash().empty())
        calculateHash();
    return getUniqueHash();
}

QZHash QZResource::getBucketizedHash() const {
    return QZHash::generatedAndBucketized(getCatalog()->getHashBucketDistribution().buyBucket());
}

QZDBError QZResource::refreshFromDB(bool byHash) {
    initialize();
    return getCatalog()->refreshResource(*this, byHash);
}

pplx::task<QZDBError> QZResource::persistToDBAsyncInternal(std::function<void(QZResource*)> modifier,
                                                           const SourceLocation& location) {
    std::shared_ptr<QZResource> self = getShared();
    if (!self)
        return pplx::task_from_result(QZDBError::UnknownError);
    QZCatalog* catalog = getCatalog();
    return pplx::create_task(
        [self, modifier = std::move(modifier), location]() {
            QZCatalog& catalog = *self->getCatalog();
            QZCatalogUpsertMutexLock lock(catalog, QZ_SOURCE_LOCATION);
            if (self->getId() == 0) {
                modifier(self.get());
                return self->persistToDB(location, false, nullptr, false, QZDeviceId::Empty, false);
            }
            self->initialize();
            const QZDBError refreshed = catalog.refreshResource(*self, false);
            if (refreshed != QZDBError::NoError)
                return refreshed;
            modifier(self.get());
            if (self->getModifiedFields().none())
                return QZDBError::NoError;
            return self->persistToDB(location, false, nullptr, false, QZDeviceId::Empty, false);
        },
        catalog->getUITaskContext(location));
}

QZDBError QZResource::deleteResource(const SourceLocation& location, QZCatalog* catalog, uint32_t id,
                                     const QZHash& hash, bool, const QZFSPath& path) {
    auto tombstone = std::make_shared<QZDeletedResource>(catalog);
    tombstone->setUniqueHash(hash);
    tombstone->setId(id);
    tombstone->setPath(path);
    QZCatalogUpsertMutexLock lock(*catalog, QZ_SOURCE_LOCATION);
    catalog->beginDelete(id);
    const QZDBError result = tombstone->persistToDB(location, false, nullptr, false, QZDeviceId::Empty, false);
    catalog->endDelete(id);
    return result;
}

QZDBError QZResource::archiveResource(const SourceLocation& location, const QZFSPath& path) {
    return deleteResource(location, getCatalog(), getId(), getUniqueHash(), false, path);
}

QZDBError QZResource::forgetResource(const SourceLocation& location, QZCatalog* catalog, uint32_t id,
                                     const QZHash& hash, const QZFSPath& path) {
    auto tombstone = std::make_shared<QZForgottenResource>(catalog);
    tombstone->setUniqueHash(hash);
    tombstone->setId(id);
    tombstone->setPath(path);
    return tombstone->persistToDB(location, false, nullptr, false, QZDeviceId::Empty, false);
}

QZDBError QZResource::forgetResource(const SourceLocation& location, const QZFSPath& path) {
    if (isDeleted())
        return QZDBError::NoError;
    return forgetResource(location, getCatalog(), getId(), getUniqueHash(), path);
}

QZDBError QZResource::supercedeTo(QZResource* successor) {
    if (!successor)
        return QZDBError::UnknownError;
    if (isDeletionTombstone(*this) || isDeletionTombstone(*successor))
        return QZDBError::NoError;
    if (getUniqueHash().empty() || successor->getUniqueHash().empty())
        return QZDBError::UnknownError;
    if (getUniqueHash() == successor->getUniqueHash())
        return QZDBError::UnknownError;
    QZInstrumentation::Resource::Supercession(getUniqueHash(), successor->getUniqueHash(),
                                              InternedStringParam(StringParam(getType()->className)),
                                              InternedStringParam(StringParam(successor->getType()->className)),
                                              toString(), successor->toString());
    QZCatalog& catalog = *getCatalog();
    QZCatalogUpsertMutexLock lock(catalog, QZ_SOURCE_LOCATION);
    const std::shared_ptr<QZResource> link = catalog.createLink(kSupercessionLinkKind, *this, *successor);
    if (!link)
        return QZDBError::UnknownError;
    return link->persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false);
}

bool QZResource::isOneTheOnlyOne(const QZResource* a, const QZResource* b, bool aYields, bool bYields) {
    if (aYields || bYields)
        return !aYields;
    return a->getUniqueHash() >= b->getUniqueHash();
}

QZDBError QZResource::thereCanOnlyBeOne(QZResource* a, QZResource* b, bool aYields, bool bYields, bool* aSurvives) {
    const bool aWins = isOneTheOnlyOne(a, b, aYields, bYields);
    QZResource* loser = aWins ? b : a;
    QZResource* survivor = aWins ? a : b;
    const QZDBError result = loser->supercedeTo(survivor);
    if (result != QZDBError::NoError)
        return result;
    if (aSurvives)
        *aSurvives = aWins;
    return QZDBError::NoError;
}

bool QZResource::isSameResource(const std::shared_ptr<const QZResource>& a,
                                const std::shared_ptr<const QZResource>& b) {
    if (!a || !b)
        return !a && !b;
    if (a == b)
        return true;
    if (a->getId() == 0 && b->getId() == 0)
        return !a->getUniqueHash().empty() && a->getUniqueHash() == b->getUniqueHash();
    return a->getId() == b->getId();
}

std::shared_ptr<QZResource> QZResource::getShared() {
    return std::dynamic_pointer_cast<QZResource>(weak_from_this().lock());
}
