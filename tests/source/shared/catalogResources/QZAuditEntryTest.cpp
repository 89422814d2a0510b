// Tests of the audit entry and of the generated copy operations: the DateSeen stamp of every upsert, clone and
// copyFrom of every member.
#include "QZAuditEntry.h"
#include "QZFakeCatalog.h"

#include <gtest/gtest.h>

namespace {

class QZAuditEntryTest : public ::testing::Test {
protected:
    QZTest::FakeCatalog catalog;
};

TEST_F(QZAuditEntryTest, EveryUpsertRestampsDateSeenWithoutCountingAsAPreUpsertChange) {
    auto entry = std::make_shared<QZAuditEntry>(&catalog);
    entry->setAuditType(314);
    const QZDateTime before = QZDateTime::utcNow();
    ASSERT_EQ(entry->persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
              QZDBError::NoError);
    EXPECT_GE(entry->getDateSeen(), before);
    EXPECT_EQ(std::count(catalog.calls.begin(), catalog.calls.end(), "PREUPSERT-MODIFIED"), 0);

    entry->setDateSeen(QZDateTime());
    entry->setCount(2);
    ASSERT_EQ(entry->persistToDB(QZ_SOURCE_LOCATION, true, nullptr, false, QZDeviceId(4), false), QZDBError::NoError);
    EXPECT_FALSE(entry->getDateSeen().empty()) << "replicated upserts restamp too";
}

TEST_F(QZAuditEntryTest, CloneAndCopyFromCarryEveryMember) {
    auto entry = std::make_shared<QZAuditEntry>(&catalog);
    entry->setUniqueHash(QZHash::computedFrom(std::string("e")));
    entry->setId(3);
    entry->setAuditType(298);
    entry->setDescription("copy folder");
    entry->setDateSeen(QZDateTime::fromUnixEpochMS(9, 0));
    entry->setLoggingDeviceId(QZDeviceId(5));
    entry->setMarshalTRev(QZTRev(entry->getUniqueHash(), 12, QZDeviceId(5)));
    entry->setStealReason("STEAL-ONE");
    entry->setIsSystemInitiatedUpdate(true);
    QZExtensionData unknown;
    unknown.Int32(40, 1);
    entry->setMarshalExtensionData(std::move(unknown));
    std::bitset<128> bits;
    bits.set(5).set(9);
    entry->setModifiedFields(bits);

    auto expectSame = [&](const QZAuditEntry& copy) {
        for (const FieldMapping& m : entry->getFieldMappingsBySqlColumnName())
            EXPECT_TRUE(m.isEqualFieldValue(*entry, copy)) << m.getSqlColumnName();
        EXPECT_EQ(copy.getModifiedFields(), bits);
        EXPECT_EQ(copy.getMarshalTRev(), entry->getMarshalTRev());
        EXPECT_TRUE(
            std::ranges::equal(copy.getMarshalExtensionData().bytes(), entry->getMarshalExtensionData().bytes()));
        EXPECT_EQ(copy.getStealReason(), "STEAL-ONE");
        EXPECT_TRUE(copy.getIsSystemInitiatedUpdate());
        EXPECT_EQ(copy.getCatalog(), &catalog);
    };
    auto clone = std::dynamic_pointer_cast<QZAuditEntry>(entry->clone());
    ASSERT_TRUE(clone);
    expectSame(*clone);
    EXPECT_EQ(clone->getShared(), clone) << "the clone is shared-owned on its own";

    QZAuditEntry target(&catalog);
    target.copyFrom(entry.get());
    expectSame(target);
    // The copies own their bytes.
    entry->getMarshalExtensionData().Int32(41, 2);
    EXPECT_FALSE(
        std::ranges::equal(clone->getMarshalExtensionData().bytes(), entry->getMarshalExtensionData().bytes()));
}

TEST_F(QZAuditEntryTest, SettersMarkOnlyRealChanges) {
    QZAuditEntry entry(&catalog);
    entry.setModifiedFields({});
    EXPECT_FALSE(entry.setDescription(std::string()));
    EXPECT_FALSE(entry.setLoggingDeviceId(QZDeviceId::Empty));
    EXPECT_TRUE(entry.getModifiedFields().none());
    EXPECT_TRUE(entry.setMisc("m"));
    EXPECT_TRUE(entry.setResourceHash(QZHash::computedFrom(std::string("r"))));
    std::bitset<128> expected;
    expected.set(7).set(8);
    EXPECT_EQ(entry.getModifiedFields(), expected);
}

} // namespace
