// Record reads against a real catalog database: upsert-then-read round trips of every record kind built, reads by
// id and hash, kinds that live in Resource, refreshes through supersession, kind and revision lookups and the
// sorted value sets of caller-built queries.
#include "QZAuditEntry.h"
#include "QZCatalog.h"
#include "QZDBResult.h"
#include "QZDeletedResource.h"
#include "QZDeviceData.h"
#include "QZFolder.h"
#include "QZFolderDeviceLink.h"
#include "QZImportSession.h"
#include "QZMedia.h"
#include "QZMediaMLHelper.h"
#include "QZNetworkNode.h"
#include "QZPersistableObjectTypes.h"
#include "QZRecordStoreCatalog.h"
#include "QZResourceDeviceAlert.h"
#include "QZSQLINSERTQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZSystem.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class QZCatalogRecordReadsTest : public ::testing::Test {
protected:
    std::shared_ptr<QZTest::RecordStoreCatalog> catalog = std::make_shared<QZTest::RecordStoreCatalog>();

    static QZHash hashOf(const char* text) { return QZHash::computedFrom(std::string(text)); }

    void run(const std::string& sql) {
        auto connection = catalog->getDBConnection();
        ASSERT_EQ(connection->runSeriesOfNonQueries(sql), QZDBError::NoError) << sql;
    }
    // The stored fields that differ between two records of one kind, by column name.
    static std::vector<std::string> differences(const QZPersistableObject& a, const QZPersistableObject& b) {
        std::vector<std::string> names;
        for (const FieldMapping& mapping : a.getFieldMappingsBySqlColumnName())
            if (!mapping.isPlaceholder() && !(mapping.getFlags() & FieldNotStored) && !mapping.isEqualFieldValue(a, b))
                names.push_back(mapping.getSqlColumnName());
        return names;
    }
};

