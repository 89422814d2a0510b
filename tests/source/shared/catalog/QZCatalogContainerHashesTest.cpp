// Row ids and hashes, the containers of media searches, album trees, container ancestors (from the database and
// from the folder cache, with parent cycles that must end) and the last import session, on a small library.
#include "QZCatalogMediaSearcher.h"
#include "QZContainerTestCatalog.h"
#include "QZImportSession.h"

namespace {

using namespace QZContainerTest;
using Hashes = std::set<QZHash>;

const QZPersistableObjectTypeEntry* kindOf(QZKindCode code) {
    return &PersistableObjectTypeArray[code];
}

using QZCatalogContainerHashes = Fixture;

TEST_F(QZCatalogContainerHashes, RowIdsAndHashes) {
    EXPECT_EQ(catalog->getIDFromHash(medium(2)), 2u);
    EXPECT_EQ(catalog->getIDFromHash(hashOf(0xEE)), 0u);
    EXPECT_EQ(catalog->getHashFromID(3), medium(3));
    EXPECT_EQ(catalog->getHashFromID(0), QZHash());
    EXPECT_EQ(catalog->getHashesFromIDs({1, 4, 99}), (Hashes{medium(1), medium(4)}));
    EXPECT_EQ(catalog->getHashesFromIDs({}), Hashes{});
}

TEST_F(QZCatalogContainerHashes, ContainersOfMediaSearches) {
    struct Case {
        const char* name;
        std::set<uint32_t> media; // empty: every medium
        Hashes places, people, albums, albumsWithParents, folders, foldersWithParents, events;
    };
    const Case cases[] = {
        {"one medium in both events",
         {1},
         {place()},
         {person()},
         {albumT1()},
         {albumT1(), albumT()},
         {folderA()},
         {folderA(), folderR(), QZHash()},
         {eventE1(), eventE2()}},
        {"a range overlapping an event; a medium at an event's start is in none",
         {2, 3},
         {},
         {},
         {albumT11(), albumT1()},
         {albumT11(), albumT1(), albumT()},
         {folderC(), folderB()},
         {folderC(), folderA(), folderB(), folderR(), QZHash()},
         {eventE1()}},
        {"a folder in a parent cycle", {5}, {}, {}, {}, {}, {folderX()}, {folderX(), folderY()}, {}},
        {"no medium matches", {99}, {}, {}, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
        searcher.includedIds = c.media;
        EXPECT_EQ(catalog->getPlaceHashesForMediaSearch(searcher), c.places) << c.name;
        EXPECT_EQ(catalog->getPartyHashesForMediaSearch(searcher), c.people) << c.name;
        EXPECT_EQ(catalog->getAlbumHashesForMediaSearch(searcher, false), c.albums) << c.name;
        EXPECT_EQ(catalog->getAlbumHashesForMediaSearch(searcher, true), c.albumsWithParents) << c.name;
        EXPECT_EQ(catalog->getFolderHashesForMediaSearch(searcher, false), c.folders) << c.name;
        EXPECT_EQ(catalog->getFolderHashesForMediaSearch(searcher, true), c.foldersWithParents) << c.name;
        EXPECT_EQ(catalog->getEventHashesForMediaSearch(searcher), c.events) << c.name;
    }
}

TEST_F(QZCatalogContainerHashes, EventSearchAsksForItsIndexes) {
    QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
    catalog->getEventHashesForMediaSearch(searcher);
    EXPECT_TRUE(searcher.optimizeIndexes);
    const auto& fields = searcher.indexHints["Media"].fields;
    for (const char* field : {"DateRangeStart", "DateRangeEnd", "ContainingFolderHash"})
        EXPECT_EQ(fields.count(field), 1u) << field;
}

TEST_F(QZCatalogContainerHashes, AlbumTrees) {
    EXPECT_EQ(catalog->getAlbumAndChildrenRecursive(albumT()), (Hashes{albumT(), albumT1(), albumT2(), albumT11()}));
    EXPECT_EQ(catalog->getAlbumAndChildrenRecursive(albumT2()), Hashes{albumT2()});
    EXPECT_EQ(catalog->getAlbumAndChildrenRecursive(hashOf(0x25)), Hashes{});
    EXPECT_EQ(catalog->getAlbumAndChildrenRecursive(albumZ1()), (Hashes{albumZ1(), albumZ2()})) << "cycle";
    // In ascending order: T1 and its child, then the unknown 0x25 stops the walk before Z1.
    EXPECT_EQ(catalog->getAlbumAndChildrenRecursive(Hashes{albumT1(), hashOf(0x25), albumZ1()}),
              (Hashes{albumT1(), albumT11()}));
}

TEST_F(QZCatalogContainerHashes, AncestorsOfContainers) {
    struct Case {
        const char* name;
        QZKindCode kind;
        Hashes start, expected;
    };
    const Case cases[] = {
        {"album chain", 10, {albumT11()}, {albumT11(), albumT1(), albumT()}},
        {"top-level album: itself alone", 10, {albumT()}, {albumT()}},
        {"album cycle ends", 10, {albumZ1()}, {albumZ1(), albumZ2()}},
        {"event", 15, {eventE2()}, {eventE2(), eventE1()}},
        {"event of another event kind", 11, {eventE2()}, {eventE2(), eventE1()}},
        {"folders from the cache, with the empty hash at the root",
         1,
         {folderC()},
         {folderC(), folderA(), folderR(), QZHash()}},
        {"top-level folder", 1, {folderR()}, {folderR(), QZHash()}},
        {"folder cycle ends", 1, {folderX()}, {folderX(), folderY()}},
        {"a kind without parents", 2, {medium(1)}, {}},
        {"nothing asked", 10, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalog->getAllParentContainersOfContainers(kindOf(c.kind), c.start), c.expected) << c.name;
}

TEST_F(QZCatalogContainerHashes, FolderParentsFromTheCache) {
    EXPECT_EQ(catalog->getDirectParentFoldersOfFolders(Hashes{folderC(), folderB(), hashOf(0xEE)}),
              (Hashes{folderA(), folderR()}));
    EXPECT_EQ(catalog->getDirectParentFoldersOfFolders(Hashes{folderR()}), Hashes{QZHash()});
    EXPECT_EQ(catalog->getRecursiveParentFoldersOfFolders(Hashes{folderY()}), (Hashes{folderX(), folderY()}));

    vector_set<QZHash> start;
    start.emplace(folderC());
    vector_set<QZHash> expected;
    for (const QZHash& hash : {QZHash(), folderR(), folderA(), folderC()})
        expected.emplace(hash);
    EXPECT_EQ(catalog->getRecursiveParentFoldersOfFolders(start), expected);
    vector_set<QZHash> parent;
    parent.emplace(folderA());
    EXPECT_EQ(catalog->getDirectParentFoldersOfFolders(start), parent);
}

TEST_F(QZCatalogContainerHashes, LastImportSession) {
    std::shared_ptr<QZImportSession> withMedia = catalog->getLastImportSession(false);
    ASSERT_TRUE(withMedia);
    EXPECT_EQ(withMedia->getUniqueHash(), sessionWithMedia());
    std::shared_ptr<QZImportSession> any = catalog->getLastImportSession(true);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->getUniqueHash(), sessionWithoutMedia());

    catalog->exec("DELETE FROM ImportSession");
    EXPECT_FALSE(catalog->getLastImportSession(true));
}

TEST(QZCatalogContainerHashesNoDatabase, EmptyAnswers) {
    QZTest::FakeCatalog catalog; // no connection
    QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
    EXPECT_EQ(catalog.getIDFromHash(medium(1)), 0u);
    EXPECT_EQ(catalog.getHashFromID(1), QZHash());
    EXPECT_TRUE(catalog.getHashesFromIDs({1}).empty());
    EXPECT_TRUE(catalog.getFolderHashesForMediaSearch(searcher, false).empty());
    EXPECT_TRUE(catalog.getEventHashesForMediaSearch(searcher).empty());
    EXPECT_TRUE(catalog.getAlbumAndChildrenRecursive(albumT()).empty());
    EXPECT_TRUE(catalog.getAllParentContainersOfContainers(kindOf(10), {albumT()}).size() == 1);
    EXPECT_FALSE(catalog.getLastImportSession(true));
}

} // namespace
