// FieldMapping: the per-type binary JSON forms, default tests, comparisons and copies of one record field.
#include "FieldMapping.h"

#include "QZPersistableObject.h"
#include "QZResource.h"
#include "QZResourceReferenceBase.h"

#include <algorithm>

namespace {

bool sameBytes(const QZBJson& a, const QZBJson& b) {
    return std::ranges::equal(a.bytes(), b.bytes());
}

// Reads a file list from the object at `it` and leaves `it` on the object's end; a non-object gives an empty list.
template <class List> List readList(QZBJsonCheckedIterator& it) {
    List list;
    const QZBJsonElement element = *it;
    if (element.type() != BJsonType::Object)
        return list;
    const QZBJsonCheckedIterator extent = it.extent();
    if (extent.atEnd()) {
        it = extent;
        return list;
    }
    QZBJsonCheckedIterator members(it.current() + element.headLength(), extent.current());
    const QZBJsonCheckedIterator membersEnd(extent.current(), extent.current());
    list.deserializeFromBJson(members, membersEnd);
    it = extent;
    return list;
}

} // namespace

void FieldMapping::serializeToJSON(const QZPersistableObject& record, QZRecordBJsonWriter& writer,
                                   SerializationFlags flags) const {
    if (placeholder_ || (isLocalOnly() && !(flags & SerializeFull)) || hasDefaultValue(record))
        return;
    writer.setNextKey(sid_);
    switch (valueType_) {
    case FieldValueType::Int8:
        writer.Int32(record.*member_.i8);
        break;
    case FieldValueType::Int16:
        writer.Int32(record.*member_.i16);
        break;
    case FieldValueType::Int32:
        writer.Int32(deviceId_ ? static_cast<int32_t>(uint32_t(record.*member_.device)) : record.*member_.i32);
        break;
    case FieldValueType::UInt32:
        writer.writeInteger(record.*member_.u32);
        break;
    case FieldValueType::Int64:
        writer.Int64(record.*member_.i64);
        break;
    case FieldValueType::Float:
        writer.Double(record.*member_.f);
        break;
    case FieldValueType::Double:
        writer.Double(record.*member_.d);
        break;
    case FieldValueType::Bool:
        writer.Bool(record.*member_.b);
        break;
    case FieldValueType::Text: {
        const std::string& text = record.*member_.text;
        writer.String(text.data(), text.size());
        break;
    }
    case FieldValueType::BJson: {
        const std::span<const uint8_t> bytes = (record.*member_.bjson).bytes();
        writer.Type(BJsonType::Object);
        writer.Raw(bytes.data(), bytes.data() + bytes.size());
        writer.Type(BJsonType::End);
        break;
    }
    case FieldValueType::Files:
        writer.Type(BJsonType::Object);
        (record.*member_.files).serializeToBJson(writer);
        writer.Type(BJsonType::End);
        break;
    case FieldValueType::LocalFiles:
        writer.Type(BJsonType::Object);
        (record.*member_.localFiles).serializeToBJson(writer);
        writer.Type(BJsonType::End);
        break;
    case FieldValueType::String: {
        const std::string text = (record.*member_.string).serialize(SerializationFlags(8));
        writer.String(text.data(), text.size());
        break;
    }
    case FieldValueType::FSPath: {
        const std::string& text = (record.*member_.path).path;
        writer.String(text.data(), text.size());
        break;
    }
    case FieldValueType::DateTime:
        writer.Int64((record.*member_.dateTime).time);
        break;
    case FieldValueType::Hash:
        writer.QZHash(record.*member_.hash);
        break;
    case FieldValueType::TRev:
        writer.QZTRev(record.*member_.trev);
        break;
    case FieldValueType::Blob: {
        const QZBlob& blob = record.*member_.blob;
        writer.Binary(blob.data(), blob.size());
        break;
    }
    case FieldValueType::ResourceReference:
        writer.QZHash((record.*member_.reference).getHash());
        break;
    }
}

