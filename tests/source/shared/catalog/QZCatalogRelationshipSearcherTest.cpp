// Relationship searcher: type, source and target conditions before the base conditions.
#include "QZCatalogRelationshipSearcher.h"
#include "QZSearcherTestSupport.h"

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogRelationshipSearcher;

TEST(QZCatalogRelationshipSearcher, ConditionsGolden) {
    expectGolden<Searcher>({
        {"fresh searcher: every relationship", [](Searcher&) {}, "", {}},
        {"type 0 still applies; source and target in order",
         [](Searcher& s) {
             s.targetHash = hashOf(2);
             s.sourceHash = hashOf(1);
             s.relationshipType = 0;
         },
         " WHERE OBJ.RelationshipType = ?1 AND OBJ.SourceHash = ?2 AND OBJ.TargetHash = ?3",
         {"0", literal(1), literal(2)}},
    });
}

} // namespace