TEST_F(QZCatalogRecordReadsTest, EveryRecordKindRoundTripsThroughItsRows) {
    const QZDateTime when = QZDateTime::fromUnixEpochMS(1700000000000, INT_MIN);
    struct Case {
        const QZPersistableObjectTypeEntry* kind;
        std::function<void(QZPersistableObject&)> fill;
    };
    const Case cases[] = {
        {QZFolder::Type,
         [&](QZPersistableObject& o) {
             auto& folder = dynamic_cast<QZFolder&>(o);
             folder.setRootDeviceLabel("Disk");
             folder.setIsPrivate(true);
             folder.getParentFolder().setHash(hashOf("parent"));
             folder.setLocalRootOrTemporaryPath(QZFSPath("/data/photos"));
         }},
        {QZMedia::Type,
         [&](QZPersistableObject& o) {
             auto& media = dynamic_cast<QZMedia&>(o);
             media.setStarRating(4);
             media.setCaption(QZString("a caption"));
             media.setDateCreated(when);
             media.getContainingFolder().setHash(hashOf("folder"));
         }},
        {QZFolderDeviceLink::Type,
         [&](QZPersistableObject& o) {
             auto& link = dynamic_cast<QZFolderDeviceLink&>(o);
             link.getFolder().setHash(hashOf("linked folder"));
             link.setDeviceId(QZDeviceId(3));
             link.setSmallIntention(QZFilterIntention::Custom);
             link.setLargeKeywords("sea");
         }},
        {QZAuditEntry::Type,
         [&](QZPersistableObject& o) {
             auto& entry = dynamic_cast<QZAuditEntry&>(o);
             entry.setAuditType(3);
             entry.setDescription("moved");
             entry.setResourceHash(hashOf("resource"));
             entry.setLoggingDeviceId(QZDeviceId(4));
             entry.setDateLogged(when);
         }},
        {QZImportSession::Type,
         [&](QZPersistableObject& o) {
             auto& session = dynamic_cast<QZImportSession&>(o);
             session.setSource(QZString("Card"));
             session.setEndDateTime(when);
             session.setDeviceId(QZDeviceId(6));
         }},
        {QZResourceDeviceAlert::Type,
         [&](QZPersistableObject& o) {
             auto& alert = dynamic_cast<QZResourceDeviceAlert&>(o);
             alert.setResourceHash(hashOf("alerted"));
             alert.setDeviceId(QZDeviceId(5));
             alert.setAlert(2);
         }},
        {QZMediaMLHelper::Type,
         [&](QZPersistableObject& o) {
             auto& helper = dynamic_cast<QZMediaMLHelper&>(o);
             helper.setFaceDetectionVersion(3);
             helper.setOcrDetectionVersion(2);
         }},
        {QZNetworkNode::Type,
         [&](QZPersistableObject& o) {
             auto& node = dynamic_cast<QZNetworkNode&>(o);
             node.setDeviceId(QZDeviceId(21));
             node.setNodeName(QZString("Laptop"));
             node.setLongId(hashOf("long id"));
             node.setDeviceCreationTime(when);
         }},
        {QZDeviceData::Type,
         [&](QZPersistableObject& o) {
             auto& data = dynamic_cast<QZDeviceData&>(o);
             data.setDeviceId(QZDeviceId(22));
             data.setBuild("build 7");
             data.setResourceCount(5);
         }},
        {QZSystem::Type,
         [&](QZPersistableObject& o) {
             auto& system = dynamic_cast<QZSystem&>(o);
             system.setSystemId(4);
             system.setName("theme");
             system.setValue("dark");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind->className);
        std::shared_ptr<QZPersistableObject> written = catalog->createObjectFromType(c.kind);
        ASSERT_TRUE(written);
        const std::shared_ptr<QZPersistableObject> empty = catalog->createObjectFromType(c.kind);
        c.fill(*written);
        ASSERT_FALSE(differences(*written, *empty).empty());
        ASSERT_EQ(written->persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
                  QZDBError::NoError);

        std::shared_ptr<QZPersistableObject> read;
        if (auto resource = std::dynamic_pointer_cast<QZResource>(written)) {
            read = catalog->getResourceByHash(c.kind, resource->getUniqueHash());
            ASSERT_TRUE(read);
            EXPECT_EQ(catalog->getResourceByID(c.kind, resource->getId())->getType(), c.kind);
            EXPECT_EQ(catalog->getResourceTypeByHashSlowly(resource->getUniqueHash()), c.kind);
            EXPECT_EQ(catalog->getTRevForResource(*resource), resource->getMarshalTRev());
        } else {
            read = catalog->getObjectByID(c.kind, written->getId());
            ASSERT_TRUE(read);
            EXPECT_EQ(read->getMarshalTRev(), written->getMarshalTRev());
        }
        EXPECT_EQ(read->getType(), c.kind);
        EXPECT_EQ(differences(*written, *read), std::vector<std::string>());
        EXPECT_TRUE(read->getModifiedFields().none());
    }
}

TEST_F(QZCatalogRecordReadsTest, TypedReadsByIdAndHash) {
    QZMedia media(catalog.get());
    media.setStarRating(2);
    ASSERT_EQ(media.persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
              QZDBError::NoError);
    std::shared_ptr<QZMedia> byId = catalog->getResourceByID<QZMedia>(media.getId());
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->getUniqueHash(), media.getUniqueHash());
    std::shared_ptr<QZMedia> byHash = catalog->getResourceByHash<QZMedia>(media.getUniqueHash());
    ASSERT_TRUE(byHash);
    EXPECT_EQ(byHash->getStarRating(), 2);
    EXPECT_FALSE(catalog->getResourceByID<QZMedia>(media.getId() + 1));
    EXPECT_FALSE(catalog->getResourceByHash<QZMedia>(hashOf("none")));

    QZFolder folder(catalog.get());
    folder.setRootDeviceLabel("Disk");
    ASSERT_EQ(folder.persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
              QZDBError::NoError);
    std::shared_ptr<QZFolder> copy = catalog->getResourceByHash<QZFolder>(folder.getUniqueHash());
    std::shared_ptr<const QZFolder> shared = catalog->getResourceByHash<const QZFolder>(folder.getUniqueHash());
    ASSERT_TRUE(copy && shared);
    EXPECT_EQ(copy->getRootDeviceLabel(), "Disk");
    EXPECT_EQ(shared->getRootDeviceLabel(), "Disk");
}