void FieldMapping::deSerializeFromJSONIter(QZDeviceId, QZPersistableObject& record, QZBJsonCheckedIterator& it,
                                           const QZBJsonCheckedIterator&, SerializationFlags flags) const {
    if (placeholder_ || (isLocalOnly() && !(flags & SerializeFull)))
        return;
    const QZBJsonElement element = *it;
    switch (valueType_) {
    case FieldValueType::Int8:
        record.*member_.i8 = static_cast<int8_t>(element.asInt32());
        break;
    case FieldValueType::Int16:
        record.*member_.i16 = static_cast<int16_t>(element.asInt32());
        break;
    case FieldValueType::Int32:
        if (deviceId_)
            record.*member_.device = QZDeviceId(static_cast<uint32_t>(element.asInt32()));
        else
            record.*member_.i32 = element.asInt32();
        break;
    case FieldValueType::UInt32:
        record.*member_.u32 = element.asUint32();
        break;
    case FieldValueType::Int64:
        record.*member_.i64 = element.asInt64();
        break;
    case FieldValueType::Float:
        record.*member_.f = element.asFloat();
        break;
    case FieldValueType::Double:
        record.*member_.d = element.asDouble();
        break;
    case FieldValueType::Bool:
        record.*member_.b = element.type() == BJsonType::One;
        break;
    case FieldValueType::Text:
        record.*member_.text = element.asString();
        break;
    case FieldValueType::BJson: {
        QZRecordBJsonWriter& value = record.*member_.bjson;
        if (element.type() == BJsonType::Zero) {
            value = QZRecordBJsonWriter();
        } else if (element.isContainerStart()) {
            value = QZRecordBJsonWriter();
            const QZBJsonCheckedIterator extent = it.extent();
            if (!extent.atEnd())
                value.Raw(it.current() + element.headLength(), extent.current());
            it = extent;
        }
        break;
    }
    case FieldValueType::Files:
        record.*member_.files = readList<QZFiles>(it);
        break;
    case FieldValueType::LocalFiles:
        record.*member_.localFiles = readList<QZLocalFiles>(it);
        break;
    case FieldValueType::String:
        record.*member_.string = QZString(element.asString());
        break;
    case FieldValueType::FSPath:
        record.*member_.path = QZFSPath(element.asString());
        break;
    case FieldValueType::DateTime:
        record.*member_.dateTime = QZDateTime::fromUnixEpochMS(element.asInt64(), QZDateTime::kUnsetTZA);
        break;
    case FieldValueType::Hash:
        record.*member_.hash = element.asHash();
        break;
    case FieldValueType::TRev:
        record.*member_.trev = element.asTRev();
        break;
    case FieldValueType::Blob:
        record.*member_.blob = element.type() == BJsonType::Binary ? QZBlob(element.binary_copy()) : QZBlob();
        break;
    case FieldValueType::ResourceReference:
        (record.*member_.reference).setHash(element.asHash());
        break;
    }
}

bool FieldMapping::hasDefaultValue(const QZPersistableObject& record) const {
    switch (valueType_) {
    case FieldValueType::Int8:
        return record.*member_.i8 == defaultValue_;
    case FieldValueType::Int16:
        return record.*member_.i16 == defaultValue_;
    case FieldValueType::Int32:
        if (deviceId_)
            return uint32_t(record.*member_.device) == static_cast<uint32_t>(defaultValue_);
        return record.*member_.i32 == defaultValue_;
    case FieldValueType::UInt32:
        return record.*member_.u32 == defaultValue_;
    case FieldValueType::Int64:
        return record.*member_.i64 == defaultValue_;
    case FieldValueType::Float:
        return record.*member_.f == static_cast<float>(defaultReal_);
    case FieldValueType::Double:
        return record.*member_.d == defaultReal_;
    case FieldValueType::Bool:
        return record.*member_.b == (defaultValue_ != 0);
    case FieldValueType::Text:
        return record.*member_.text == defaultText_;
    case FieldValueType::BJson:
        return (record.*member_.bjson).bytes().empty();
    case FieldValueType::Files:
        return (record.*member_.files).empty();
    case FieldValueType::LocalFiles:
        return (record.*member_.localFiles).empty();
    case FieldValueType::String:
        return (record.*member_.string).serialize(SerializationFlags(8)) == defaultText_;
    case FieldValueType::FSPath:
        return (record.*member_.path).empty();
    case FieldValueType::DateTime:
        return (record.*member_.dateTime).empty();
    case FieldValueType::Hash:
        return (record.*member_.hash).empty();
    case FieldValueType::TRev:
        return false;
    case FieldValueType::Blob:
        return (record.*member_.blob).empty();
    case FieldValueType::ResourceReference:
        return (record.*member_.reference).getHash().empty();
    }
    return false;
}

void FieldMapping::resetToDefault(QZPersistableObject& record) const {
    switch (valueType_) {
    case FieldValueType::Int8:
        record.*member_.i8 = static_cast<int8_t>(defaultValue_);
        break;
    case FieldValueType::Int16:
        record.*member_.i16 = static_cast<int16_t>(defaultValue_);
        break;
    case FieldValueType::Int32:
        if (deviceId_)
            record.*member_.device = QZDeviceId(static_cast<uint32_t>(defaultValue_));
        else
            record.*member_.i32 = static_cast<int32_t>(defaultValue_);
        break;
    case FieldValueType::UInt32:
        record.*member_.u32 = static_cast<uint32_t>(defaultValue_);
        break;
    case FieldValueType::Int64:
        record.*member_.i64 = defaultValue_;
        break;
    case FieldValueType::Float:
        record.*member_.f = static_cast<float>(defaultReal_);
        break;
    case FieldValueType::Double:
        record.*member_.d = defaultReal_;
        break;
    case FieldValueType::Bool:
        record.*member_.b = defaultValue_ != 0;
        break;
    case FieldValueType::Text:
        record.*member_.text = defaultText_;
        break;
    case FieldValueType::BJson:
        record.*member_.bjson = QZRecordBJsonWriter();
        break;
    case FieldValueType::Files:
        record.*member_.files = QZFiles();
        break;
    case FieldValueType::LocalFiles:
        record.*member_.localFiles = QZLocalFiles();
        break;
    case FieldValueType::String:
        record.*member_.string = QZString(defaultText_);
        break;
    case FieldValueType::FSPath:
        record.*member_.path = QZFSPath();
        break;
    case FieldValueType::DateTime:
        record.*member_.dateTime = QZDateTime();
        break;
    case FieldValueType::Hash:
        record.*member_.hash = QZHash();
        break;
    case FieldValueType::TRev:
        record.*member_.trev = QZTRev();
        break;
    case FieldValueType::Blob:
        record.*member_.blob = QZBlob();
        break;
    case FieldValueType::ResourceReference:
        (record.*member_.reference).setHash(QZHash());
        break;
    }
}

