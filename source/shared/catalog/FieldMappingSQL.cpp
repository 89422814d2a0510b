// FieldMapping: the SQL forms of one record field: the value bound for INSERT and UPDATE statements, and the value
// read back from a result row.
#include "FieldMapping.h"

#include "QZCatalog.h"
#include "QZDBResult.h"
#include "QZPersistableObject.h"
#include "QZResourceReferenceBase.h"
#include "QZSQLINSERTQueryBuilder.h"
#include "QZSQLUPDATEQueryBuilder.h"

#include <climits>
#include <vector>

namespace {

std::vector<uint8_t> copyBytes(const QZBJson& json) {
    std::span<const uint8_t> bytes = json.bytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

std::string FieldMapping::getStorageColumnName() const {
    return valueType_ == FieldValueType::ResourceReference ? sqlColumnName_ + "Hash" : sqlColumnName_;
}

QZSQLVariant FieldMapping::sqlValue(const QZPersistableObject& record, QZCatalog* catalog) const {
    QZSQLVariant value = QZSQLVariant::int32(0);
    switch (valueType_) {
    case FieldValueType::Int8:
        value = QZSQLVariant::int32(record.*member_.i8);
        break;
    case FieldValueType::Int16:
        value = QZSQLVariant::int32(record.*member_.i16);
        break;
    case FieldValueType::Int32:
        value = deviceId_ ? QZSQLVariant::of(record.*member_.device) : QZSQLVariant::int32(record.*member_.i32);
        break;
    case FieldValueType::UInt32:
        value = QZSQLVariant::of(record.*member_.u32);
        break;
    case FieldValueType::Int64:
        value = QZSQLVariant::int64(record.*member_.i64);
        break;
    case FieldValueType::Float:
        value = QZSQLVariant::real(record.*member_.f);
        break;
    case FieldValueType::Double:
        value = QZSQLVariant::real(record.*member_.d);
        break;
    case FieldValueType::Bool:
        value = QZSQLVariant::int32(record.*member_.b ? 1 : 0);
        break;
    case FieldValueType::Text:
        value = QZSQLVariant::text(record.*member_.text);
        break;
    case FieldValueType::BJson:
        value = QZSQLVariant::bjson(copyBytes(record.*member_.bjson));
        break;
    case FieldValueType::Files:
        value = QZSQLVariant::of(record.*member_.files);
        break;
    case FieldValueType::LocalFiles:
        value = QZSQLVariant::of(record.*member_.localFiles);
        break;
    case FieldValueType::String:
        value = QZSQLVariant::text((record.*member_.string).serialize(SerializationFlags(8)));
        break;
    case FieldValueType::FSPath:
        value = QZSQLVariant::text(catalog->encodePath(record.*member_.path));
        break;
    case FieldValueType::DateTime:
        value = QZSQLVariant::int64((record.*member_.dateTime).time);
        break;
    case FieldValueType::Hash:
        value = QZSQLVariant::hash(record.*member_.hash);
        break;
    case FieldValueType::TRev:
        value = QZSQLVariant::trev(record.*member_.trev);
        break;
    case FieldValueType::Blob:
        value = QZSQLVariant::blob(record.*member_.blob);
        break;
    case FieldValueType::ResourceReference:
        value = QZSQLVariant::hash((record.*member_.reference).getHash());
        break;
    }
    return value;
}

void FieldMapping::populateSQLInsert(QZSQLINSERTQueryBuilder& builder, const QZPersistableObject& record,
                                     QZCatalog* catalog) const {
    if (placeholder_ || (flags_ & FieldNotStored))
        return;
    builder.addColumn(getStorageColumnName(), builder.bindVariant(sqlValue(record, catalog)));
}

void FieldMapping::populateSQLUpdate(QZSQLUPDATEQueryBuilder& builder, const QZPersistableObject& record,
                                     QZCatalog* catalog) const {
    if (placeholder_ || (flags_ & (FieldNotStored | FieldInsertOnly)) || !record.isFieldModified(fieldIndex_))
        return;
    builder.addColumn(getStorageColumnName(), builder.bindVariant(sqlValue(record, catalog)));
}

void FieldMapping::putResultIntoField(QZPersistableObject& record, QZDBResult& row, QZCatalog* catalog) const {
    if (placeholder_ || (flags_ & FieldNotStored))
        return;
    const int column = row.getColumnId(getStorageColumnName());
    if (column >= 0)
        putColumnIntoField(record, row, column, catalog);
}

void FieldMapping::putResultIntoFieldFromColumnId(QZPersistableObject& record, QZDBResult& row,
                                                  QZCatalog* catalog) const {
    if (placeholder_ || (flags_ & FieldNotStored) || resultColumn_ < 0)
        return;
    putColumnIntoField(record, row, resultColumn_, catalog);
}

void FieldMapping::putColumnIntoField(QZPersistableObject& record, QZDBResult& row, int column,
                                      QZCatalog* catalog) const {
    switch (valueType_) {
    case FieldValueType::Int8:
        record.*member_.i8 = static_cast<int8_t>(row.fetchInt(column));
        break;
    case FieldValueType::Int16:
        record.*member_.i16 = static_cast<int16_t>(row.fetchInt(column));
        break;
    case FieldValueType::Int32:
        if (deviceId_)
            record.*member_.device = row.fetchDeviceId(column);
        else
            record.*member_.i32 = row.fetchInt(column);
        break;
    case FieldValueType::UInt32:
        record.*member_.u32 = row.fetchUInt(column);
        break;
    case FieldValueType::Int64:
        record.*member_.i64 = row.fetchInt64(column);
        break;
    case FieldValueType::Float:
        record.*member_.f = row.fetchFloat(column);
        break;
    case FieldValueType::Double:
        record.*member_.d = row.fetchDouble(column);
        break;
    case FieldValueType::Bool:
        record.*member_.b = row.fetchBool(column);
        break;
    case FieldValueType::Text:
        record.*member_.text = row.fetchString(column);
        break;
    case FieldValueType::BJson:
        record.*member_.bjson = row.fetchT<QZRecordBJsonWriter>(column);
        break;
    case FieldValueType::Files:
        record.*member_.files = row.fetchFiles(column);
        break;
    case FieldValueType::LocalFiles:
        record.*member_.localFiles = row.fetchLocalFiles(column);
        break;
    case FieldValueType::String:
        record.*member_.string = QZString(row.fetchString(column));
        break;
    case FieldValueType::FSPath:
        record.*member_.path = catalog->decodePath(row.fetchString(column));
        break;
    case FieldValueType::DateTime:
        record.*member_.dateTime = row.fetchDateTime(column);
        break;
    case FieldValueType::Hash:
        record.*member_.hash = row.fetchHash(column);
        break;
    case FieldValueType::TRev:
        record.*member_.trev = row.fetchTRev(column);
        break;
    case FieldValueType::Blob:
        record.*member_.blob = row.fetchT<QZBlob>(column);
        break;
    case FieldValueType::ResourceReference:
        (record.*member_.reference).setHash(row.fetchHash(column));
        break;
    }
}
