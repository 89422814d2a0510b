// Tests of resources against the recording fake catalog: deletion, forgetting and supersession calls, the survivor
// rule, identity, buckets, the write on the catalog thread and references.
#include "QZAuditEntry.h"
#include "QZDeletedResource.h"
#include "QZFakeCatalog.h"
#include "QZForgottenResource.h"
#include "QZGhostedResource.h"
#include "QZImportSession.h"
#include "QZPersistableObjectTypes.h"
#include "QZResourceDeviceAlert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

class QZResourceTest : public ::testing::Test {
protected:
    // A stored audit entry with row id `id` and a hash made from `seed`.
    std::shared_ptr<QZAuditEntry> stored(uint32_t id, const char* seed) {
        auto entry = std::make_shared<QZAuditEntry>(&catalog);
        entry->setUniqueHash(QZHash::computedFrom(std::string(seed)));
        entry->setDescription(seed);
        catalog.nextId = id;
        EXPECT_EQ(entry->persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
                  QZDBError::NoError);
        catalog.calls.clear();
        return entry;
    }

    QZTest::FakeCatalog catalog;
};

TEST_F(QZResourceTest, DeleteWritesATombstoneUnderTheMutexAndCountsTheDeletion) {
    auto entry = stored(7, "a");
    EXPECT_EQ(entry->archiveResource(QZ_SOURCE_LOCATION, QZFSPath("/photos/a.jpg")), QZDBError::NoError);
    EXPECT_THAT(catalog.calls, ElementsAre("lock deleteResource", "beginDelete 7",
                                           "upsertResource QZDeletedResource id=7 replicated=0",
                                           "wasJustDeleted QZAuditEntry path=/photos/a.jpg", "endDelete 7", "unlock"));
    const auto tombstone = catalog.resources.at(entry->getUniqueHash());
    EXPECT_TRUE(tombstone->isDeleted());
    EXPECT_EQ(tombstone->getId(), 7u);
    EXPECT_EQ(catalog.upsertCallers.back(), "TestBody") << "the tombstone is written at the caller's location";
}

TEST_F(QZResourceTest, ForgetWritesAForgottenTombstoneWithoutMutexOrCount) {
    auto entry = stored(8, "b");
    EXPECT_EQ(entry->forgetResource(QZ_SOURCE_LOCATION, QZFSPath("/x")), QZDBError::NoError);
    EXPECT_THAT(catalog.calls, ElementsAre("upsertResource QZForgottenResource id=8 replicated=0",
                                           "wasJustDeleted QZAuditEntry forgotten path=/x"));
    EXPECT_EQ(catalog.resources.at(entry->getUniqueHash())->getType()->kindCode, 244);
}

TEST_F(QZResourceTest, TombstonesDeletedAgain) {
    auto entry = stored(9, "c");
    entry->forgetResource(QZ_SOURCE_LOCATION, QZFSPath());
    catalog.calls.clear();

    QZDeletedResource deleted(&catalog);
    QZGhostedResource ghosted(&catalog);
    EXPECT_EQ(deleted.deleteResource(QZ_SOURCE_LOCATION, false), QZDBError::NoError);
    EXPECT_EQ(ghosted.deleteResource(QZ_SOURCE_LOCATION, false), QZDBError::NoError);
    EXPECT_EQ(ghosted.forgetResource(QZ_SOURCE_LOCATION, QZFSPath()), QZDBError::NoError);
    EXPECT_TRUE(catalog.calls.empty()) << "deleting or forgetting a deletion or ghosted tombstone writes nothing";

    auto forgotten = std::static_pointer_cast<QZResource>(catalog.resources.at(entry->getUniqueHash())->clone());
    EXPECT_EQ(forgotten->deleteResource(QZ_SOURCE_LOCATION, false), QZDBError::NoError);
    EXPECT_THAT(catalog.calls,
                ElementsAre("lock deleteResource", "beginDelete 9",
                            "upsertResource QZDeletedResource id=9 replicated=0", "endDelete 9", "unlock"));
}

TEST_F(QZResourceTest, SupersedeLinksTheRecordToItsSuccessor) {
    auto a = stored(1, "a");
    auto b = stored(2, "b");
    EXPECT_EQ(a->supercedeTo(b.get()), QZDBError::NoError);
    EXPECT_THAT(catalog.calls, ElementsAre("lock supercedeTo", "createLink 65",
                                           "upsertResource QZUnknownResource id=0 replicated=0", "unlock"));
    ASSERT_EQ(catalog.links.size(), 1u);
    EXPECT_EQ(catalog.links[0].source, a->getUniqueHash());
    EXPECT_EQ(catalog.links[0].target, b->getUniqueHash());
}

