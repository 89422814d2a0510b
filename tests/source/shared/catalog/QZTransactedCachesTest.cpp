// Transacted caches over a real catalog database: loading every cache, folder summaries and child folders, needs
// ids and counts, record writes inside a transaction with commit and rollback, what other threads see, the
// purgeable and count scalars at their bounds, and failed loads.
#include "QZTransactedCaches.h"

#include "QZAppServiceCallbacks.h"
#include "QZBaseEvent.h"
#include "QZCatalogSchema.h"
#include "QZCatalogSqlFunctions.h"
#include "QZDBResult.h"
#include "QZDBTransactionScope.h"
#include "QZDatabaseCatalog.h"
#include "QZDeviceData.h"
#include "QZFolder.h"
#include "QZFolderDeviceLink.h"
#include "QZMedia.h"
#include "QZNetworkNode.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <future>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

using QZTest::DatabaseCatalog;
using Scalar = QZTransactedCacheScalarEnum;

QZHash hashOf(const std::string& name) {
    return QZHash::computedFrom(name);
}

std::string sqlBlob(const QZHash& hash) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "X'";
    for (size_t i = 0; i < QZHash::kSize; ++i) {
        text += digits[hash.data()[i] >> 4];
        text += digits[hash.data()[i] & 15];
    }
    return text + "'";
}

