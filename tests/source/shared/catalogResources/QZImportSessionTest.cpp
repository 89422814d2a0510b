// Tests of import sessions and importable records: the device stamps of local and replicated stores, and the
// import-session reference.
#include "QZImportSession.h"
#include "QZFakeCatalog.h"
#include "QZImportableResource.h"

#include <gtest/gtest.h>

namespace {

// A concrete importable kind for the tests.
class TestImportable : public QZImportableResource {
public:
    using QZImportableResource::QZImportableResource;
    std::shared_ptr<QZResource> clone() const override { return std::make_shared<TestImportable>(*this); }
    void copyFrom(const QZResource* other) override { *this = static_cast<const TestImportable&>(*other); }
    void calculateHash() override { setUniqueHash(QZHash::computedFrom(std::string("importable"))); }
};

class QZImportSessionTest : public ::testing::Test {
protected:
    QZDBError store(QZResource& record, bool replicated) {
        return record.persistToDB(QZ_SOURCE_LOCATION, replicated, nullptr, false, QZDeviceId(3), false);
    }

    QZTest::FakeCatalog catalog; // local device 7
};

TEST_F(QZImportSessionTest, ALocalStoreStampsThisDevice) {
    QZImportSession local(&catalog);
    local.setDeviceId(QZDeviceId(3));
    ASSERT_EQ(store(local, false), QZDBError::NoError);
    EXPECT_EQ(local.getDeviceId(), catalog.localDevice);

    QZImportSession received(&catalog);
    received.setUniqueHash(QZHash::computedFrom(std::string("s")));
    received.setDeviceId(QZDeviceId(3));
    ASSERT_EQ(store(received, true), QZDBError::NoError);
    EXPECT_EQ(received.getDeviceId(), QZDeviceId(3));
}

TEST_F(QZImportSessionTest, NewLocalImportablesGetTheImportingDevice) {
    struct Case {
        const char* what;
        QZDeviceId preset;
        bool replicated;
        QZDeviceId expected;
    };
    const Case cases[] = {
        {"local, none set", QZDeviceId::Empty, false, QZDeviceId(7)},
        {"local, explicit", QZDeviceId(4), false, QZDeviceId(4)},
        {"replicated", QZDeviceId::Empty, true, QZDeviceId::Empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QZTest::FakeCatalog fresh;
        TestImportable record(&fresh);
        record.setUniqueHash(QZHash::computedFrom(std::string("i")));
        record.setImportDevice(c.preset);
        ASSERT_EQ(record.persistToDB(QZ_SOURCE_LOCATION, c.replicated, nullptr, false, QZDeviceId(3), false),
                  QZDBError::NoError);
        EXPECT_EQ(record.getImportDevice(), c.expected);
    }
    TestImportable stored(&catalog);
    ASSERT_EQ(store(stored, false), QZDBError::NoError);
    stored.setImportDevice(QZDeviceId::Empty);
    ASSERT_EQ(store(stored, false), QZDBError::NoError);
    EXPECT_EQ(stored.getImportDevice(), QZDeviceId::Empty) << "only a new record is stamped";
}

TEST_F(QZImportSessionTest, TheSessionReferenceMarksItsFieldAndResolves) {
    auto session = std::make_shared<QZImportSession>(&catalog);
    ASSERT_EQ(store(*session, false), QZDBError::NoError);
    TestImportable record(&catalog);
    record.setModifiedFields({});
    EXPECT_FALSE(record.getImportSession().setHash(QZHash()));
    EXPECT_TRUE(record.getModifiedFields().none());
    EXPECT_TRUE(record.getImportSession().setHash(session->getUniqueHash()));
    EXPECT_TRUE(record.getModifiedFields().test(2));
    auto target = record.getImportSession().getTarget();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->getUniqueHash(), session->getUniqueHash());

    // A clone's reference belongs to the clone.
    auto clone = std::static_pointer_cast<TestImportable>(record.clone());
    clone->setModifiedFields({});
    record.setModifiedFields({});
    EXPECT_TRUE(clone->getImportSession().setHash(QZHash()));
    EXPECT_TRUE(clone->getModifiedFields().test(2));
    EXPECT_TRUE(record.getModifiedFields().none());
    EXPECT_EQ(record.getImportSession().getHash(), session->getUniqueHash());
}

TEST_F(QZImportSessionTest, ReferencesToAnyKindAndClearedReferences) {
    auto session = std::make_shared<QZImportSession>(&catalog);
    ASSERT_EQ(store(*session, false), QZDBError::NoError);
    TestImportable record(&catalog);
    QZResourceReferenceBase anyKind(&record, 3, QZResource::Type, &catalog);
    EXPECT_FALSE(anyKind.getTarget()) << "an empty hash points nowhere";
    anyKind.setHash(session->getUniqueHash());
    auto target = anyKind.getTarget();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->getType(), QZImportSession::Type);
    anyKind.setHash(QZHash::computedFrom(std::string("not stored")));
    EXPECT_FALSE(anyKind.getTarget());

    // The catalog's deletion processing clears a reference to the deleted record.
    record.getImportSession().setHash(session->getUniqueHash());
    record.setModifiedFields({});
    const FieldMappingsBySqlColumn byColumn = record.getFieldMappingsBySqlColumnName();
    const FieldMapping* mapping = byColumn.find("ImportSession");
    ASSERT_NE(mapping, byColumn.endPosition());
    EXPECT_EQ(mapping->getHashFromField(record), session->getUniqueHash());
    record.clearHashReference(*mapping, session.get());
    EXPECT_TRUE(record.getImportSession().getHash().empty());
    EXPECT_TRUE(record.isFieldModified(2));
}

TEST_F(QZImportSessionTest, AReplicatedUpsertLeavesLocalCategoriesOutOfTheForm) {
    TestImportable record(&catalog);
    record.setEffectiveCategories(12);
    record.setCategories(3);
    QZRecordBJsonWriter writer;
    writer.Type(BJsonType::Object);
    record.serializeToJSON(writer, SerializationFlags(SerializeReplicated));
    writer.Type(BJsonType::End);
    TestImportable received(&catalog);
    received.setEffectiveCategories(5);
    QZBJsonCheckedIterator it = writer.get_begin();
    received.deSerializeFromJSON(it, writer.get_end(), SerializationFlags(SerializeReplicated));
    EXPECT_EQ(received.getCategories(), 3);
    EXPECT_EQ(received.getEffectiveCategories(), 5) << "local fields neither travel nor are reset";
}

} // namespace