TEST_F(QZCatalogRecordReadsTest, UnknownHashesKindsWithoutClassesAndTombstones) {
    EXPECT_EQ(catalog->getResourceTypeByHashSlowly(hashOf("none")), QZResource::Type);
    EXPECT_FALSE(catalog->getResourceByHash(QZMedia::Type, hashOf("none")));

    // An album row, whose kind has no class here: no record comes back.
    const QZHash album = hashOf("album");
    run("INSERT INTO Album (Id, UniqueHash, Name) VALUES (7, x'" + album.toString(false) + "', 'Trip')");
    EXPECT_FALSE(catalog->getResourceByHash(&PersistableObjectTypes[10], album));

    // A tombstone lives in Resource only: read by id it gets its hash, its id and its extension data.
    const QZHash gone = hashOf("gone");
    const QZTRev revision(gone, QZDeletedResource::Type->kindCode, QZDeviceId(3));
    QZRecordBJsonWriter extension;
    extension.String(40, std::string("kept"));
    auto connection = catalog->getDBConnection();
    QZSQLINSERTQueryBuilder insert("Resource", false, true);
    insert.addColumn("Id", insert.bind(9));
    insert.addColumn("UniqueHash", insert.bind(gone));
    insert.addColumn("TRevVer", insert.bind(revision.getTRevKindAndVersion()));
    insert.addColumn("ExtensionData", insert.bind(static_cast<const QZBJson&>(extension)));
    ASSERT_EQ(connection->nonQuery(insert, false), QZDBError::NoError);
    std::shared_ptr<QZResource> tombstone = catalog->getResourceByID(QZDeletedResource::Type, 9);
    ASSERT_TRUE(tombstone);
    EXPECT_TRUE(tombstone->isDeleted());
    EXPECT_EQ(tombstone->getUniqueHash(), gone);
    EXPECT_EQ(tombstone->getId(), 9u);
    EXPECT_TRUE(std::ranges::equal(tombstone->getMarshalExtensionData().bytes(), extension.bytes()));
    EXPECT_EQ(catalog->getResourceTypeByHashSlowly(gone), QZDeletedResource::Type);
}

TEST_F(QZCatalogRecordReadsTest, RefreshFollowsSupersessionByHashAndKeepsTheObjectWhenTheRowIsGone) {
    QZImportSession first(catalog.get());
    first.setSource(QZString("first"));
    QZImportSession second(catalog.get());
    second.setSource(QZString("second"));
    for (QZImportSession* session : {&first, &second})
        ASSERT_EQ(session->persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
                  QZDBError::NoError);
    catalog->addSupercession({first.getUniqueHash(), 23}, {second.getUniqueHash(), 23});

    QZImportSession refreshed = first;
    ASSERT_EQ(refreshed.refreshFromDB(true), QZDBError::NoError);
    EXPECT_EQ(refreshed.getSource().serialize(SerializationFlags(8)), "second");
    ASSERT_EQ(refreshed.refreshFromDB(false), QZDBError::NoError) << "by id: its own row";
    EXPECT_EQ(refreshed.getId(), second.getId());

    QZImportSession vanished(catalog.get());
    vanished.setSource(QZString("kept"));
    vanished.setId(999);
    EXPECT_EQ(catalog->refreshResource(vanished, false), QZDBError::NoMoreRows);
    EXPECT_EQ(vanished.getSource().serialize(SerializationFlags(8)), "kept");
}

TEST_F(QZCatalogRecordReadsTest, ColumnPositionsAreResolvedOncePerKindAndChosenColumnsAreReadByName) {
    QZImportSession session(catalog.get());
    session.setSource(QZString("Card"));
    ASSERT_EQ(session.persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
              QZDBError::NoError);
    auto connection = catalog->getDBConnection();

    QZSQLSELECTQueryBuilder whole("*", "ImportSession", false, false);
    std::shared_ptr<QZDBResult> row;
    ASSERT_EQ(connection->queryRow(whole, row, false), QZDBError::NoError);
    for (const FieldMapping& mapping : catalog->getFieldListForObject(session, row.get()))
        EXPECT_EQ(mapping.getResultColumn(), row->getColumnId(mapping.getSqlColumnName()))
            << mapping.getSqlColumnName();

    QZSQLSELECTQueryBuilder chosen("Source, UniqueHash", "ImportSession", false, false);
    ASSERT_EQ(connection->queryRow(chosen, row, false), QZDBError::NoError);
    auto read = catalog->createResourceAndPopulate<QZImportSession>(*row);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getSource().serialize(SerializationFlags(8)), "Card");
    EXPECT_EQ(read->getUniqueHash(), session.getUniqueHash());
    EXPECT_EQ(read->getId(), 0u) << "a column the row lacks keeps its value";
    auto media = std::make_shared<QZMedia>(catalog.get());
    for (const FieldMapping& mapping : catalog->getFieldListForObject(*media, nullptr))
        EXPECT_EQ(mapping.getResultColumn(), -1) << "without a row every field is read by name";
}