std::string sqlBlob(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "X'";
    for (uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text + "'";
}

vector_set<QZHash> setOf(std::initializer_list<QZHash> hashes) {
    vector_set<QZHash> set;
    for (const QZHash& hash : hashes)
        set.emplace(hash);
    return set;
}

QZDateTime date(int64_t ms) {
    return QZDateTime::fromUnixEpochMS(ms, QZDateTime::kUnsetTZA);
}

// Fills the fields the caches read from the current row.
QZDBError populate(QZPersistableObject& record, QZDBResult& row) {
    if (auto node = dynamic_cast<QZNetworkNode*>(&record)) {
        node->setDeviceId(row.fetchDeviceId("DeviceId"));
        node->setDeleted(row.fetchBool("Deleted"));
    } else if (auto data = dynamic_cast<QZDeviceData*>(&record)) {
        data->setDeviceId(row.fetchDeviceId("DeviceId"));
    } else if (auto folder = dynamic_cast<QZFolder*>(&record)) {
        folder->setUniqueHash(row.fetchHash("UniqueHash"));
        folder->getParentFolder().setHash(row.fetchHash("ParentFolderHash"));
        folder->setFSPathChanged(row.fetchBool("FSPathChanged"));
    } else if (auto link = dynamic_cast<QZFolderDeviceLink*>(&record)) {
        link->setUniqueHash(row.fetchHash("UniqueHash"));
        link->getFolder().setHash(row.fetchHash("FolderHash"));
        link->setDeviceId(row.fetchDeviceId("DeviceId"));
    } else {
        return QZDBError::UnknownError;
    }
    return QZDBError::NoError;
}

class SafeModeServices : public QZAppServiceCallbacks {
public:
    bool isSafeModeOn() override { return safeMode; }
    bool safeMode = false;
};

struct MediaRow {
    int id;
    QZHash folder;
    int stars = 0;
    int64_t start = 1000;
    int64_t end = 2000;
    uint32_t needsId = QZTransactedCaches::kNoNeedsId;
    bool fsPathChanged = false;
    int64_t purgeable = 0;
};

class QZTransactedCachesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QZCatalogSchema::loadSchema(catalog->pool, false), QZDBError::NoError);
        exec("CREATE INDEX Rejected ON Media (ContainingFolderHash, StarRating, DateRangeStart, DateRangeEnd);"
             "CREATE INDEX MediaNeedsId ON Media (NeedsId);");

        QZTransactedCachesHost host;
        host.populate = populate;
        host.isTransferCatalog = [this] { return transfer; };
        host.getPurgeableSizeForLibrary = [this] { return libraryPurgeable; };
        host.services = &services;
        host.fireEventOnMainThread = [this](std::unique_ptr<QZBaseEvent> event) { events.push_back(event->getType()); };
        caches = std::make_shared<QZTransactedCaches>(host);
        caches->init(catalog);
    }

    void exec(const std::string& sql) {
        auto connection = catalog->getDBConnection();
        ASSERT_TRUE(connection);
        ASSERT_EQ(connection->runSeriesOfNonQueries(sql), QZDBError::NoError) << sql;
    }

    void addFolder(const QZHash& hash, const QZHash& parent, bool fsPathChanged = false) {
        exec("INSERT INTO Folder (UniqueHash, ParentFolderHash, FSPathChanged) VALUES (" + sqlBlob(hash) + ", " +
             (parent.empty() ? std::string("NULL") : sqlBlob(parent)) + ", " + (fsPathChanged ? "1" : "0") + ")");
    }
    void writeMediaRow(const MediaRow& m) {
        exec("INSERT OR REPLACE INTO Media (Id, UniqueHash, ContainingFolderHash, StarRating, DateRangeStart, "
             "DateRangeEnd, NeedsId, FSPathChanged) VALUES (" +
             std::to_string(m.id) + ", " + sqlBlob(mediaHash(m.id)) + ", " + sqlBlob(m.folder) + ", " +
             std::to_string(m.stars) + ", " + std::to_string(m.start) + ", " + std::to_string(m.end) + ", " +
             std::to_string(m.needsId) + ", " + (m.fsPathChanged ? "1" : "0") + ")");
    }
    static QZHash mediaHash(int id) { return hashOf("media" + std::to_string(id)); }
    std::shared_ptr<QZMedia> mediaRecord(const MediaRow& m) {
        auto media = std::make_shared<QZMedia>(catalog.get());
        media->setUniqueHash(mediaHash(m.id));
        media->getContainingFolder().setHash(m.folder);
        media->setStarRating(m.stars);
        media->setDateRangeStart(date(m.start));
        media->setDateRangeEnd(date(m.end));
        media->setNeedsId(m.needsId);
        media->setFSPathChanged(m.fsPathChanged);
        QZRecordBJsonWriter purgeable;
        purgeable.Int64(0, m.purgeable);
        media->setPurgeable(std::move(purgeable));
        return media;
    }
    std::shared_ptr<QZFolder> folderRecord(const QZHash& hash, const QZHash& parent, bool fsPathChanged = false) {
        auto folder = std::make_shared<QZFolder>(catalog.get());
        folder->setUniqueHash(hash);
        folder->getParentFolder().setHash(parent);
        folder->setFSPathChanged(fsPathChanged);
        return folder;
    }
    std::shared_ptr<QZFolderDeviceLink> linkRecord(const QZHash& folder, uint32_t device) {
        auto link = std::make_shared<QZFolderDeviceLink>(catalog.get());
        link->getFolder().setHash(folder);
        link->setDeviceId(QZDeviceId(device));
        return link;
    }

    // A record write as the catalog reports it, applied to the caches.
    void write(std::shared_ptr<const QZPersistableObject> object, std::shared_ptr<const QZPersistableObject> previous,
               bool inserted, bool deleted = false) {
        QZUpsertedResource resource;
        resource.record = std::const_pointer_cast<QZPersistableObject>(std::move(object));
        resource.previous = std::const_pointer_cast<QZPersistableObject>(std::move(previous));
        resource.isNew = inserted;
        resource.deletedExisting = deleted;
        caches->updateIsolated(resource, transfer);
    }

    // loadCache inside a committed transaction, as the catalog's start-up runs it.
    QZDBError load() {
        QZDBTransactionScope scope(catalog.get(), false);
        QZDBError error = caches->loadCache(catalog.get());
        EXPECT_EQ(scope.complete(), QZDBError::NoError);
        return error;
    }

    QZMediaContainerInfo summary(const QZHash& folder) { return caches->getFolderTreeCache().findItem(folder); }
    uint64_t scalar(Scalar key) { return caches->getScalarCache().findItem(key); }
    template <class F> auto onOtherThread(F read) { return std::async(std::launch::async, read).get(); }

    std::shared_ptr<DatabaseCatalog> catalog = std::make_shared<DatabaseCatalog>(true);
    std::shared_ptr<QZTransactedCaches> caches;
    SafeModeServices services;
    std::vector<int> events;
    bool transfer = false;
    QZPurgeable libraryPurgeable{500};

    const QZHash a = hashOf("folder A");
    const QZHash b = hashOf("folder B");
    const QZHash orphan = hashOf("folder with a missing parent");
    const QZHash missingParent = hashOf("no such folder");
};