TEST_F(QZResourceTest, SupersedeRefusals) {
    auto a = stored(1, "a");
    auto same = std::make_shared<QZAuditEntry>(&catalog);
    same->setUniqueHash(a->getUniqueHash());
    auto unhashed = std::make_shared<QZAuditEntry>(&catalog);
    auto tombstone = std::make_shared<QZDeletedResource>(&catalog);
    tombstone->setUniqueHash(QZHash::computedFrom(std::string("gone")));
    struct Case {
        const char* what;
        QZResource* from;
        QZResource* to;
        QZDBError result;
    };
    const Case cases[] = {
        {"no successor", a.get(), nullptr, QZDBError::UnknownError},
        {"equal hashes", a.get(), same.get(), QZDBError::UnknownError},
        {"empty hash", unhashed.get(), a.get(), QZDBError::UnknownError},
        {"successor is a deletion tombstone", a.get(), tombstone.get(), QZDBError::NoError},
        {"record is a deletion tombstone", tombstone.get(), a.get(), QZDBError::NoError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.from->supercedeTo(c.to), c.result);
    }
    EXPECT_TRUE(catalog.calls.empty());
    EXPECT_TRUE(catalog.links.empty());
}

TEST_F(QZResourceTest, ThereCanOnlyBeOneSupersedesTheLoser) {
    auto low = stored(1, "a");
    auto high = stored(2, "b");
    if (low->getUniqueHash() > high->getUniqueHash())
        std::swap(low, high);
    struct Case {
        const char* what;
        bool aYields, bYields;
        bool aSurvives;
    };
    const Case cases[] = {
        {"larger hash survives", false, false, true},
        {"a yields", true, false, false},
        {"b yields", false, true, true},
        {"both yield: b survives", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        catalog.links.clear();
        bool aSurvives = !c.aSurvives;
        EXPECT_EQ(QZResource::isOneTheOnlyOne(high.get(), low.get(), c.aYields, c.bYields), c.aSurvives);
        EXPECT_EQ(QZResource::thereCanOnlyBeOne(high.get(), low.get(), c.aYields, c.bYields, &aSurvives),
                  QZDBError::NoError);
        EXPECT_EQ(aSurvives, c.aSurvives);
        ASSERT_EQ(catalog.links.size(), 1u);
        EXPECT_EQ(catalog.links[0].target, c.aSurvives ? high->getUniqueHash() : low->getUniqueHash());
    }
    auto twin = std::make_shared<QZAuditEntry>(&catalog);
    twin->setUniqueHash(high->getUniqueHash());
    bool untouched = true;
    EXPECT_EQ(QZResource::thereCanOnlyBeOne(high.get(), twin.get(), false, false, &untouched), QZDBError::UnknownError);
    EXPECT_TRUE(untouched) << "an error leaves the out flag unwritten";
}

TEST_F(QZResourceTest, SameResource) {
    auto a = stored(1, "a");
    auto b = stored(2, "b");
    auto aCopy = std::static_pointer_cast<const QZResource>(a->clone());
    auto newOne = std::make_shared<QZAuditEntry>(&catalog);
    auto otherNew = std::make_shared<QZAuditEntry>(&catalog);
    auto newTwin = std::make_shared<QZAuditEntry>(&catalog);
    newOne->setUniqueHash(QZHash::computedFrom(std::string("new")));
    newTwin->setUniqueHash(newOne->getUniqueHash());
    EXPECT_TRUE(QZResource::isSameResource(nullptr, nullptr));
    EXPECT_FALSE(QZResource::isSameResource(a, nullptr));
    EXPECT_TRUE(QZResource::isSameResource(a, aCopy));
    EXPECT_FALSE(QZResource::isSameResource(a, b));
    EXPECT_FALSE(QZResource::isSameResource(newOne, otherNew)) << "two unsaved records are told apart by hash";
    EXPECT_TRUE(QZResource::isSameResource(newOne, newTwin));
    EXPECT_TRUE(QZResource::isSameResource(otherNew, otherNew));
}

TEST_F(QZResourceTest, IdentityAndBucket) {
    QZResourceDeviceAlert alert(&catalog);
    alert.calculateHash();
    // empty hash, QZDeviceId::Empty, alert 0, empty text
    const uint8_t stream[] = {0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(alert.getUniqueHash(), QZHash::computedFrom(stream, sizeof stream));

    QZAuditEntry entry(&catalog);
    entry.assignIdentifier(true);
    EXPECT_TRUE(entry.getUniqueHash().empty()) << "replicated records keep the hash they came with";
    entry.assignIdentifier(false);
    const QZHash first = entry.getUniqueHash();
    EXPECT_FALSE(first.empty());
    entry.assignIdentifier(false);
    EXPECT_EQ(entry.getUniqueHash(), first);

    std::array<uint8_t, QZHash::kSize> bytes{};
    bytes[0] = 0xAB;
    bytes[1] = 0xCD;
    entry.setUniqueHash(QZHash(bytes));
    EXPECT_EQ(entry.getBucket(), 0xABC);
}

TEST_F(QZResourceTest, NewResourceCountsEveryFieldChanged) {
    QZAuditEntry entry(&catalog);
    EXPECT_TRUE(entry.getModifiedFields().all());
    auto copy = entry.clone();
    EXPECT_TRUE(copy->getModifiedFields().all());
    entry.setModifiedFields({});
    EXPECT_FALSE(entry.setUniqueHash(QZHash()));
    EXPECT_TRUE(entry.getModifiedFields().none());
    EXPECT_TRUE(entry.setId(5));
    EXPECT_TRUE(entry.getModifiedFields().test(1));
}

TEST_F(QZResourceTest, AsyncWriteAppliesTheModifierToTheStoredState) {
    auto entry = stored(3, "async");
    catalog.resources.at(entry->getUniqueHash())->setModifiedFields({});
    const QZDBError unchanged = entry->persistToDBAsyncInternal([](QZResource*) {}, QZ_SOURCE_LOCATION).get();
    EXPECT_EQ(unchanged, QZDBError::NoError);
    EXPECT_THAT(catalog.calls, ElementsAre("lock operator()", "refreshResource byId", "unlock"));

    catalog.calls.clear();
    const QZDBError changed =
        entry
            ->persistToDBAsyncInternal([](QZResource* r) { static_cast<QZAuditEntry*>(r)->setCount(4); },
                                       QZ_SOURCE_LOCATION)
            .get();
    EXPECT_EQ(changed, QZDBError::NoError);
    EXPECT_THAT(catalog.calls, ElementsAre("lock operator()", "refreshResource byId",
                                           "upsertResource QZAuditEntry id=3 replicated=0", "unlock"));
    EXPECT_EQ(static_cast<QZAuditEntry&>(*catalog.resources.at(entry->getUniqueHash())).getCount(), 4u);
}

TEST_F(QZResourceTest, AsyncWritePassesOnTheRefreshError) {
    auto entry = std::make_shared<QZAuditEntry>(&catalog);
    entry->setId(99);
    bool called = false;
    EXPECT_EQ(entry->persistToDBAsyncInternal([&](QZResource*) { called = true; }, QZ_SOURCE_LOCATION).get(),
              QZDBError::NoMoreRows);
    EXPECT_FALSE(called);

    QZAuditEntry unshared(&catalog);
    EXPECT_EQ(unshared.persistToDBAsyncInternal([&](QZResource*) { called = true; }, QZ_SOURCE_LOCATION).get(),
              QZDBError::UnknownError);
    EXPECT_FALSE(called);
}

TEST_F(QZResourceTest, PersistPassesTheUpsertError) {
    catalog.upsertError = QZDBError::ConstraintError;
    QZAuditEntry entry(&catalog);
    EXPECT_EQ(entry.persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
              QZDBError::ConstraintError);
    entry.setNotPersistable(true);
    catalog.calls.clear();
    EXPECT_EQ(entry.persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
              QZDBError::UnknownError);
    EXPECT_TRUE(catalog.calls.empty());
}

TEST_F(QZResourceTest, ToStringNamesHashRevisionAndId) {
    QZAuditEntry entry(&catalog);
    const QZHash hash = QZHash::computedFrom(std::string("t"));
    entry.setUniqueHash(hash);
    entry.setId(12);
    EXPECT_EQ(entry.toString().rfind("rid:" + hash.toString(false) + " id:12 ", 0), 0u);
    entry.setMarshalTRev(QZTRev(hash, 12, QZDeviceId(1)));
    EXPECT_EQ(entry.toString().rfind("trev:" + entry.getMarshalTRev().toTraceString() + " id:12 ", 0), 0u);
    entry.setUniqueHash(QZHash::computedFrom(std::string("other")));
    EXPECT_NE(entry.toString().find(" trev:"), std::string::npos);
    EXPECT_EQ(entry.toString().rfind("rid:", 0), 0u);
}

} // namespace