bool FieldMapping::isEqualFieldValue(const QZPersistableObject& a, const QZPersistableObject& b) const {
    switch (valueType_) {
    case FieldValueType::Int8:
        return a.*member_.i8 == b.*member_.i8;
    case FieldValueType::Int16:
        return a.*member_.i16 == b.*member_.i16;
    case FieldValueType::Int32:
        return deviceId_ ? a.*member_.device == b.*member_.device : a.*member_.i32 == b.*member_.i32;
    case FieldValueType::UInt32:
        return a.*member_.u32 == b.*member_.u32;
    case FieldValueType::Int64:
        return a.*member_.i64 == b.*member_.i64;
    case FieldValueType::Float:
        return a.*member_.f == b.*member_.f;
    case FieldValueType::Double:
        return a.*member_.d == b.*member_.d;
    case FieldValueType::Bool:
        return a.*member_.b == b.*member_.b;
    case FieldValueType::Text:
        return a.*member_.text == b.*member_.text;
    case FieldValueType::BJson:
        return sameBytes(a.*member_.bjson, b.*member_.bjson);
    case FieldValueType::Files:
        return a.*member_.files == b.*member_.files;
    case FieldValueType::LocalFiles:
        return a.*member_.localFiles == b.*member_.localFiles;
    case FieldValueType::String:
        return a.*member_.string == b.*member_.string;
    case FieldValueType::FSPath:
        return a.*member_.path == b.*member_.path;
    case FieldValueType::DateTime:
        return a.*member_.dateTime == b.*member_.dateTime;
    case FieldValueType::Hash:
        return a.*member_.hash == b.*member_.hash;
    case FieldValueType::TRev:
        return a.*member_.trev == b.*member_.trev;
    case FieldValueType::Blob:
        return a.*member_.blob == b.*member_.blob;
    case FieldValueType::ResourceReference:
        return (a.*member_.reference).getHash() == (b.*member_.reference).getHash();
    }
    return true;
}

void FieldMapping::copyFromResourceToResource(QZPersistableObject& to, const QZPersistableObject& from) const {
    switch (valueType_) {
    case FieldValueType::Int8:
        to.*member_.i8 = from.*member_.i8;
        break;
    case FieldValueType::Int16:
        to.*member_.i16 = from.*member_.i16;
        break;
    case FieldValueType::Int32:
        if (deviceId_)
            to.*member_.device = from.*member_.device;
        else
            to.*member_.i32 = from.*member_.i32;
        break;
    case FieldValueType::UInt32:
        to.*member_.u32 = from.*member_.u32;
        break;
    case FieldValueType::Int64:
        to.*member_.i64 = from.*member_.i64;
        break;
    case FieldValueType::Float:
        to.*member_.f = from.*member_.f;
        break;
    case FieldValueType::Double:
        to.*member_.d = from.*member_.d;
        break;
    case FieldValueType::Bool:
        to.*member_.b = from.*member_.b;
        break;
    case FieldValueType::Text:
        to.*member_.text = from.*member_.text;
        break;
    case FieldValueType::BJson:
        to.*member_.bjson = from.*member_.bjson;
        break;
    case FieldValueType::Files:
        to.*member_.files = from.*member_.files;
        break;
    case FieldValueType::LocalFiles:
        to.*member_.localFiles = from.*member_.localFiles;
        break;
    case FieldValueType::String:
        to.*member_.string = from.*member_.string;
        break;
    case FieldValueType::FSPath:
        to.*member_.path = from.*member_.path;
        break;
    case FieldValueType::DateTime:
        to.*member_.dateTime = from.*member_.dateTime;
        break;
    case FieldValueType::Hash:
        to.*member_.hash = from.*member_.hash;
        break;
    case FieldValueType::TRev:
        to.*member_.trev = from.*member_.trev;
        break;
    case FieldValueType::Blob:
        to.*member_.blob = from.*member_.blob;
        break;
    case FieldValueType::ResourceReference:
        (to.*member_.reference).setHash((from.*member_.reference).getHash());
        break;
    }
}

QZHash FieldMapping::getHashFromField(const QZResource& resource) const {
    if (valueType_ != FieldValueType::ResourceReference)
        return QZHash();
    return (static_cast<const QZPersistableObject&>(resource).*member_.reference).getHash();
}

void FieldMapping::putHashIntoField(QZResource& resource, const QZHash& hash) const {
    if (valueType_ == FieldValueType::ResourceReference)
        (static_cast<QZPersistableObject&>(resource).*member_.reference).setHash(hash);
}