TEST_F(QZTransactedCachesTest, LoadFillsEveryCacheFromTheDatabase) {
    addFolder(a, QZHash());
    addFolder(b, a, true);
    addFolder(orphan, missingParent);
    writeMediaRow({1, a, 3, 5000, 9000, 4, true});
    writeMediaRow({2, a, -1, 3000, 4000, 4});
    writeMediaRow({3, a, 0, QZDateTime::kEmptyTime, 7000, 9});
    writeMediaRow({4, b, 5, 100, 200, 4});
    exec("INSERT INTO NetworkNode (DeviceId, Deleted) VALUES (1, 0), (2, 1), (3, 0);"
         "INSERT INTO DeviceData (DeviceId) VALUES (1), (3);"
         "INSERT INTO FolderDeviceLink (UniqueHash, FolderHash, DeviceId) VALUES (X'01', " +
         sqlBlob(a) + ", 3), (X'02', " + sqlBlob(a) + ", 1), (X'03', " + sqlBlob(b) + ", 1);" +
         "INSERT INTO SharingResource (UniqueHash, AssociatedResourceHash, NeedsBitsUploaded) VALUES (X'11', " +
         sqlBlob(mediaHash(1)) + ", 0x1C3), (X'12', " + sqlBlob(mediaHash(2)) + ", 0), (X'13', '', 5);");
    QZNeeds needs;
    needs.getOrCreateDeviceNeeds(QZDeviceId(1));
    QZRecordBJsonWriter writer;
    needs.serializeToBJson(writer);
    const std::vector<uint8_t> needBytes(writer.bytes().begin(), writer.bytes().end());
    QZNeeds otherNeeds;
    otherNeeds.getOrCreateDeviceNeeds(QZDeviceId(3));
    QZRecordBJsonWriter otherWriter;
    otherNeeds.serializeToBJson(otherWriter);
    const std::vector<uint8_t> otherBytes(otherWriter.bytes().begin(), otherWriter.bytes().end());
    exec("INSERT INTO Needs (Id, Need) VALUES (4, " + sqlBlob(needBytes) + "), (9, " + sqlBlob(otherBytes) + ")");

    ASSERT_EQ(load(), QZDBError::NoError);

    auto devices = caches->getDeviceCache().getCollection();
    EXPECT_EQ(devices.size(), 2u);
    EXPECT_TRUE(devices.find(QZDeviceId(2)) == devices.end());
    EXPECT_EQ(caches->getDeviceCache().findItem(QZDeviceId(3))->getDeviceId(), QZDeviceId(3));
    EXPECT_EQ(caches->getDeviceDataCache().getCollection().size(), 2u);
    EXPECT_EQ(caches->getFoldersCache().getCollection().size(), 3u);
    auto linksOfA = caches->getFDLCache().findItem(a);
    ASSERT_EQ(linksOfA.size(), 2u);
    EXPECT_EQ(linksOfA.begin()->first, QZDeviceId(1));
    EXPECT_EQ(caches->getFDLCache().findItem(b).size(), 1u);

    // Top-level folders hang under the empty hash, a folder with a missing parent under that parent's hash.
    EXPECT_EQ(summary(QZHash()).childFolders, setOf({a}));
    EXPECT_EQ(summary(a).childFolders, setOf({b}));
    EXPECT_EQ(summary(missingParent).childFolders, setOf({orphan}));
    QZMediaContainerInfo expectedA;
    expectedA.childFolders = setOf({b});
    expectedA.mediaCount = 3;
    expectedA.mediaCountExcludingRejected = 2;
    expectedA.startDate = date(QZDateTime::kEmptyTime);
    expectedA.endDate = date(9000);
    expectedA.firstNonEmptyDate = date(3000);
    EXPECT_EQ(summary(a), expectedA);
    // No media: zero counts and the open dates.
    EXPECT_EQ(summary(orphan), QZMediaContainerInfo());

    EXPECT_EQ(scalar(Scalar::MediaCount), 4u);
    EXPECT_EQ(scalar(Scalar::MediaFSPathChangedCount), 1u);
    EXPECT_EQ(scalar(Scalar::FolderFSPathChangedCount), 1u);
    EXPECT_EQ(scalar(Scalar::PurgeableBytes), 500u);

    EXPECT_EQ(caches->getNeedsAndCountsCache().findItem(4), 3u);
    EXPECT_EQ(caches->getNeedsAndCountsCache().findItem(9), 1u);
    EXPECT_EQ(caches->getNeedsIdCache().findItem(needBytes), 4u);
    EXPECT_EQ(caches->getNeedsCache().findItem(4), needs);
    EXPECT_EQ(caches->getNeedsCache().findItem(9), otherNeeds);
    auto sharing = caches->getSharingNeedsCache().getCollection();
    ASSERT_EQ(sharing.size(), 1u);
    EXPECT_EQ(sharing.findItem(mediaHash(1)).value(), 0xC3);

    EXPECT_EQ(events, std::vector<int>{QZTransactedCaches::kFolderInfoChangedEvent});
    // The next new needs value is numbered after the largest stored id.
    EXPECT_EQ(caches->getIdForNeeds(nullptr, {0x01}, 0), std::make_pair(10u, true));
}

