// Tests of the generated field tables of the record kinds built here, against their golden tables: by column, by
// sid with placeholders, and for logging; and that each kind's highest field index is the kind table's.
#include "QZAuditEntry.h"
#include "QZDeletedResource.h"
#include "QZFakeCatalog.h"
#include "QZForgottenResource.h"
#include "QZGhostedResource.h"
#include "QZImportSession.h"
#include "QZImportableResource.h"
#include "QZResourceDeviceAlert.h"
#include "QZSystem.h"
#include "QZUnknownResource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One mapping: column, field index, sid, value type, flags.
struct Row {
    std::string column;
    int32_t index;
    uint16_t sid;
    FieldValueType type;
    uint32_t flags;
    friend bool operator==(const Row&, const Row&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Row& r) {
        return os << r.column << " " << r.index << " " << r.sid << " " << uint32_t(r.type) << " " << r.flags;
    }
};

std::vector<Row> rows(FieldMappings mappings) {
    std::vector<Row> out;
    for (const FieldMapping& m : mappings)
        out.push_back(m.isPlaceholder()
                          ? Row{"-", 0, 0, FieldValueType::Int8, 0}
                          : Row{m.getSqlColumnName(), m.getFieldIndex(), m.getSid(), m.getValueType(), m.getFlags()});
    return out;
}

// The importable resource is abstract: a concrete stand-in to read its tables.
class TestImportable : public QZImportableResource {
public:
    using QZImportableResource::QZImportableResource;
    std::shared_ptr<QZResource> clone() const override { return std::make_shared<TestImportable>(*this); }
    void copyFrom(const QZResource* other) override { *this = static_cast<const TestImportable&>(*other); }
};

const Row P{"-", 0, 0, FieldValueType::Int8, 0};
constexpr auto U32 = FieldValueType::UInt32;
constexpr auto I32 = FieldValueType::Int32;
constexpr auto I64 = FieldValueType::Int64;
constexpr auto HASH = FieldValueType::Hash;
constexpr auto TEXT = FieldValueType::Text;
constexpr auto DATE = FieldValueType::DateTime;

struct KindTables {
    const char* name;
    std::function<std::shared_ptr<QZPersistableObject>(QZCatalog*)> make;
    int maxFieldIndex;
    std::vector<Row> byColumn, bySid, logging;
};

const std::vector<Row> kTombstoneColumns = {{"Id", 1, 0, U32, 11}, {"UniqueHash", 0, 0, HASH, 11}};
const std::vector<Row> kTombstoneLogging = {{"Id", 1, 1000, U32, 11}, {"UniqueHash", 0, 1001, HASH, 11}};

template <class T> std::shared_ptr<QZPersistableObject> make(QZCatalog* c) {
    return std::make_shared<T>(c);
}

const KindTables kKinds[] = {
    {"QZAuditEntry",
     make<QZAuditEntry>,
     9,
     {{"AuditType", 2, 2, U32, 0},
      {"Count", 6, 5, U32, 0},
      {"DateLogged", 3, 3, DATE, 0},
      {"DateSeen", 4, 0, DATE, 2},
      {"Description", 5, 4, TEXT, 0},
      {"Id", 1, 0, U32, 11},
      {"LoggingDeviceId", 9, 8, I32, 0},
      {"Misc", 7, 6, TEXT, 0},
      {"ResourceHash", 8, 7, HASH, 0},
      {"UniqueHash", 0, 0, HASH, 11}},
     {P,
      P,
      {"AuditType", 2, 2, U32, 0},
      {"DateLogged", 3, 3, DATE, 0},
      {"Description", 5, 4, TEXT, 0},
      {"Count", 6, 5, U32, 0},
      {"Misc", 7, 6, TEXT, 0},
      {"ResourceHash", 8, 7, HASH, 0},
      {"LoggingDeviceId", 9, 8, I32, 0}},
     {{"DateSeen", 4, 1000, DATE, 2}, {"Id", 1, 1001, U32, 11}, {"UniqueHash", 0, 1002, HASH, 11}}},
    {"QZResourceDeviceAlert",
     make<QZResourceDeviceAlert>,
     6,
     {{"Alert", 5, 4, U32, 0},
      {"Description", 6, 5, TEXT, 0},
      {"DeviceId", 3, 3, I32, 0},
      {"Id", 1, 0, U32, 11},
      {"NormalizedGlobalPath", 4, 6, TEXT, 0},
      {"ResourceHash", 2, 2, HASH, 0},
      {"UniqueHash", 0, 0, HASH, 11}},
     {P,
      P,
      {"ResourceHash", 2, 2, HASH, 0},
      {"DeviceId", 3, 3, I32, 0},
      {"Alert", 5, 4, U32, 0},
      {"Description", 6, 5, TEXT, 0},
      {"NormalizedGlobalPath", 4, 6, TEXT, 0}},
     {{"Id", 1, 1000, U32, 11}, {"UniqueHash", 0, 1001, HASH, 11}}},
    {"QZSystem",
     make<QZSystem>,
     4,
     {{"Deleted", 1, 4, FieldValueType::Bool, 0},
      {"DeletedVersion", 2, 5, U32, 0},
      {"Name", 3, 2, TEXT, 0},
      {"SystemId", 0, 1, U32, 0},
      {"Value", 4, 3, TEXT, 0}},
     {P,
      {"SystemId", 0, 1, U32, 0},
      {"Name", 3, 2, TEXT, 0},
      {"Value", 4, 3, TEXT, 0},
      {"Deleted", 1, 4, FieldValueType::Bool, 0},
      {"DeletedVersion", 2, 5, U32, 0}},
     {P}},
    {"QZImportSession",
     make<QZImportSession>,
     5,
     {{"DeviceId", 5, 5, I32, 0},
      {"EndDateTime", 3, 3, DATE, 0},
      {"Id", 1, 0, U32, 11},
      {"Source", 4, 4, FieldValueType::String, 0},
      {"StartDateTime", 2, 2, DATE, 0},
      {"UniqueHash", 0, 0, HASH, 11}},
     {P,
      P,
      {"StartDateTime", 2, 2, DATE, 0},
      {"EndDateTime", 3, 3, DATE, 0},
      {"Source", 4, 4, FieldValueType::String, 0},
      {"DeviceId", 5, 5, I32, 0}},
     {{"Id", 1, 1000, U32, 11}, {"UniqueHash", 0, 1001, HASH, 11}}},
    {"QZDeletedResource", make<QZDeletedResource>, 1, kTombstoneColumns, {P}, kTombstoneLogging},
    {"QZForgottenResource", make<QZForgottenResource>, 1, kTombstoneColumns, {P}, kTombstoneLogging},
    {"QZGhostedResource", make<QZGhostedResource>, 1, kTombstoneColumns, {P}, kTombstoneLogging},
    {"QZUnknownResource", make<QZUnknownResource>, 1, kTombstoneColumns, {P}, kTombstoneLogging},
};

