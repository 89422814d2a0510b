// FieldMapping: one stored field of a record kind: where the value lives in the record, its value type, its SQL
// column, its binary JSON key (sid), its bit in the record's set of modified fields, its default and its flags.
// Generic code does all per-field work (serialising, comparing, copying, default tests) by walking a kind's
// tables of mappings. A mapping is a plain value, built once in a kind's static tables and never changed.
#pragma once

#include "QZBJsonCheckedIterator.h"
#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBlob.h"
#include "QZDateTime.h"
#include "QZDeviceId.h"
#include "QZFSPath.h"
#include "QZFiles.h"
#include "QZHash.h"
#include "QZLocalFiles.h"
#include "QZSerializationFlags.h"
#include "QZString.h"
#include "QZTRev.h"

#include <cstdint>
#include <string>

class QZCatalog;
class QZDBResult;
class QZPersistableObject;
class QZResource;
class QZResourceReferenceBase;
class QZSQLINSERTQueryBuilder;
class QZSQLUPDATEQueryBuilder;
class QZSQLVariant;

// The writer records serialise into, also the member type of embedded binary JSON fields.
using QZRecordBJsonWriter = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

// Bits of SerializationFlags that records read.
inline constexpr uint32_t SerializeFull = 1;              // local-only fields, and the logging keys on writing
inline constexpr uint32_t SerializeReplicated = 256;      // data from or for a replicated upsert
inline constexpr uint32_t SerializeKeepUniqueHash = 4096; // resources keep their hash when reading
inline constexpr uint32_t SerializeForDisplay = 0x10000;  // a text for people (console, logs): secrets masked

// Media fill their replication data (key 100) before they are written.
inline constexpr uint32_t SerializeReplicationData = 2048;

// Value type codes of a mapping.
enum class FieldValueType : uint32_t {
    Int8 = 0,
    Int16 = 1,
    Int32 = 2, // also QZDeviceId
    UInt32 = 3,
    Int64 = 4,
    Float = 5,
    Double = 6,
    Bool = 7,
    Text = 8,
    BJson = 9,
    Files = 10,
    LocalFiles = 11,
    String = 12,
    FSPath = 13,
    DateTime = 14,
    Hash = 15,
    TRev = 16,
    Blob = 17,
    ResourceReference = 18,
};

// Flag bits of a mapping.
inline constexpr uint32_t FieldIdentity = 1;
inline constexpr uint32_t FieldLocalOnly = 2;
inline constexpr uint32_t FieldNotStored = 4;
inline constexpr uint32_t FieldInsertOnly = 8;
inline constexpr uint32_t FieldNoKindTableWrite = 16;

class FieldMapping {
public:
    // The member a mapping reaches, as a pointer to a member of the record base; the active one follows the type.
    template <class T> using Member = T QZPersistableObject::*;

    // The placeholder that stands for a sid the kind does not use.
    FieldMapping() = default;

