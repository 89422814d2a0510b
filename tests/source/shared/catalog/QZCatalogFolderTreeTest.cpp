// The folder tree and its summaries read from the transacted caches: children, subtrees, counts with and without
// a cap, date ranges, parent cycles that must end; the container trees of albums and events; the oldest media
// date, the deletion marks, the dates-and-covers lists and the device lookups.
#include "QZCatalog.h"

#include "QZDateTime.h"
#include "QZFolder.h"
#include "QZFolderTreeCatalog.h"
#include "QZPersistableObjectTypes.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

namespace {

QZHash named(const std::string& name) {
    return QZHash::computedFrom(name);
}

std::set<QZHash> setOf(std::initializer_list<const char*> names) {
    std::set<QZHash> hashes;
    for (const char* name : names)
        hashes.insert(named(name));
    return hashes;
}

std::set<QZHash> hashesOf(const std::vector<std::shared_ptr<const QZFolder>>& folders) {
    std::set<QZHash> hashes;
    for (const auto& folder : folders)
        hashes.insert(folder->getUniqueHash());
    return hashes;
}

// Two roots; R1 holds A (B and C inside), R2 holds D. X and Y are each other's parent, S is its own parent, and
// O's parent is not in the catalog.
//   R1: 1 medium (day 5); A: 2 media (days 10 and 12, one rejected); B: 3 media (days 20 to 30); C: none;
//   D: 1 medium; X: 1 medium, Y: 2 media, S: 4 media.
class QZCatalogFolderTreeTest : public ::testing::Test {
protected:
    static constexpr int64_t kDay = QZTest::FolderTreeCatalog::kDay;

    void SetUp() override {
        catalog->addFolder(named("R1"), QZHash(), "R1", "R1", "/lib/one");
        catalog->addFolder(named("R2"), QZHash(), "R2", "R2", "/lib/two");
        catalog->addFolder(named("A"), named("R1"), "A", "A");
        catalog->addFolder(named("B"), named("A"), "B", "B");
        catalog->addFolder(named("C"), named("A"), "C", "C");
        catalog->addFolder(named("D"), named("R2"), "D", "D");
        catalog->addFolder(named("X"), named("Y"), "X", "X");
        catalog->addFolder(named("Y"), named("X"), "Y", "Y");
        catalog->addFolder(named("S"), named("S"), "S", "S");
        catalog->addFolder(named("O"), named("gone"), "O", "O");
        catalog->addMedium(1, named("R1"), 0, 5 * kDay, 5 * kDay);
        catalog->addMedium(2, named("A"), 3, 10 * kDay, 11 * kDay);
        catalog->addMedium(3, named("A"), -1, 12 * kDay, 13 * kDay);
        catalog->addMedium(4, named("B"), 1, 20 * kDay, 21 * kDay);
        catalog->addMedium(5, named("B"), 2, 25 * kDay, 26 * kDay);
        catalog->addMedium(6, named("B"), 2, 29 * kDay, 30 * kDay);
        catalog->addMedium(7, named("D"), 0, 40 * kDay, 40 * kDay);
        catalog->addMedium(8, named("X"), 0, 50 * kDay, 50 * kDay);
        catalog->addMedium(9, named("Y"), 0, 51 * kDay, 51 * kDay);
        catalog->addMedium(10, named("Y"), 0, 52 * kDay, 52 * kDay);
        for (uint32_t id = 11; id <= 14; ++id)
            catalog->addMedium(id, named("S"), 0, 60 * kDay, 60 * kDay);
        catalog->loadCaches();
    }