TEST_F(QZTransactedCachesTest, AFailedLoadIsReportedAndKeepsWhatWasLoaded) {
    addFolder(a, QZHash());
    writeMediaRow({1, a});
    ASSERT_EQ(load(), QZDBError::NoError);
    const QZMediaContainerInfo loaded = summary(a);

    struct Case {
        const char* breakage;
        const char* repair;
        size_t folders; // loaded folders afterwards
    };
    const Case cases[] = {
        {"ALTER TABLE Media RENAME COLUMN StarRating TO Stars", "ALTER TABLE Media RENAME COLUMN Stars TO StarRating",
         1},
        {"ALTER TABLE Media RENAME COLUMN NeedsId TO Needs", "ALTER TABLE Media RENAME COLUMN Needs TO NeedsId", 2},
    };
    const uint32_t countBefore = caches->getNeedsAndCountsCache().findItem(QZTransactedCaches::kNoNeedsId);
    for (const Case& c : cases) {
        addFolder(hashOf(c.breakage), QZHash());
        exec(c.breakage);
        EXPECT_NE(load(), QZDBError::NoError) << c.breakage;
        EXPECT_EQ(summary(a), loaded) << c.breakage;
        EXPECT_EQ(caches->getFoldersCache().getCollection().size(), c.folders) << c.breakage;
        EXPECT_EQ(caches->getNeedsAndCountsCache().findItem(QZTransactedCaches::kNoNeedsId), countBefore);
        exec(c.repair);
        exec(std::string("DELETE FROM Folder WHERE UniqueHash=") + sqlBlob(hashOf(c.breakage)));
    }

    // The loaders' index hints are dropped when the indexes are missing: the load still succeeds.
    exec("DROP INDEX Rejected; DROP INDEX MediaNeedsId;");
    EXPECT_EQ(load(), QZDBError::NoError);
    EXPECT_EQ(summary(a), loaded);
    EXPECT_EQ(caches->getNeedsAndCountsCache().findItem(QZTransactedCaches::kNoNeedsId), countBefore);

    // A catalog without a database loads nothing and says so.
    auto noDatabase = std::make_shared<QZTest::FakeCatalog>();
    QZTransactedCaches empty;
    empty.init(noDatabase);
    EXPECT_NE(empty.loadCache(noDatabase.get()), QZDBError::NoError);
}

