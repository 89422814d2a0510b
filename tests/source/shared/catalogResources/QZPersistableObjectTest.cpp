// Tests of the record base: the binary JSON form of every bookkeeping kind with extension data kept, the fixed keys
// 0 and 100, the modified bits after reading, stale values on reuse, the id hash and the pre-upsert window.
#include "QZAuditEntry.h"
#include "QZFakeCatalog.h"
#include "QZImportSession.h"
#include "QZPersistableObjectTypes.h"
#include "QZResourceDeviceAlert.h"
#include "QZSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const QZBJson& doc) {
    return Bytes(doc.bytes().begin(), doc.bytes().end());
}

// The record's members inside an object.
Bytes serialize(QZPersistableObject& record, uint32_t flags) {
    QZRecordBJsonWriter writer;
    writer.Type(BJsonType::Object);
    record.serializeToJSON(writer, SerializationFlags(flags));
    writer.Type(BJsonType::End);
    return bytesOf(writer);
}

void deserialize(QZPersistableObject& record, const Bytes& bytes, uint32_t flags) {
    QZBJsonCheckedIterator it(bytes.data(), bytes.data() + bytes.size());
    QZBJsonCheckedIterator end(bytes.data() + bytes.size(), bytes.data() + bytes.size());
    record.deSerializeFromJSON(it, end, SerializationFlags(flags));
}

QZTRev revisionOf(QZKindCode kind) {
    return QZTRev(QZHash::computedFrom(std::string("revision")), kind, QZDeviceId(3));
}

struct KindCase {
    QZKindCode code;
    uint16_t unknownKey; // a key no field of the kind claims
    std::function<void(QZPersistableObject&)> fill;
};

const KindCase kBookkeepingKinds[] = {
    {8, 1, [](QZPersistableObject&) {}},
    {240, 1, [](QZPersistableObject&) {}},
    {244, 1, [](QZPersistableObject&) {}},
    {248, 1, [](QZPersistableObject&) {}},
    {12, 1,
     [](QZPersistableObject& r) {
         auto& e = static_cast<QZAuditEntry&>(r);
         e.setAuditType(314);
         e.setDateLogged(QZDateTime::fromUnixEpochMS(1'700'000'000'123, 0));
         e.setDescription("login");
         e.setCount(3);
         e.setMisc("misc");
         e.setResourceHash(QZHash::computedFrom(std::string("folder")));
         e.setLoggingDeviceId(QZDeviceId(12));
     }},
    {37, 1,
     [](QZPersistableObject& r) {
         auto& a = static_cast<QZResourceDeviceAlert&>(r);
         a.setResourceHash(QZHash::computedFrom(std::string("folder")));
         a.setDeviceId(QZDeviceId(4));
         a.setAlert(1);
         a.setDescription("missing");
         a.setDeviceNeutralPath("/Volumes/Pics/a b");
     }},
    {23, 1,
     [](QZPersistableObject& r) {
         auto& s = static_cast<QZImportSession&>(r);
         s.setStartDateTime(QZDateTime::fromUnixEpochMS(1000, 0));
         s.setEndDateTime(QZDateTime::fromUnixEpochMS(2000, 0));
         s.setSource(QZString(std::string("card")));
         s.setDeviceId(QZDeviceId(0));
     }},
    {9, 6,
     [](QZPersistableObject& r) {
         auto& s = static_cast<QZSystem&>(r);
         s.setSystemId(5);
         s.setDeleted(true);
         s.setDeletedVersion(2);
         s.setName("updateRequired");
         s.setValue("true");
     }},
};

class QZPersistableObjectTest : public ::testing::Test {
protected:
    std::shared_ptr<QZPersistableObject> make(QZKindCode code) {
        return PersistableObjectTypes[code].factory(&catalog);
    }

    QZTest::FakeCatalog catalog;
};

TEST_F(QZPersistableObjectTest, EveryBookkeepingKindRoundTripsWithItsUnknownMembers) {
    for (const KindCase& kind : kBookkeepingKinds) {
        SCOPED_TRACE(PersistableObjectTypes[kind.code].className);
        auto source = make(kind.code);
        kind.fill(*source);
        source->setMarshalTRev(revisionOf(kind.code));
        QZExtensionData unknown;
        unknown.Int32(kind.unknownKey, 41);
        unknown.String(900, std::string("from a later version"));
        unknown.Type(901, BJsonType::Object);
        unknown.Uint32(2, 70000);
        unknown.Type(BJsonType::End);
        const Bytes unknownBytes = bytesOf(unknown);
        source->setMarshalExtensionData(std::move(unknown));
        const Bytes sent = serialize(*source, SerializeReplicated);

        auto received = make(kind.code);
        deserialize(*received, sent, SerializeReplicated);
        EXPECT_EQ(bytesOf(received->getMarshalExtensionData()), unknownBytes);
        EXPECT_EQ(received->getMarshalTRev(), revisionOf(kind.code));
        for (const FieldMapping& mapping : received->getFieldMappingsBySid()) {
            if (!mapping.isPlaceholder()) {
                EXPECT_TRUE(mapping.isEqualFieldValue(*source, *received)) << mapping.getSqlColumnName();
            }
        }
        if (received->isResource()) {
            EXPECT_EQ(received->getHashIdentifier(), revisionOf(kind.code).getHashId());
        }
        EXPECT_TRUE(received->getModifiedFields().all());
        // Written again: the revision, the unknown members right after it, then the fields.
        EXPECT_EQ(serialize(*received, SerializeReplicated), sent);
    }
}

