// Tests of FieldMapping over every value type: binary JSON round trips, defaults left out, the local-only rule,
// resets, comparisons and copies; and embedded binary JSON read whole.
#include "FieldMapping.h"
#include "QZFakeCatalog.h"
#include "QZPersistableObject.h"
#include "QZResourceReferenceBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A record with one field of each value type; field index = position, sid = position + 2.
class AllTypes : public QZPersistableObject {
public:
    explicit AllTypes(QZCatalog* catalog) : QZPersistableObject(catalog) {}
    AllTypes(const AllTypes& other)
        : QZPersistableObject(other), i32(other.i32), device(other.device), u32(other.u32), i64(other.i64), f(other.f),
          d(other.d), b(other.b), text(other.text), bjson(other.bjson), files(other.files),
          localFiles(other.localFiles), string(other.string), path(other.path), dateTime(other.dateTime),
          hash(other.hash), blob(other.blob), reference(other.reference, this), local(other.local) {}

    static const std::vector<FieldMapping>& mappings() {
        static const std::vector<FieldMapping> all = {
            FieldMapping(0, "i32", 2, int32_t(-5), &AllTypes::i32, 0),
            FieldMapping(1, "device", 3, QZDeviceId::Empty, &AllTypes::device, 0),
            FieldMapping(2, "u32", 4, uint32_t(0), &AllTypes::u32, 0),
            FieldMapping(3, "i64", 5, int64_t(0), &AllTypes::i64, 0),
            FieldMapping(4, "f", 6, 0.0f, &AllTypes::f, 0),
            FieldMapping(5, "d", 7, 0.0, &AllTypes::d, 0),
            FieldMapping(6, "b", 8, true, &AllTypes::b, 0),
            FieldMapping(7, "text", 9, std::string("none"), &AllTypes::text, 0),
            FieldMapping(8, "bjson", 10, &AllTypes::bjson, 0),
            FieldMapping(9, "files", 11, &AllTypes::files, 0),
            FieldMapping(10, "localFiles", 12, &AllTypes::localFiles, 0),
            FieldMapping(11, "string", 13, QZString(), &AllTypes::string, 0),
            FieldMapping(12, "path", 14, &AllTypes::path, 0),
            FieldMapping(13, "dateTime", 15, &AllTypes::dateTime, 0),
            FieldMapping(14, "hash", 16, &AllTypes::hash, 0),
            FieldMapping(15, "blob", 17, &AllTypes::blob, 0),
            FieldMapping(16, "reference", 18, &AllTypes::reference, 0),
            FieldMapping(17, "local", 19, int64_t(0), &AllTypes::local, FieldLocalOnly),
        };
        return all;
    }

    const QZPersistableObjectTypeEntry* getType() const override { return NoType; }
    FieldMappingsBySqlColumn getFieldMappingsBySqlColumnName() const override { return FieldMappings(mappings()); }
    FieldMappings getFieldMappingsBySid() const override { return mappings(); }
    FieldMappings getFieldMappingsBySidForLogging() const override { return {}; }
    bool setId(uint32_t) override { return false; }
    uint32_t getId() const override { return 0; }
    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "AllTypes"; }

    int32_t i32 = -5;
    QZDeviceId device = QZDeviceId::Empty;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    float f = 0;
    double d = 0;
    bool b = true;
    std::string text = "none";
    QZRecordBJsonWriter bjson;
    QZFiles files;
    QZLocalFiles localFiles;
    QZString string;
    QZFSPath path;
    QZDateTime dateTime;
    QZHash hash;
    QZBlob blob;
    QZResourceReferenceBase reference{this, 16, nullptr, nullptr};
    int64_t local = 0;
};

struct Case {
    const char* type;
    size_t mapping;
    std::function<void(AllTypes&)> set;
};