TEST_F(QZTransactedCachesTest, NewMediaShowOnlyToTheWriterUntilCommit) {
    addFolder(a, QZHash());
    writeMediaRow({1, a, 2, 5000, 6000});
    ASSERT_EQ(load(), QZDBError::NoError);
    events.clear();
    const QZMediaContainerInfo before = summary(a);

    for (bool commit : {false, true}) {
        {
            QZDBTransactionScope scope(catalog.get(), false);
            const MediaRow added{2, a, -1, 1000, 8000, QZTransactedCaches::kNoNeedsId, true, 300};
            writeMediaRow(added);
            write(mediaRecord(added), nullptr, true);

            QZMediaContainerInfo mine = summary(a);
            EXPECT_EQ(mine.mediaCount, 2u);
            EXPECT_EQ(mine.mediaCountExcludingRejected, 1u);
            EXPECT_EQ(mine.startDate, date(1000));
            EXPECT_EQ(mine.endDate, date(8000));
            EXPECT_EQ(scalar(Scalar::MediaCount), 2u);
            EXPECT_EQ(scalar(Scalar::MediaFSPathChangedCount), 1u);
            EXPECT_EQ(scalar(Scalar::PurgeableBytes), 800u);
            // Another thread, with or without a transaction of its own, sees the committed state only.
            EXPECT_EQ(onOtherThread([&] { return summary(a); }), before);
            EXPECT_EQ(onOtherThread([&] {
                          QZDBTransactionScope other(catalog.get(), false);
                          uint64_t count = scalar(Scalar::MediaCount);
                          EXPECT_EQ(other.complete(), QZDBError::NoError);
                          return count;
                      }),
                      1u);
            if (commit) {
                ASSERT_EQ(scope.complete(), QZDBError::NoError);
                caches->commit(catalog.get());
            }
        }
        if (!commit) {
            caches->rollback(catalog.get());
            EXPECT_EQ(summary(a), before);
            EXPECT_EQ(scalar(Scalar::MediaCount), 1u);
            EXPECT_EQ(scalar(Scalar::PurgeableBytes), 500u);
            EXPECT_TRUE(events.empty());
        }
    }
    EXPECT_EQ(onOtherThread([&] { return summary(a).mediaCount; }), 2u);
    EXPECT_EQ(onOtherThread([&] { return scalar(Scalar::MediaCount); }), 2u);
    EXPECT_EQ(events, std::vector<int>{QZTransactedCaches::kFolderInfoChangedEvent});
}