    std::shared_ptr<QZTest::FolderTreeCatalog> catalog = QZTest::FolderTreeCatalog::make();
};

TEST_F(QZCatalogFolderTreeTest, ChildrenComeFromTheCachedTree) {
    EXPECT_EQ(hashesOf(catalog->getChildFolders(QZHash())), setOf({"R1", "R2"}));
    EXPECT_EQ(hashesOf(catalog->getChildFolders(named("A"))), setOf({"B", "C"}));
    EXPECT_TRUE(catalog->getChildFolders(named("C")).empty());
    EXPECT_TRUE(catalog->getChildFolders(named("nowhere")).empty());
    EXPECT_EQ(catalog->getChildFolderCount(named("A")), 2u);
    EXPECT_EQ(catalog->getChildFolderCount(named("C")), 0u);

    // A child listed in the tree whose record is gone is not handed out, but its hash is.
    QZTransactedCaches::FoldersCache& folders = catalog->getTransactedCaches().getFoldersCache();
    folders.upsertDeleted(named("C"));
    folders.commit();
    EXPECT_EQ(hashesOf(catalog->getChildFolders(named("A"))), setOf({"B"}));
    EXPECT_EQ(catalog->getChildFolderCount(named("A")), 1u);
    const std::vector<QZHash> hashes = catalog->getChildFolderHashes(named("A"));
    EXPECT_EQ(std::set<QZHash>(hashes.begin(), hashes.end()), setOf({"B", "C"}));
}

TEST_F(QZCatalogFolderTreeTest, SubtreesHoldEachFolderOnceAndEndOnCycles) {
    struct Case {
        const char* what;
        std::set<QZHash> given, expected;
    } cases[] = {
        {"a root and everything below it", setOf({"R1"}), setOf({"R1", "A", "B", "C"})},
        {"a leaf", setOf({"C"}), setOf({"C"})},
        {"overlapping starts", setOf({"A", "B", "R2"}), setOf({"A", "B", "C", "R2", "D"})},
        {"a hash the caches lack is kept", setOf({"nowhere"}), setOf({"nowhere"})},
        {"a two-folder cycle", setOf({"X"}), setOf({"X", "Y"})},
        {"a folder that is its own parent", setOf({"S"}), setOf({"S"})},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(catalog->getFolderAndFolderTreeCollection(c.given), c.expected) << c.what;
        vector_set<QZHash> given;
        for (const QZHash& hash : c.given)
            given.emplace(hash);
        const vector_set<QZHash> result = catalog->getFolderAndFolderTreeCollection(given);
        EXPECT_EQ(std::set<QZHash>(result.begin(), result.end()), c.expected) << c.what << " (vector_set)";
        EXPECT_EQ(catalog->getAllHashesOfContainersTree(QZFolder::Type, c.given), c.expected) << c.what;
    }
}

TEST_F(QZCatalogFolderTreeTest, CompleteParentChainsEndAtARoot) {
    struct Case {
        const char* folder;
        bool complete;
    } cases[] = {{"B", true}, {"R1", true}, {"O", false}, {"nowhere", false}, {"X", false}, {"S", false}};
    for (const Case& c : cases)
        EXPECT_EQ(catalog->hasCompleteParentFolderTree(named(c.folder)), c.complete) << c.folder;
}

TEST_F(QZCatalogFolderTreeTest, DirectAndRecursiveCounts) {
    struct Case {
        const char* folder;
        uint32_t cap, all, notRejected;
    } cases[] = {
        {"R1", 0, 6, 5},      // no cap: R1 + A + B
        {"R1", 3, 3, 3},      // the sum reaches the cap below R1
        {"R1", 100, 6, 5},    // never reached
        {"B", 1, 3, 3},       // the folder's own count is never capped
        {"C", 0, 0, 0},       // no media
        {"nowhere", 0, 0, 0}, // no summary
        {"X", 0, 3, 3},       // X, then Y; the cycle back to X ends the walk
        {"S", 0, 4, 4},       // its own child is itself
    };
    for (const Case& c : cases) {
        const QZHash folder = named(c.folder);
        EXPECT_EQ(catalog->getRecursiveChildMediaCountForFolder(folder, c.cap), c.all) << c.folder << " " << c.cap;
        EXPECT_EQ(catalog->getRecursiveExcludingRejectedChildMediaCountForFolder(folder, c.cap), c.notRejected)
            << c.folder << " " << c.cap;
    }
    EXPECT_EQ(catalog->getChildMediaCountForFolder(named("A")), 2u);
    EXPECT_EQ(catalog->getExcludingRejectedChildMediaCountForFolder(named("A")), 1u);
    EXPECT_EQ(catalog->getChildMediaCountForFolder(named("nowhere")), 0u);

    // The folder record forwards to the catalog.
    auto b = catalog->getResourceByHash<QZFolder>(named("B"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getDirectChildMedia(), 3u);
}

TEST_F(QZCatalogFolderTreeTest, DateRanges) {
    const auto date = [](int64_t days) { return days * kDay; };
    const auto [aStart, aEnd] = catalog->getDateRangeForFolder(named("A"));
    EXPECT_EQ(int64_t(aStart.time), date(10));
    EXPECT_EQ(int64_t(aEnd.time), date(13));
    // No media: the inverted range of the empty summary.
    for (const char* folder : {"C", "nowhere"}) {
        const auto [start, end] = catalog->getDateRangeForFolder(named(folder));
        EXPECT_EQ(int64_t(start.time), int64_t(QZDateTime::max().time)) << folder;
        EXPECT_EQ(int64_t(end.time), int64_t(QZDateTime::min().time)) << folder;
    }

    struct Case {
        const char* folder;
        int64_t start, nonEmptyStart, end; // QZDateTime::kEmptyTime: empty
    } cases[] = {
        {"R1", date(5), date(5), date(30)},
        {"A", date(10), date(10), date(30)},
        {"C", QZDateTime::kEmptyTime, QZDateTime::kEmptyTime, QZDateTime::kEmptyTime},
        {"nowhere", QZDateTime::kEmptyTime, QZDateTime::kEmptyTime, QZDateTime::kEmptyTime},
        {"X", date(50), date(50), date(52)},
    };
    for (const Case& c : cases) {
        const auto [start, nonEmptyStart, end] = catalog->getRecursiveDateRangeForFolder(named(c.folder));
        EXPECT_EQ(int64_t(start.time), c.start) << c.folder;
        EXPECT_EQ(int64_t(nonEmptyStart.time), c.nonEmptyStart) << c.folder;
        EXPECT_EQ(int64_t(end.time), c.end) << c.folder;
    }
}

TEST_F(QZCatalogFolderTreeTest, AlbumAndEventTreesFollowTheirParentColumns) {
    const auto album = [&](const char* name, const QZHash& parent) {
        catalog->exec("INSERT INTO Album (UniqueHash, ParentAlbumHash) VALUES (" + named(name).toSQLString() + ", " +
                      parent.toSQLString() + ");");
    };
    album("album 1", QZHash());
    album("album 2", named("album 1"));
    album("album 3", named("album 2"));
    album("album 4", QZHash());
    album("album 5", named("album 6"));
    album("album 6", named("album 5"));
    catalog->exec("INSERT INTO Event (UniqueHash, ParentEventHash) VALUES (" + named("event 1").toSQLString() +
                  ", x''), (" + named("event 2").toSQLString() + ", " + named("event 1").toSQLString() + ");");
    const QZPersistableObjectTypeEntry* albums = &PersistableObjectTypes[10];
    const QZPersistableObjectTypeEntry* events = &PersistableObjectTypes[15];
    const QZPersistableObjectTypeEntry* media = &PersistableObjectTypes[2];

    struct Case {
        const char* what;
        const QZPersistableObjectTypeEntry* kind;
        std::set<QZHash> given, expected;
    } cases[] = {
        {"an album and all below it", albums, setOf({"album 1"}), setOf({"album 1", "album 2", "album 3"})},
        {"a middle album", albums, setOf({"album 2", "album 4"}), setOf({"album 2", "album 3", "album 4"})},
        {"an album cycle ends", albums, setOf({"album 5"}), setOf({"album 5", "album 6"})},
        {"an unknown album is kept", albums, setOf({"no album"}), setOf({"no album"})},
        {"events", events, setOf({"event 1"}), setOf({"event 1", "event 2"})},
        {"a kind without a parent column", media, setOf({"album 1"}), {}},
        {"no kind", nullptr, setOf({"album 1"}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalog->getAllHashesOfContainersTree(c.kind, c.given), c.expected) << c.what;
}

TEST_F(QZCatalogFolderTreeTest, OldestMediaDateSkipsUndatedMedia) {
    catalog->addMedium(20, named("C"), 0, 1 * kDay, 1 * kDay, true);
    EXPECT_EQ(int64_t(catalog->getOldestMediaDate().time), 5 * kDay);

    auto undatedOnly = QZTest::FolderTreeCatalog::make();
    undatedOnly->addMedium(1, named("C"), 0, 1 * kDay, 1 * kDay, true);
    EXPECT_TRUE(undatedOnly->getOldestMediaDate().empty());
}

TEST_F(QZCatalogFolderTreeTest, DeletionMarks) {
    catalog->markForDeletion(setOf({"m1", "m2"}));
    EXPECT_TRUE(catalog->isMarkedForDeletion(named("m1")));
    catalog->unmarkForDeletion(named("m1"));
    EXPECT_FALSE(catalog->isMarkedForDeletion(named("m1")));
    EXPECT_TRUE(catalog->isMarkedForDeletion(named("m2")));
    EXPECT_FALSE(catalog->isMarkedForDeletion(named("m3")));
}

TEST_F(QZCatalogFolderTreeTest, DatesAndCoversAreComputedOnceAndShared) {
    // Day 5 has two media: the better ranked one is the cover.
    catalog->exec("UPDATE Media SET AutoRanking = Id * 10;");
    catalog->addMedium(30, named("C"), 0, 5 * kDay + 1000, 5 * kDay + 1000, false, 500);
    const QZCatalogCache::DatesAndCoversKey key{std::type_index(typeid(int)), "all"};
    int finished = 0;
    const auto finish = [&](QZCatalogCache::DatesAndCovers& list) { ++finished, list->push_back({999, 0, 0}); };
    const auto keep = [](const QZDateBitsAndCover& entry) { return entry.dateBits != 41; }; // not day 40
    const std::vector<QZDateBitsAndCover> seed{{1, 2, 3}};

    const QZCatalogCache::DatesAndCovers first = catalog->getDatesAndCovers(key, seed, finish, keep);
    ASSERT_TRUE(first);
    EXPECT_EQ(finished, 1);
    ASSERT_GE(first->size(), 3u);
    EXPECT_EQ(first->front(), (QZDateBitsAndCover{1, 2, 3}));
    EXPECT_EQ(first->back(), (QZDateBitsAndCover{999, 0, 0}));
    EXPECT_NE(std::find(first->begin(), first->end(), QZDateBitsAndCover{6, 500, 30}), first->end());
    for (const QZDateBitsAndCover& entry : *first)
        EXPECT_NE(entry.dateBits, 41u);

    EXPECT_EQ(catalog->getDatesAndCovers(key, seed, finish, keep), first);
    EXPECT_EQ(finished, 1);
    const QZCatalogCache::DatesAndCoversKey other{std::type_index(typeid(int)), "other"};
    EXPECT_NE(catalog->getDatesAndCovers(other, {}, nullptr, nullptr), first);

    // A library without media gives the seed back, unfinished and uncached.
    auto empty = QZTest::FolderTreeCatalog::make();
    const QZCatalogCache::DatesAndCovers none = empty->getDatesAndCovers(key, seed, finish, keep);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, seed);
    EXPECT_EQ(finished, 1);
    EXPECT_NE(empty->getDatesAndCovers(key, seed, finish, keep), none);
}

TEST_F(QZCatalogFolderTreeTest, CachedMediaCountFallsBackToThisDevice) {
    EXPECT_EQ(catalog->getCachedMediaCount(false), 0u);
    EXPECT_EQ(catalog->getCachedMediaCount(true), 0u); // no DeviceData record
    catalog->exec("INSERT INTO DeviceData (DeviceId, MediaCount) VALUES (" +
                  std::to_string(uint32_t(catalog->getLocalDeviceId())) + ", 42);");
    catalog->loadCaches();
    EXPECT_EQ(catalog->getCachedMediaCount(false), 0u);
    EXPECT_EQ(catalog->getCachedMediaCount(true), 42u);
}

TEST_F(QZCatalogFolderTreeTest, DevicesByTypeInDeviceOrder) {
    catalog->exec("INSERT INTO NetworkNode (DeviceId, DeviceType, Deleted) VALUES (5, 130, 0), (3, 130, 0), "
                  "(4, 33, 0);");
    catalog->loadCaches();
    EXPECT_EQ(catalog->getDeviceTypeIds(QZDeviceType_NAS), (std::vector<QZDeviceId>{QZDeviceId(3), QZDeviceId(5)}));
    EXPECT_EQ(catalog->getDeviceTypeIds(QZDeviceType_Mac), std::vector<QZDeviceId>{QZDeviceId(4)});
    EXPECT_TRUE(catalog->getDeviceTypeIds(QZDeviceType_PC).empty());
}

} // namespace
