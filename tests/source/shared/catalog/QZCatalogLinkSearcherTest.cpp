// Link searcher: source, target and kind conditions before the base conditions; the kind the caller gives.
#include "QZCatalogLinkSearcher.h"
#include "QZPersistableObjectTypes.h"
#include "QZSearcherTestSupport.h"

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogLinkSearcher;

TEST(QZCatalogLinkSearcher, ConditionsGolden) {
    expectGolden<Searcher>({
        {"fresh searcher: every link", [](Searcher&) {}, "", {}},
        {"every set in order, then the base",
         [](Searcher& s) {
             s.includedIds = {9};
             s.excludedKindCodes = {65, 66};
             s.kindCodes = {64};
             s.targetHashes = {hashOf(2)};
             s.sourceHashes = {hashOf(1)};
         },
         " WHERE OBJ.SourceResourceHash=?1 AND OBJ.TargetResourceHash=?2 AND OBJ.KindCode=?3 AND OBJ.KindCode NOT IN "
         "(?4,?5) AND OBJ.Id=?6",
         {literal(1), literal(2), "64", "65", "66", "9"}},
    });
}

TEST(QZCatalogLinkSearcher, SearchesTheKindItIsGiven) {
    EXPECT_EQ(Searcher(QZ_SOURCE_LOCATION).getTypeName(), "Link AS OBJ ");
    EXPECT_EQ(Searcher(QZ_SOURCE_LOCATION, &PersistableObjectTypeArray[27]).getTypeName(), "MediaAlbumLink AS OBJ ");
}

} // namespace