const Case kCases[] = {
    {"int32", 0, [](AllTypes& r) { r.i32 = -70000; }},
    {"device", 1, [](AllTypes& r) { r.device = QZDeviceId(0); }},
    {"uint32", 2, [](AllTypes& r) { r.u32 = 0xFFFFFFFF; }},
    {"int64", 3, [](AllTypes& r) { r.i64 = -(int64_t(1) << 40); }},
    {"float", 4, [](AllTypes& r) { r.f = 1.5f; }},
    {"double", 5, [](AllTypes& r) { r.d = 0.1; }},
    {"bool", 6, [](AllTypes& r) { r.b = false; }},
    {"text", 7, [](AllTypes& r) { r.text = ""; }},
    {"bjson", 8,
     [](AllTypes& r) {
         r.bjson.String(1, std::string("inner"));
         r.bjson.Type(2, BJsonType::Array);
         r.bjson.Uint32(300);
         r.bjson.Type(BJsonType::End);
     }},
    {"files", 9, [](AllTypes& r) { r.files.setOrientation(6); }},
    {"localFiles", 10,
     [](AllTypes& r) { r.localFiles.getOrCreateMediaFile(QZMediaFileType::Preview).setFileSize(1234); }},
    {"string", 11, [](AllTypes& r) { r.string = QZString(std::string("shown")); }},
    {"path", 12, [](AllTypes& r) { r.path = QZFSPath("/a/b.jpg"); }},
    {"dateTime", 13, [](AllTypes& r) { r.dateTime = QZDateTime::fromUnixEpochMS(-1234, 0); }},
    {"hash", 14, [](AllTypes& r) { r.hash = QZHash::computedFrom(std::string("h")); }},
    {"blob", 15,
     [](AllTypes& r) {
         r.blob = QZBlob(std::vector<unsigned char>{0, 1, 2, 255});
     }},
    {"reference", 16, [](AllTypes& r) { r.reference.setHash(QZHash::computedFrom(std::string("target"))); }},
};

std::vector<uint8_t> write(const AllTypes& record, uint32_t flags) {
    QZRecordBJsonWriter writer;
    writer.Type(BJsonType::Object);
    for (const FieldMapping& m : AllTypes::mappings())
        m.serializeToJSON(record, writer, SerializationFlags(flags));
    writer.Type(BJsonType::End);
    return {writer.bytes().begin(), writer.bytes().end()};
}

void read(AllTypes& record, const std::vector<uint8_t>& bytes, uint32_t flags) {
    QZBJsonCheckedIterator it(bytes.data(), bytes.data() + bytes.size());
    const QZBJsonCheckedIterator end(bytes.data() + bytes.size(), bytes.data() + bytes.size());
    for (++it; !it.atEnd() && !(*it).isEnd(); ++it) {
        const uint32_t sid = (*it).key();
        ASSERT_GE(sid, 2u);
        AllTypes::mappings()[sid - 2].deSerializeFromJSONIter(QZDeviceId::Empty, record, it, end,
                                                              SerializationFlags(flags));
    }
}

class FieldMappingTest : public ::testing::Test {
protected:
    QZTest::FakeCatalog catalog;
};

TEST_F(FieldMappingTest, EveryTypeRoundTripsAndDefaultsStayOut) {
    AllTypes defaults(&catalog);
    EXPECT_EQ(write(defaults, SerializeFull).size(), 2u) << "a record at its defaults writes no member";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        const FieldMapping& mapping = AllTypes::mappings()[c.mapping];
        AllTypes source(&catalog);
        c.set(source);
        EXPECT_FALSE(mapping.hasDefaultValue(source));
        EXPECT_FALSE(mapping.isEqualFieldValue(source, defaults));
        const std::vector<uint8_t> bytes = write(source, 0);
        AllTypes target(&catalog);
        read(target, bytes, 0);
        EXPECT_TRUE(mapping.isEqualFieldValue(source, target));
        EXPECT_EQ(write(target, 0), bytes);
        for (const FieldMapping& other : AllTypes::mappings())
            if (&other != &mapping) {
                EXPECT_TRUE(other.isEqualFieldValue(target, defaults)) << other.getSqlColumnName();
            }

        AllTypes copy(&catalog);
        mapping.copyFromResourceToResource(copy, source);
        EXPECT_TRUE(mapping.isEqualFieldValue(copy, source));
        mapping.resetToDefault(copy);
        EXPECT_TRUE(mapping.hasDefaultValue(copy));
    }
}

