// Filter-history searcher: always newest first.
#include "QZCatalogFilterHistoryItemSearcher.h"
#include "QZSearcherTestSupport.h"

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogFilterHistoryItemSearcher;

TEST(QZCatalogFilterHistoryItemSearcher, ConditionsGolden) {
    expectGolden<Searcher>({
        {"fresh searcher: newest first", [](Searcher&) {}, " ORDER BY OBJ.TimeStamp DESC", {}},
        {"the base conditions keep the order",
         [](Searcher& s) { s.rowLimit = 5; },
         " ORDER BY OBJ.TimeStamp DESC LIMIT 5",
         {}},
    });
}

TEST(QZCatalogFilterHistoryItemSearcher, ListsNewestFirst) {
    SchemaCatalog catalog;
    catalog.exec("INSERT INTO FilterHistoryItem (Id, UniqueHash, TimeStamp) VALUES (1, x'01', 20), (2, x'02', 30), "
                 "(3, x'03', 10);");
    Searcher searcher(QZ_SOURCE_LOCATION);
    EXPECT_EQ(catalog.run(searcher), (std::vector<uint32_t>{2, 1, 3}));
}

} // namespace