TEST_F(QZTransactedCachesTest, MediaChangesAdjustOrRecomputeFolderSummaries) {
    addFolder(a, QZHash());
    addFolder(b, QZHash());
    const MediaRow early{1, a, 3, 1000, 2000};
    const MediaRow late{2, a, 3, 5000, 9000};
    const MediaRow inB{3, b, 3, 4000, 4500};
    for (const MediaRow& m : {early, late, inB})
        writeMediaRow(m);
    ASSERT_EQ(load(), QZDBError::NoError);

    QZDBTransactionScope scope(catalog.get(), false);
    // Rejecting and un-rejecting moves the count excluding rejected only.
    MediaRow rejected = late;
    rejected.stars = -1;
    writeMediaRow(rejected);
    write(mediaRecord(rejected), mediaRecord(late), false);
    EXPECT_EQ(summary(a).mediaCount, 2u);
    EXPECT_EQ(summary(a).mediaCountExcludingRejected, 1u);
    writeMediaRow(late);
    write(mediaRecord(late), mediaRecord(rejected), false);
    EXPECT_EQ(summary(a).mediaCountExcludingRejected, 2u);

    // A already written in this transaction: a new rejected medium is counted by arithmetic, and only once.
    const MediaRow inner{5, a, -1, 6000, 7000};
    writeMediaRow(inner);
    write(mediaRecord(inner), nullptr, true);
    EXPECT_EQ(summary(a).mediaCount, 3u);
    EXPECT_EQ(summary(a).mediaCountExcludingRejected, 2u);

    // Moving the earliest medium of A to B: A is recomputed from the database, B widened by arithmetic.
    MediaRow moved = early;
    moved.folder = b;
    writeMediaRow(moved);
    write(mediaRecord(moved), mediaRecord(early), false);
    QZMediaContainerInfo afterA = summary(a);
    EXPECT_EQ(afterA.mediaCount, 2u);
    EXPECT_EQ(afterA.mediaCountExcludingRejected, 1u);
    EXPECT_EQ(afterA.startDate, date(5000));
    QZMediaContainerInfo afterB = summary(b);
    EXPECT_EQ(afterB.mediaCount, 2u);
    EXPECT_EQ(afterB.mediaCountExcludingRejected, 2u);
    EXPECT_EQ(afterB.startDate, date(1000));
    EXPECT_EQ(afterB.endDate, date(4500));

    // Removing the rejected medium, which defines no edge of A, leaves the count excluding rejected.
    exec("DELETE FROM Media WHERE Id=5");
    write(mediaRecord(inner), mediaRecord(inner), false, true);
    EXPECT_EQ(summary(a).mediaCount, 1u);
    EXPECT_EQ(summary(a).mediaCountExcludingRejected, 1u);

    // A rejected medium that moves and is un-rejected in one write leaves A's count excluding rejected alone and
    // adds one to B's.
    const MediaRow rejectedInA{6, a, -1, 6000, 7000};
    writeMediaRow(rejectedInA);
    write(mediaRecord(rejectedInA), nullptr, true);
    MediaRow acceptedInB = rejectedInA;
    acceptedInB.folder = b;
    acceptedInB.stars = 4;
    writeMediaRow(acceptedInB);
    write(mediaRecord(acceptedInB), mediaRecord(rejectedInA), false);
    EXPECT_EQ(summary(a).mediaCount, 1u);
    EXPECT_EQ(summary(a).mediaCountExcludingRejected, 1u);
    EXPECT_EQ(summary(b).mediaCount, 3u);
    EXPECT_EQ(summary(b).mediaCountExcludingRejected, 3u);

    // A later end date widens the summary.
    MediaRow longer = inB;
    longer.end = 12000;
    writeMediaRow(longer);
    write(mediaRecord(longer), mediaRecord(inB), false);
    EXPECT_EQ(summary(b).endDate, date(12000));

    // Deleting the medium that defines B's end recomputes B.
    exec("DELETE FROM Media WHERE Id=3");
    write(mediaRecord(longer), mediaRecord(longer), false, true);
    EXPECT_EQ(summary(b).mediaCount, 2u);
    EXPECT_EQ(summary(b).endDate, date(7000));
    EXPECT_EQ(scalar(Scalar::MediaCount), 3u);
    EXPECT_EQ(scope.complete(), QZDBError::NoError);
}

TEST_F(QZTransactedCachesTest, FolderWritesKeepTheTreeAndCounts) {
    addFolder(a, QZHash());
    addFolder(b, QZHash());
    ASSERT_EQ(load(), QZDBError::NoError);
    const QZHash child = hashOf("child");

    QZDBTransactionScope scope(catalog.get(), false);
    addFolder(child, a, true);
    write(folderRecord(child, a, true), nullptr, true);
    EXPECT_EQ(summary(a).childFolders, setOf({child}));
    EXPECT_EQ(summary(child), QZMediaContainerInfo());
    EXPECT_EQ(scalar(Scalar::FolderFSPathChangedCount), 1u);

    write(folderRecord(child, b, false), folderRecord(child, a, true), false);
    EXPECT_TRUE(summary(a).childFolders.empty());
    EXPECT_EQ(summary(b).childFolders, setOf({child}));
    EXPECT_EQ(scalar(Scalar::FolderFSPathChangedCount), 0u);

    write(folderRecord(child, b), folderRecord(child, b), false, true);
    EXPECT_TRUE(summary(b).childFolders.empty());
    EXPECT_TRUE(caches->getFoldersCache().getCollection().find(child) ==
                caches->getFoldersCache().getCollection().end());
    auto [folders, tree] = caches->getFolderAndFolderTreeCollection();
    EXPECT_EQ(folders.size(), 2u);
    EXPECT_TRUE(tree.find(child) == tree.end());
    EXPECT_EQ(scalar(Scalar::FolderFSPathChangedCount), 0u);
    EXPECT_EQ(scope.complete(), QZDBError::NoError);
}