TEST_F(QZPersistableObjectTest, FixedKeysAndModifiedBitsOnReading) {
    QZRecordBJsonWriter writer;
    writer.Type(BJsonType::Object);
    writer.Null(0);
    writer.String(100, std::string("replication data"));
    writer.Uint32(2, 296);
    writer.Type(BJsonType::End);
    const Bytes bytes = bytesOf(writer);

    auto entry = std::make_shared<QZAuditEntry>(&catalog);
    entry->setMarshalTRev(revisionOf(12));
    deserialize(*entry, bytes, 0);
    EXPECT_TRUE(entry->getMarshalTRev().empty());
    EXPECT_TRUE(entry->getMarshalExtensionData().bytes().empty()) << "key 100 is neither field nor extension";
    EXPECT_EQ(entry->getAuditType(), 296u);
    EXPECT_TRUE(entry->getModifiedFields().none());
}

TEST_F(QZPersistableObjectTest, AReusedRecordKeepsNoStaleValues) {
    auto entry = std::make_shared<QZAuditEntry>(&catalog);
    entry->setDescription("old");
    entry->setCount(9);
    entry->setDateSeen(QZDateTime::fromUnixEpochMS(5, 0));
    QZRecordBJsonWriter writer;
    writer.Type(BJsonType::Object);
    writer.Uint32(2, 296);
    writer.Type(BJsonType::End);
    deserialize(*entry, bytesOf(writer), SerializeReplicated);
    EXPECT_EQ(entry->getAuditType(), 296u);
    EXPECT_EQ(entry->getDescription(), "") << "a field at its default is absent from the form";
    EXPECT_EQ(entry->getCount(), 0u);
    EXPECT_EQ(entry->getDateSeen(), QZDateTime::fromUnixEpochMS(5, 0)) << "local fields do not travel";
}

TEST_F(QZPersistableObjectTest, DamagedBytesStopReadingWithoutHarm) {
    auto entry = std::make_shared<QZAuditEntry>(&catalog);
    entry->setDescription("a description long enough to be cut");
    entry->setCount(7);
    const Bytes whole = serialize(*entry, 0);
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        auto reader = std::make_shared<QZAuditEntry>(&catalog);
        deserialize(*reader, part, 0);
    }
}

TEST_F(QZPersistableObjectTest, FullSerialisationAddsLocalFieldsAndLoggingKeys) {
    auto entry = std::make_shared<QZAuditEntry>(&catalog);
    entry->setId(4);
    entry->setUniqueHash(QZHash::computedFrom(std::string("entry")));
    entry->setDateSeen(QZDateTime::fromUnixEpochMS(77, 0));
    std::vector<uint32_t> keys;
    auto keysOf = [&](uint32_t flags) {
        const Bytes bytes = serialize(*entry, flags);
        std::vector<uint32_t> found;
        QZBJsonCheckedIterator it(bytes.data(), bytes.data() + bytes.size());
        for (++it; !it.atEnd() && !(*it).isEnd(); ++it)
            found.push_back((*it).key());
        return found;
    };
    EXPECT_EQ(keysOf(SerializeFull), (std::vector<uint32_t>{0, 1000, 1001, 1002}));
    EXPECT_EQ(keysOf(0), (std::vector<uint32_t>{0}));
    EXPECT_NE(entry->toJsonString().find("1001"), std::string::npos);
}

TEST_F(QZPersistableObjectTest, HashIdentifierHoldsTheRowId) {
    QZSystem system(&catalog);
    system.setId(1);
    std::array<uint8_t, QZHash::kSize> expected{};
    expected[0] = 1;
    EXPECT_EQ(system.getHashIdentifier(), QZHash(expected));
    system.setId(0);
    EXPECT_TRUE(system.getHashIdentifier().empty());
    system.setHashIdentifier(QZHash(expected));
    EXPECT_EQ(system.getId(), 1u);
    system.setId(0x01020304);
    EXPECT_EQ(system.getHashIdentifier().data()[0], 0x04);
    EXPECT_EQ(system.getHashIdentifier().data()[3], 0x01);
}

TEST_F(QZPersistableObjectTest, PreUpsertWindowSeesCopySettersOfReplicatedFieldsOnly) {
    QZAuditEntry entry(&catalog);
    entry.setDescription(std::string("outside"));
    entry.setCount(1);
    EXPECT_FALSE(entry.modifiedDuringPreUpsert()) << "outside the window nothing is noted";

    struct Case {
        const char* what;
        std::function<void(QZAuditEntry&)> change;
        bool noted;
    };
    const Case cases[] = {
        {"copy form of a text",
         [](QZAuditEntry& e) {
             const std::string t = "copied";
             e.setDescription(t);
         },
         true},
        {"move form of a text", [](QZAuditEntry& e) { e.setDescription(std::string("moved")); }, false},
        {"by-value form", [](QZAuditEntry& e) { e.setCount(2); }, true},
        {"local-only field", [](QZAuditEntry& e) { e.setDateSeen(QZDateTime::fromUnixEpochMS(1, 0)); }, false},
        {"identity field", [](QZAuditEntry& e) { e.setId(9); }, false},
        {"same value", [](QZAuditEntry& e) { e.setCount(e.getCount()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QZAuditEntry record(&catalog);
        record.setModifiedFields({});
        record.beginPreUpsert(false);
        c.change(record);
        EXPECT_EQ(record.modifiedDuringPreUpsert(), c.noted);
        record.endPreUpsert();
        EXPECT_FALSE(record.modifiedDuringPreUpsert());
    }
}

TEST_F(QZPersistableObjectTest, NotPersistableWritesNothing) {
    QZSystem system(&catalog);
    system.setNotPersistable(true);
    EXPECT_EQ(system.persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
              QZDBError::UnknownError);
    EXPECT_TRUE(catalog.calls.empty());
}

} // namespace