    // One constructor per member type: (field index, column, sid, [default,] member of the kind K, flags). The
    // member is given as a pointer to a member of the kind's class.
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, int32_t def, int32_t K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::Int32, flags) {
        defaultValue_ = def;
        member_.i32 = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, QZDeviceId def, QZDeviceId K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::Int32, flags) {
        defaultValue_ = static_cast<uint32_t>(def);
        deviceId_ = true;
        member_.device = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, uint32_t def, uint32_t K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::UInt32, flags) {
        defaultValue_ = def;
        member_.u32 = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, int64_t def, int64_t K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::Int64, flags) {
        defaultValue_ = def;
        member_.i64 = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, float def, float K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::Float, flags) {
        defaultReal_ = def;
        member_.f = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, double def, double K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::Double, flags) {
        defaultReal_ = def;
        member_.d = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, bool def, bool K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::Bool, flags) {
        defaultValue_ = def ? 1 : 0;
        member_.b = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, std::string def, std::string K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::Text, flags) {
        defaultText_ = std::move(def);
        member_.text = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, const QZString& def, QZString K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::String, flags) {
        defaultText_ = def.serialize(SerializationFlags(8));
        member_.string = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, QZRecordBJsonWriter K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::BJson, flags) {
        member_.bjson = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, QZFiles K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::Files, flags) {
        member_.files = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, QZLocalFiles K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::LocalFiles, flags) {
        member_.localFiles = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, QZFSPath K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::FSPath, flags) {
        member_.path = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, QZDateTime K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::DateTime, flags) {
        member_.dateTime = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, QZHash K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::Hash, flags) {
        member_.hash = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, QZBlob K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::Blob, flags) {
        member_.blob = up(m);
    }
    template <class K>
    FieldMapping(int32_t index, const char* column, uint16_t sid, QZResourceReferenceBase K::*m, uint32_t flags)
        : FieldMapping(index, column, sid, FieldValueType::ResourceReference, flags) {
        member_.reference = up(m);
    }

    uint16_t getSid() const { return sid_; }
    int32_t getFieldIndex() const { return fieldIndex_; }
    const std::string& getSqlColumnName() const { return sqlColumnName_; }
    int32_t getResultColumn() const { return resultColumn_; }
    uint32_t getFlags() const { return flags_; }
    bool isPlaceholder() const { return placeholder_; }
    FieldValueType getValueType() const { return valueType_; }
    bool isDeviceId() const { return deviceId_; }
    bool isLocalOnly() const { return (flags_ & FieldLocalOnly) != 0; }
    // The numeric default (integers, bools, device ids), the floating default and the text default.
    int64_t getDefaultValue() const { return defaultValue_; }
    double getDefaultReal() const { return defaultReal_; }
    const std::string& getDefaultText() const { return defaultText_; }

    // Writes the field of `record` under its sid as one element. Nothing for a placeholder, for a local-only
    // field without SerializeFull, or when the value equals the default.
    void serializeToJSON(const QZPersistableObject& record, QZRecordBJsonWriter& writer,
                         SerializationFlags flags) const;
    // Reads the element at `it` into the field of `record`; a local-only field is read only with SerializeFull.
    // Containers are read whole and `it` is left on their end element, so the caller's next step passes it. An
    // element of another type than the field's gives the type's empty value (numbers read as the element allows).
    // `localDevice` is not used by these value types.
    void deSerializeFromJSONIter(QZDeviceId localDevice, QZPersistableObject& record, QZBJsonCheckedIterator& it,
                                 const QZBJsonCheckedIterator& end, SerializationFlags flags) const;

    // Whether the field of `record` holds its default: numbers and bools equal to the default, texts equal to
    // the default text, paths, binary JSON, file lists, display strings, dates, hashes, blobs and references
    // empty; a revision never.
    bool hasDefaultValue(const QZPersistableObject& record) const;
    // Puts the field's default into `record` (numbers and texts their defaults, other types their empty value).
    void resetToDefault(QZPersistableObject& record) const;
    // Whether the field holds the same value in two records of the same kind; a reference compares its hash.
    bool isEqualFieldValue(const QZPersistableObject& a, const QZPersistableObject& b) const;
    // Copies the field from `from` into `to` (records of the same kind); a reference copies its hash only.
    void copyFromResourceToResource(QZPersistableObject& to, const QZPersistableObject& from) const;
    // The hash of a reference field; the empty hash for other types.
    QZHash getHashFromField(const QZResource& resource) const;
    // Sets the hash of a reference field (marking it modified when it changes); nothing for other types.
    void putHashIntoField(QZResource& resource, const QZHash& hash) const;

    // SQL forms (FieldMappingSQL.cpp). The column that stores the field: the column name, followed by "Hash" for
    // a reference.
    std::string getStorageColumnName() const;
    // Adds the field's column and its bound value in SQL form to an INSERT; nothing for a field without a column
    // (flag 4). Paths are stored as `catalog` encodes them.
    void populateSQLInsert(QZSQLINSERTQueryBuilder& builder, const QZPersistableObject& record,
                           QZCatalog* catalog) const;
    // The same for an UPDATE, only when the record's modified bit of the field is set; nothing for flags 4 and 8.
    void populateSQLUpdate(QZSQLUPDATEQueryBuilder& builder, const QZPersistableObject& record,
                           QZCatalog* catalog) const;
    // Reads the field from the current row by its storage column name, or from the column at the result column
    // position; nothing for flag 4, and the field keeps its value when the row has no such column.
    void putResultIntoField(QZPersistableObject& record, QZDBResult& row, QZCatalog* catalog) const;
    void putResultIntoFieldFromColumnId(QZPersistableObject& record, QZDBResult& row, QZCatalog* catalog) const;
    // The position of the field's column in rows of its kind: -1 unresolved, -2 read by name only.
    void setResultColumn(int32_t column) { resultColumn_ = column; }

private:
    QZSQLVariant sqlValue(const QZPersistableObject& record, QZCatalog* catalog) const;
    void putColumnIntoField(QZPersistableObject& record, QZDBResult& row, int column, QZCatalog* catalog) const;

    FieldMapping(int32_t index, const char* column, uint16_t sid, FieldValueType type, uint32_t flags)
        : sid_(sid), fieldIndex_(index), sqlColumnName_(column), flags_(flags), placeholder_(false), valueType_(type) {}

    template <class T, class K> static Member<T> up(T K::*m) { return static_cast<Member<T>>(m); }

    union MemberRef {
        Member<int8_t> i8;
        Member<int16_t> i16;
        Member<int32_t> i32;
        Member<QZDeviceId> device;
        Member<uint32_t> u32;
        Member<int64_t> i64;
        Member<float> f;
        Member<double> d;
        Member<bool> b;
        Member<std::string> text;
        Member<QZRecordBJsonWriter> bjson;
        Member<QZFiles> files;
        Member<QZLocalFiles> localFiles;
        Member<QZString> string;
        Member<QZFSPath> path;
        Member<QZDateTime> dateTime;
        Member<QZHash> hash;
        Member<QZTRev> trev;
        Member<QZBlob> blob;
        Member<QZResourceReferenceBase> reference;
    };

    uint16_t sid_ = 0;
    int32_t fieldIndex_ = 0;
    std::string sqlColumnName_;
    int32_t resultColumn_ = -1;
    uint32_t flags_ = 0;
    bool placeholder_ = true;
    FieldValueType valueType_ = FieldValueType::Int8;
    bool deviceId_ = false; // an Int32 mapping whose member is a QZDeviceId
    int64_t defaultValue_ = 0;
    double defaultReal_ = 0;
    std::string defaultText_;
    MemberRef member_{.u32 = nullptr};
};