TEST_F(QZTransactedCachesTest, DeletingLinksAndDevices) {
    exec("INSERT INTO NetworkNode (DeviceId, Deleted) VALUES (1, 0), (2, 0);"
         "INSERT INTO FolderDeviceLink (UniqueHash, FolderHash, DeviceId) VALUES (X'01', " +
         sqlBlob(a) + ", 1), (X'02', " + sqlBlob(a) + ", 2), (X'03', " + sqlBlob(b) + ", 1);");
    ASSERT_EQ(load(), QZDBError::NoError);

    QZDBTransactionScope scope(catalog.get(), false);
    write(linkRecord(a, 2), linkRecord(a, 2), false, true);
    ASSERT_EQ(caches->getFDLCache().findItem(a).size(), 1u);
    EXPECT_EQ(caches->getFDLCache().findItem(a).begin()->first, QZDeviceId(1));
    write(linkRecord(b, 1), linkRecord(b, 1), false, true);
    auto links = caches->getFDLCache().getCollection();
    EXPECT_TRUE(links.find(b) == links.end());
    write(linkRecord(a, 3), nullptr, true);
    EXPECT_EQ(caches->getFDLCache().findItem(a).size(), 2u);

    auto gone = std::make_shared<QZNetworkNode>(catalog.get());
    gone->setDeviceId(QZDeviceId(2));
    gone->setDeleted(true);
    write(gone, nullptr, false);
    EXPECT_EQ(caches->getDeviceCache().findItem(QZDeviceId(2)), nullptr);
    EXPECT_NE(onOtherThread([&] { return caches->getDeviceCache().findItem(QZDeviceId(2)); }), nullptr);
    EXPECT_EQ(scope.complete(), QZDBError::NoError);
}

TEST_F(QZTransactedCachesTest, NeedsIdsAreSharedByEqualBytesAndNeverReused) {
    ASSERT_EQ(load(), QZDBError::NoError);
    const std::vector<uint8_t> first{1, 2, 3};
    const std::vector<uint8_t> second{4, 5};
    QZNeeds needs;
    needs.getOrCreateDeviceNeeds(QZDeviceId(7));
    {
        QZDBTransactionScope scope(catalog.get(), false);
        EXPECT_EQ(caches->getIdForNeeds(&needs, first, 2), std::make_pair(1u, true));
        EXPECT_EQ(caches->getIdForNeeds(nullptr, first, 2), std::make_pair(1u, false));
        EXPECT_EQ(caches->getNeedsCache().findItem(1), needs);
        EXPECT_EQ(caches->getIdForNeeds(nullptr, second, 2), std::make_pair(2u, true));
    } // rolled back
    caches->rollback(catalog.get());
    EXPECT_EQ(caches->getNeedsIdCache().getCollection().size(), 0u);
    {
        QZDBTransactionScope scope(catalog.get(), false);
        EXPECT_EQ(caches->getIdForNeeds(nullptr, second, 2), std::make_pair(3u, true));
        EXPECT_EQ(scope.complete(), QZDBError::NoError);
    }
    EXPECT_EQ(caches->getIdForNeeds(nullptr, second, 2), std::make_pair(3u, false));
}

TEST_F(QZTransactedCachesTest, NeedsCountsFollowMediaAndNeverGoNegative) {
    writeMediaRow({1, a, 0, 1000, 2000, 5});
    ASSERT_EQ(load(), QZDBError::NoError);
    QZDBTransactionScope scope(catalog.get(), false);
    caches->updateIsolatedNeedsId(5, 6);
    EXPECT_EQ(caches->getNeedsAndCountsCache().findItem(5), 0u);
    EXPECT_EQ(caches->getNeedsAndCountsCache().findItem(6), 1u);
    caches->updateIsolatedNeedsId(5, QZTransactedCaches::kNoNeedsId);
    EXPECT_EQ(caches->getNeedsAndCountsCache().findItem(5), 0u);
    caches->rollbackIsolatedNeedsId();
    EXPECT_EQ(caches->getNeedsAndCountsCache().findItem(5), 1u);
    EXPECT_EQ(caches->getNeedsAndCountsCache().findItem(6), 0u);
    EXPECT_EQ(scope.complete(), QZDBError::NoError);
}

