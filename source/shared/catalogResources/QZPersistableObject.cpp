// QZPersistableObject: copying, the binary JSON form with extension data, the pre-upsert window and the id hash.
#include "QZPersistableObject.h"

#include "QZCatalog.h"
#include "QZPersistableObjectTypes.h"

#include <array>

namespace {

// Keys with a fixed meaning in every record's serialised form.
constexpr uint32_t kRevisionKey = 0;
constexpr uint32_t kReplicationDataKey = 100;

} // namespace

constinit const QZPersistableObjectTypeEntry* const QZPersistableObject::NoType = &PersistableObjectTypeArray[0];

QZPersistableObject::QZPersistableObject(const QZPersistableObject& other)
    : QZObject(), modifiedFields(other.modifiedFields), catalog_(other.catalog_),
      stolenDuringUpsert_(other.stolenDuringUpsert_), forceSteal_(other.forceSteal_),
      notPersistable_(other.notPersistable_), stealReason_(other.stealReason_), inPreUpsert_(other.inPreUpsert_),
      preUpsertReplicated_(other.preUpsertReplicated_), preUpsertModified_(other.preUpsertModified_),
      marshalTRev_(other.marshalTRev_), marshalExtensionData_(other.marshalExtensionData_) {}

QZPersistableObject& QZPersistableObject::operator=(const QZPersistableObject& other) {
    if (this == &other)
        return *this;
    modifiedFields = other.modifiedFields;
    catalog_ = other.catalog_;
    stolenDuringUpsert_ = other.stolenDuringUpsert_;
    forceSteal_ = other.forceSteal_;
    notPersistable_ = other.notPersistable_;
    stealReason_ = other.stealReason_;
    inPreUpsert_ = other.inPreUpsert_;
    preUpsertReplicated_ = other.preUpsertReplicated_;
    preUpsertModified_ = other.preUpsertModified_;
    marshalTRev_ = other.marshalTRev_;
    marshalExtensionData_ = other.marshalExtensionData_;
    resetInternedToString();
    return *this;
}

QZDBError QZPersistableObject::onUpsert(bool, bool, const QZPersistableObject*, QZDeviceId) {
    return QZDBError::NoError;
}

void QZPersistableObject::serializeToJSON(QZRecordBJsonWriter& writer, SerializationFlags flags) {
    preSerialize(flags);
    const FieldMappings bySid = getFieldMappingsBySid();
    writer.QZTRev(kRevisionKey, marshalTRev_);
    const std::span<const uint8_t> extension = marshalExtensionData_.bytes();
    if (!extension.empty())
        writer.Raw(extension.data(), extension.data() + extension.size());
    for (const FieldMapping& mapping : bySid)
        mapping.serializeToJSON(*this, writer, flags);
    if (flags & SerializeFull)
        for (const FieldMapping& mapping : getFieldMappingsBySidForLogging())
            mapping.serializeToJSON(*this, writer, flags);
}

bool QZPersistableObject::deSerializeFromJSON(QZBJsonCheckedIterator& it, QZBJsonCheckedIterator end,
                                              SerializationFlags flags) {
    const FieldMappings bySid = getFieldMappingsBySid();
    marshalExtensionData_ = QZExtensionData();
    const QZDeviceId localDevice = catalog_ ? catalog_->getLocalDeviceId() : QZDeviceId::Empty;
    for (const FieldMapping& mapping : bySid)
        if (!mapping.isPlaceholder() && (!mapping.isLocalOnly() || (flags & SerializeFull)))
            mapping.resetToDefault(*this);

    if (bySid.empty()) {
        it = it.extent();
    } else {
        ++it; // past the object head
        while (it != end && !it.atEnd() && !(*it).isEnd()) {
            const QZBJsonElement member = *it;
            const uint32_t key = member.key();
            if (key == kRevisionKey) {
                marshalTRev_ = member.type() == BJsonType::TRev ? member.asTRev() : QZTRev();
            } else if (key == kReplicationDataKey) {
                // the media record's replication data: read by the media record itself
            } else if (key < bySid.size() && !bySid[key].isPlaceholder()) {
                bySid[key].deSerializeFromJSONIter(localDevice, *this, it, end, flags);
            } else {
                marshalExtensionData_.addMember(it);
            }
            ++it;
        }
    }
    postDeSerialize(flags);
    return true;
}

void QZPersistableObject::postDeSerialize(SerializationFlags flags) {
    if (flags & SerializeReplicated)
        modifiedFields.set();
    else
        modifiedFields.reset();
}

std::string QZPersistableObject::getTracingIdentifier() const {
    return std::to_string(getId());
}

QZHash QZPersistableObject::getHashIdentifier() const {
    std::array<uint8_t, QZHash::kSize> bytes{};
    const uint32_t id = getId();
    for (size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(id >> (8 * i));
    return QZHash(bytes);
}

void QZPersistableObject::setHashIdentifier(const QZHash& hash) {
    const uint8_t* bytes = hash.data();
    setId(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

QZDBError QZPersistableObject::persistToDB(const SourceLocation& location, bool replicated, bool*, bool,
                                           QZDeviceId device, bool flag6) {
    if (notPersistable_)
        return QZDBError::UnknownError;
    return catalog_->upsertObject(location, this, replicated, device, flag6);
}

std::string QZPersistableObject::toJsonString() {
    QZRecordBJsonWriter writer;
    writer.Type(BJsonType::Object);
    serializeToJSON(writer, SerializationFlags(SerializeFull | SerializeForDisplay));
    writer.Type(BJsonType::End);
    return writer.toJsonString(0);
}

QZRecordBJsonWriter QZPersistableObject::toBJson() {
    QZRecordBJsonWriter writer;
    serializeToJSON(writer, SerializationFlags(SerializeFull));
    return writer;
}

const QZPersistableObjectTypeEntry* QZPersistableObject::getTypeFromKindCode(QZKindCode code) {
    return code < PersistableObjectTypesSize ? &PersistableObjectTypes[code] : &PersistableObjectTypes[8];
}

void QZPersistableObject::beginPreUpsert(bool replicated) {
    inPreUpsert_ = true;
    preUpsertReplicated_ = replicated;
    preUpsertModified_ = false;
}

void QZPersistableObject::endPreUpsert() {
    inPreUpsert_ = false;
    preUpsertReplicated_ = false;
    preUpsertModified_ = false;
}

void QZPersistableObject::onReplicatedFieldModified() {
    if (inPreUpsert_)
        preUpsertModified_ = true;
}
