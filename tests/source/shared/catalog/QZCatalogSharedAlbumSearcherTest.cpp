// Shared-album searcher: its own conditions only (no base filters), and the "is this album shared" lookup on the
// real schema.
#include "QZCatalogSharedAlbumSearcher.h"
#include "QZSearcherTestSupport.h"

#include <algorithm>

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogSharedAlbumSearcher;

TEST(QZCatalogSharedAlbumSearcher, ConditionsGolden) {
    expectGolden<Searcher>({
        {"fresh searcher: every shared album", [](Searcher&) {}, "", {}},
        {"every condition in order",
         [](Searcher& s) {
             s.deleteRequired = false;
             s.albumHashes = {hashOf(1), hashOf(2)};
             s.sharingDevice = QZDeviceId(5);
             s.sharingInProgress = true;
         },
         " WHERE OBJ.SharingInProgress = ?1 AND OBJ.SharingDevice = ?2 AND OBJ.AlbumHash IN (?3,?4) AND "
         "COALESCE(OBJ.DeleteRequired, 0) = ?5",
         {"1", "5", literal(1), literal(2), "0"}},
        {"the base filters do not reach the query",
         [](Searcher& s) {
             s.includedIds = {1};
             s.rowLimit = 3;
             s.noRowsWhere = true;
         },
         "",
         {}},
    });
}

TEST(QZCatalogSharedAlbumSearcher, SharedWhileNoDeletionIsPending) {
    SchemaCatalog catalog;
    catalog.exec("INSERT INTO SharedAlbum (Id, UniqueHash, AlbumHash, DeleteRequired, SharingDevice) VALUES (1, " +
                 literal(11) + ", " + literal(1) + ", NULL, 3);\n" +
                 "INSERT INTO SharedAlbum (Id, UniqueHash, AlbumHash, DeleteRequired, SharingDevice) VALUES (2, " +
                 literal(12) + ", " + literal(2) + ", 1, 4);\n");
    Searcher shared(QZ_SOURCE_LOCATION);
    shared.deleteRequired = false;
    shared.albumHashes = {hashOf(1)};
    EXPECT_EQ(catalog.run(shared), std::vector<uint32_t>{1}) << "a NULL column counts as no deletion";
    shared.albumHashes = {hashOf(2)};
    EXPECT_TRUE(catalog.run(shared).empty()) << "deletion pending";

    Searcher all(QZ_SOURCE_LOCATION);
    std::vector<uint32_t> ids = catalog.run(all);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2}));
}

} // namespace