TEST_F(QZTransactedCachesTest, PurgeableBytesStayWithinRange) {
    struct Case {
        int64_t start;
        QZPurgeable before;
        QZPurgeable after;
        uint64_t expected;
    };
    const int64_t big = std::numeric_limits<int64_t>::max() - 1;
    const Case cases[] = {
        {500, QZPurgeable(100), QZPurgeable(250), 650},
        {500, QZPurgeable(400), QZPurgeable(100), 200},
        {100, QZPurgeable(500), QZPurgeable(), 0},    // more removed than counted: 0, not a wrap
        {100, QZPurgeable(), QZPurgeable(0), 100},    // unknown and 0 are equal
        {100, QZPurgeable(-50), QZPurgeable(0), 100}, // a negative count counts as 0
        {big, QZPurgeable(0), QZPurgeable(big), uint64_t(big) * 2},
    };
    for (const Case& c : cases) {
        libraryPurgeable = QZPurgeable(c.start);
        ASSERT_EQ(load(), QZDBError::NoError);
        QZDBTransactionScope scope(catalog.get(), false);
        caches->updateIsolatedPurgeable(c.before, c.after);
        EXPECT_EQ(scalar(Scalar::PurgeableBytes), c.expected) << c.start << " " << c.before.getBytes();
        EXPECT_EQ(scope.complete(), QZDBError::NoError);
    }
}

TEST_F(QZTransactedCachesTest, CountsStopAtZeroOnRemoval) {
    addFolder(a, QZHash());
    ASSERT_EQ(load(), QZDBError::NoError);
    QZDBTransactionScope scope(catalog.get(), false);
    const MediaRow gone{1, a, 0, 1000, 2000, QZTransactedCaches::kNoNeedsId, true, 40};
    write(mediaRecord(gone), mediaRecord(gone), false, true);
    EXPECT_EQ(scalar(Scalar::MediaCount), 0u);
    EXPECT_EQ(scalar(Scalar::MediaFSPathChangedCount), 0u);
    EXPECT_EQ(summary(a).mediaCount, 0u);
    EXPECT_EQ(summary(a).mediaCountExcludingRejected, 0u);
    EXPECT_EQ(scope.complete(), QZDBError::NoError);
}

TEST_F(QZTransactedCachesTest, ATransferCatalogKeepsNoMediaSummaries) {
    transfer = true;
    addFolder(a, QZHash());
    writeMediaRow({1, a});
    ASSERT_EQ(load(), QZDBError::NoError);
    events.clear();
    EXPECT_EQ(summary(a).mediaCount, 0u);
    {
        QZDBTransactionScope scope(catalog.get(), false);
        const MediaRow added{2, a};
        writeMediaRow(added);
        write(mediaRecord(added), nullptr, true);
        EXPECT_EQ(summary(a).mediaCount, 0u);
        EXPECT_EQ(scalar(Scalar::MediaCount), 2u);
        ASSERT_EQ(scope.complete(), QZDBError::NoError);
    }
    caches->commit(catalog.get());
    EXPECT_TRUE(events.empty());
}

TEST_F(QZTransactedCachesTest, SafeModeLoadsNeedsCountsAsWell) {
    services.safeMode = true;
    writeMediaRow({1, a, 0, 1, 2, 8});
    writeMediaRow({2, a, 0, 1, 2, 3});
    writeMediaRow({3, a, 0, 1, 2, 8});
    ASSERT_EQ(load(), QZDBError::NoError);
    EXPECT_EQ(caches->getNeedsAndCountsCache().findItem(8), 2u);
    EXPECT_EQ(caches->getNeedsAndCountsCache().findItem(3), 1u);
}

} // namespace
