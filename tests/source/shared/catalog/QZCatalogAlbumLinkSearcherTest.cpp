// Album-link searcher: the display-order sort (album, then position) before the link conditions.
#include "QZCatalogAlbumLinkSearcher.h"
#include "QZSearcherTestSupport.h"

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogAlbumLinkSearcher;

TEST(QZCatalogAlbumLinkSearcher, ConditionsGolden) {
    expectGolden<Searcher>({
        {"fresh searcher: every media-album link", [](Searcher&) {}, "", {}},
        {"display order, descending; other keys ignored; then the link conditions",
         [](Searcher& s) {
             s.targetHashes = {hashOf(3)};
             s.orderBy = {{2, true}, {Searcher::DisplayOrder, false}};
         },
         " WHERE OBJ.TargetResourceHash=?1 ORDER BY OBJ.TargetResourceHash DESC,OBJ.DisplayOrder DESC",
         {literal(3)}},
    });
}

TEST(QZCatalogAlbumLinkSearcher, OrdersByAlbumThenPosition) {
    SchemaCatalog catalog;
    catalog.exec("INSERT INTO MediaAlbumLink (Id, UniqueHash, SourceResourceHash, TargetResourceHash, DisplayOrder) "
                 "VALUES (1, " +
                 literal(11) + ", " + literal(1) + ", " + literal(2) + ", 5), (2, " + literal(12) + ", " + literal(1) +
                 ", " + literal(1) + ", 9), (3, " + literal(13) + ", " + literal(2) + ", " + literal(2) + ", 1);");
    Searcher searcher(QZ_SOURCE_LOCATION);
    searcher.orderBy = {{Searcher::DisplayOrder, true}};
    EXPECT_EQ(catalog.run(searcher), (std::vector<uint32_t>{2, 3, 1}));
    searcher.sourceHashes = {hashOf(1)};
    EXPECT_EQ(catalog.run(searcher), (std::vector<uint32_t>{2, 1}));
}

} // namespace