int highestIndex(FieldMappings mappings) {
    int highest = -1;
    for (const FieldMapping& m : mappings)
        highest = std::max(highest, m.getFieldIndex());
    return highest;
}

TEST(QZRecordFieldTables, EveryKindMatchesItsGoldenTables) {
    QZTest::FakeCatalog catalog;
    for (const KindTables& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto record = kind.make(&catalog);
        EXPECT_EQ(record->typeName(), kind.name);
        EXPECT_EQ(rows(record->getFieldMappingsBySqlColumnName()), kind.byColumn);
        EXPECT_EQ(rows(record->getFieldMappingsBySid()), kind.bySid);
        EXPECT_EQ(rows(record->getFieldMappingsBySidForLogging()), kind.logging);
        EXPECT_EQ(highestIndex(record->getFieldMappingsBySqlColumnName()), kind.maxFieldIndex);
        EXPECT_EQ(record->getType()->maxFieldIndex, kind.maxFieldIndex);
    }
}

TEST(QZRecordFieldTables, ImportableResourceTables) {
    QZTest::FakeCatalog catalog;
    TestImportable record(&catalog);
    const auto byColumn = rows(record.getFieldMappingsBySqlColumnName());
    EXPECT_EQ(byColumn, (std::vector<Row>{{"Categories", 3, 60, I64, 0},
                                          {"DoNotApplyCategoriesToMedia", 5, 90, U32, 0},
                                          {"EffectiveCategories", 6, 0, I64, 2},
                                          {"Id", 1, 0, U32, 11},
                                          {"ImportDevice", 4, 77, I32, 0},
                                          {"ImportSession", 2, 2, FieldValueType::ResourceReference, 0},
                                          {"UniqueHash", 0, 0, HASH, 11}}));
    const auto bySid = rows(record.getFieldMappingsBySid());
    ASSERT_EQ(bySid.size(), 91u);
    for (size_t sid = 0; sid < bySid.size(); ++sid)
        EXPECT_EQ(bySid[sid].column == "-", sid != 2 && sid != 60 && sid != 77 && sid != 90) << sid;
    EXPECT_EQ(rows(record.getFieldMappingsBySidForLogging()),
              (std::vector<Row>{{"EffectiveCategories", 6, 1000, I64, 2},
                                {"Id", 1, 1001, U32, 11},
                                {"UniqueHash", 0, 1002, HASH, 11}}));
    EXPECT_EQ(record.getType(), &PersistableObjectTypes[24]);
}

TEST(QZRecordFieldTables, ColumnLookupFindsExactNamesOnly) {
    QZTest::FakeCatalog catalog;
    QZAuditEntry entry(&catalog);
    const FieldMappingsBySqlColumn byColumn = entry.getFieldMappingsBySqlColumnName();
    for (const FieldMapping& m : byColumn)
        EXPECT_EQ(byColumn.find(m.getSqlColumnName()), &m);
    for (const char* missing : {"", "A", "Audit", "AuditTypes", "Zzz", "id"})
        EXPECT_EQ(byColumn.find(missing), byColumn.endPosition()) << missing;
}

} // namespace
