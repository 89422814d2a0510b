// User searcher: name and deleted conditions, and a NULL Deleted column counting as not deleted.
#include "QZCatalogUserSearcher.h"
#include "QZSearcherTestSupport.h"

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogUserSearcher;

TEST(QZCatalogUserSearcher, ConditionsGolden) {
    expectGolden<Searcher>({
        {"fresh searcher: every user record", [](Searcher&) {}, "", {}},
        {"an empty name still applies", [](Searcher& s) { s.userName = ""; }, " WHERE Name=?1", {"''"}},
        {"name and deleted state",
         [](Searcher& s) {
             s.deleted = true;
             s.userName = "pref";
         },
         " WHERE Name=?1 AND COALESCE(Deleted,0)=?2",
         {"'pref'", "1"}},
    });
}

TEST(QZCatalogUserSearcher, NotDeletedIncludesNull) {
    SchemaCatalog catalog;
    catalog.exec("INSERT INTO User (UserId, Deleted, Name) VALUES (x'01', NULL, 'a'), (x'02', 0, 'b'), "
                 "(x'03', 1, 'c');");
    Searcher searcher(QZ_SOURCE_LOCATION);
    searcher.deleted = false;
    EXPECT_EQ(catalog.run(searcher, "1").size(), 2u);
    searcher.userName = "c";
    EXPECT_TRUE(catalog.run(searcher, "1").empty());
}

} // namespace
