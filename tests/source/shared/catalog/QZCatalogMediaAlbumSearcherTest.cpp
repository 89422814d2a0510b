// Media-album searcher: the medium condition before the base conditions.
#include "QZCatalogMediaAlbumSearcher.h"
#include "QZSearcherTestSupport.h"

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogMediaAlbumSearcher;

TEST(QZCatalogMediaAlbumSearcher, ConditionsGolden) {
    expectGolden<Searcher>({
        {"fresh searcher: every album link", [](Searcher&) {}, "", {}},
        {"the medium, then the base conditions",
         [](Searcher& s) {
             s.excludedIds = {2};
             s.mediaHash = hashOf(1);
         },
         " WHERE OBJ.SourceResourceHash  = ?1 AND OBJ.Id!=?2",
         {literal(1), "2"}},
    });
}

} // namespace