TEST_F(QZCatalogRecordReadsTest, SearchesOfEveryRecordOfAKind) {
    QZCatalogGeneralSearcher<QZImportSession> searcher(QZ_SOURCE_LOCATION);
    EXPECT_FALSE(catalog->searchResourcesHasAny(searcher));
    EXPECT_EQ(catalog->searchResourcesCountOnly(searcher, ""), 0u);
    for (const char* source : {"one", "two", "two"}) {
        QZImportSession session(catalog.get());
        session.setSource(QZString(source));
        ASSERT_EQ(session.persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
                  QZDBError::NoError);
    }
    EXPECT_TRUE(catalog->searchResourcesHasAny(searcher));
    EXPECT_EQ(catalog->searchResourcesCountOnly(searcher, ""), 3u);
    EXPECT_EQ(catalog->searchResourcesCountOnly(searcher, "Id"), 3u);
    EXPECT_EQ(catalog->searchResourcesCountOnly(searcher, "NoSuchColumn"), 0u) << "a failed query counts nothing";
    std::vector<std::shared_ptr<QZImportSession>> all =
        catalog->searchResourcesPopulateAll(searcher, pplx::cancellation_token::none());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->getSource().serialize(SerializationFlags(8)), "one");
    EXPECT_NE(all[0]->getId(), 0u);
    pplx::cancellation_token_source cancelled;
    cancelled.cancel();
    EXPECT_TRUE(catalog->searchResourcesPopulateAll(searcher, cancelled.get_token()).empty());
    QZCatalogGeneralSearcher<QZMedia> media(QZ_SOURCE_LOCATION);
    EXPECT_FALSE(catalog->searchResourcesHasAny(media));

    // The searcher's own conditions select the rows.
    QZCatalogGeneralSearcher<QZImportSession> some(QZ_SOURCE_LOCATION);
    some.includedIds = {all[0]->getId(), all[2]->getId()};
    const std::vector<std::shared_ptr<QZImportSession>> found =
        catalog->searchResourcesPopulateAll(some, pplx::cancellation_token::none());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1]->getId(), all[2]->getId());
    EXPECT_EQ(catalog->searchResourcesCountOnly(some, ""), 2u);
    EXPECT_NE(some.lastQuery.find("ImportSession"), std::string::npos) << some.lastQuery;
    some.includedIds = {all[2]->getId() + 100};
    EXPECT_FALSE(catalog->searchResourcesHasAny(some));
    EXPECT_EQ(catalog->searchResourcesCountOnly(some, ""), 0u);
}

TEST_F(QZCatalogRecordReadsTest, ValueSetsAreSortedAndHoldEachValueOnce) {
    run("CREATE TABLE Dates (Value int);"
        "INSERT INTO Dates VALUES (30), (10), (20), (10), (30), (NULL);");
    const auto values = [](const vector_set<QZDateTime>& set) {
        std::vector<int64_t> out;
        for (const QZDateTime& date : set)
            out.push_back(int64_t{date.time}); // a copy: the packed member is not aligned
        return out;
    };
    for (const char* orderBy : {"", "Value"}) {
        QZSQLSELECTQueryBuilder builder("Value", "Dates", false, false);
        builder.addWhereAND("Value IS NOT NULL");
        EXPECT_EQ(values(catalog->searchResourcesVectorSet<QZDateTime>(builder, "Id", orderBy,
                                                                       pplx::cancellation_token::none())),
                  (std::vector<int64_t>{10, 20, 30}))
            << orderBy;
    }
    pplx::cancellation_token_source cancelled;
    cancelled.cancel();
    QZSQLSELECTQueryBuilder builder("Value", "Dates", false, false);
    EXPECT_TRUE(catalog->searchResourcesVectorSet<QZDateTime>(builder, "Id", "", cancelled.get_token()).empty());
}

} // namespace