TEST_F(FieldMappingTest, LocalOnlyFieldsNeedSerializeFull) {
    AllTypes source(&catalog);
    source.local = 42;
    EXPECT_EQ(write(source, SerializeReplicated).size(), 2u);
    const std::vector<uint8_t> full = write(source, SerializeFull);
    AllTypes ignored(&catalog);
    read(ignored, full, 0);
    EXPECT_EQ(ignored.local, 0);
    AllTypes taken(&catalog);
    read(taken, full, SerializeFull);
    EXPECT_EQ(taken.local, 42);
}

TEST_F(FieldMappingTest, EmbeddedBinaryJsonIsReadWholeAndNullEmptiesIt) {
    const FieldMapping& mapping = AllTypes::mappings()[8];
    AllTypes source(&catalog);
    kCases[8].set(source);
    std::vector<uint8_t> bytes = write(source, 0);
    // A member after the embedded object must still be read as its own field.
    bytes.pop_back();
    QZRecordBJsonWriter tail;
    tail.Uint32(4, 9);
    tail.Type(BJsonType::End);
    bytes.insert(bytes.end(), tail.bytes().begin(), tail.bytes().end());
    AllTypes target(&catalog);
    read(target, bytes, 0);
    EXPECT_TRUE(mapping.isEqualFieldValue(source, target));
    EXPECT_EQ(target.u32, 9u);

    QZRecordBJsonWriter null;
    null.Type(BJsonType::Object);
    null.Null(10);
    null.Type(BJsonType::End);
    read(target, {null.bytes().begin(), null.bytes().end()}, 0);
    EXPECT_TRUE(mapping.hasDefaultValue(target));
}

TEST_F(FieldMappingTest, MismatchedElementTypesReadAsEmpty) {
    QZRecordBJsonWriter writer;
    writer.Type(BJsonType::Object);
    for (uint16_t sid : {9, 13, 14, 16, 17})
        writer.Uint32(sid, 77);
    writer.Type(BJsonType::End);
    AllTypes target(&catalog);
    target.text = "stale";
    target.blob = QZBlob(std::vector<unsigned char>{1});
    read(target, {writer.bytes().begin(), writer.bytes().end()}, 0);
    EXPECT_EQ(target.text, "");
    EXPECT_TRUE(target.string.str().empty());
    EXPECT_TRUE(target.path.empty());
    EXPECT_TRUE(target.hash.empty());
    EXPECT_TRUE(target.blob.empty());
}

TEST_F(FieldMappingTest, PlaceholdersWriteNothingAndReferencesCarryTheirHash) {
    const FieldMapping placeholder;
    EXPECT_TRUE(placeholder.isPlaceholder());
    AllTypes record(&catalog);
    QZRecordBJsonWriter writer;
    placeholder.serializeToJSON(record, writer, SerializationFlags(SerializeFull));
    EXPECT_TRUE(writer.bytes().empty());

    const FieldMapping& reference = AllTypes::mappings()[16];
    record.setModifiedFields({});
    const QZHash target = QZHash::computedFrom(std::string("t"));
    reference.copyFromResourceToResource(record, record);
    EXPECT_TRUE(record.getModifiedFields().none());
    AllTypes other(&catalog);
    other.reference.setHash(target);
    reference.copyFromResourceToResource(record, other);
    EXPECT_EQ(record.reference.getHash(), target);
    EXPECT_TRUE(record.isFieldModified(16)) << "a reference copies through setHash";
}

} // namespace
