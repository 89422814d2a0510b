// Face-rectangle searcher: the conditions in their fixed order, the confidence bounds that apply only away from
// their defaults, and the ignore-state combinations on the real schema.
#include "QZCatalogFaceRectangleSearcher.h"
#include "QZSearcherTestSupport.h"

#include <algorithm>

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogFaceRectangleSearcher;

TEST(QZCatalogFaceRectangleSearcher, ConditionsGolden) {
    expectGolden<Searcher>({
        {"fresh searcher: no confidence bounds, every face", [](Searcher&) {}, "", {}},
        {"people, media, tagging, descriptor and confidence in order",
         [](Searcher& s) {
             s.maxConfidence = 0.75f;
             s.minConfidence = 0.5f;
             s.hasDescriptor = true;
             s.tagged = true;
             s.mediaHashes = {hashOf(2)};
             s.personHashes = {hashOf(1)};
         },
         " WHERE OBJ.PersonHash=?1 AND OBJ.MediaHash=?2 AND (OBJ.PersonHash != X'' AND OBJ.PersonHash IS NOT NULL) "
         "AND (OBJ.Descriptor != X'' AND OBJ.Descriptor IS NOT NULL) AND OBJ.Confidence >= ?3 AND OBJ.Confidence <= "
         "?4",
         {literal(1), literal(2), "0.500000", "0.750000"}},
        {"untagged, no descriptor, both ignore kinds hidden, no rectangle, source",
         [](Searcher& s) {
             s.sourceId = 7;
             s.noRectangle = true;
             s.hideIgnored = true;
             s.hideIgnoredOther = true;
             s.noDescriptor = true;
             s.untagged = true;
         },
         " WHERE (OBJ.PersonHash = X'' OR OBJ.PersonHash IS NULL) AND (OBJ.Descriptor = X'' OR OBJ.Descriptor IS "
         "NULL) AND OBJ.Ignore = 0 AND OBJ.TopLeftX == 0 AND OBJ.TopLeftY == 0 AND OBJ.Width == 0 AND OBJ.Height == 0 "
         "AND OBJ.SourceId == 7",
         {}},
        {"one ignore kind hidden", [](Searcher& s) { s.hideIgnored = true; }, " WHERE OBJ.Ignore <> 1", {}},
        {"the other ignore kind hidden", [](Searcher& s) { s.hideIgnoredOther = true; }, " WHERE OBJ.Ignore <> 2", {}},
    });
}

TEST(QZCatalogFaceRectangleSearcher, FiltersFindTheExpectedFaces) {
    SchemaCatalog catalog;
    // id, person, confidence, ignore, width
    const std::tuple<int, const char*, double, int, double> faces[] = {
        {1, "x'01'", 0.9, 0, 10}, {2, "x''", 0.4, 1, 10}, {3, "NULL", 0.6, 2, 0}, {4, "x'02'", 0.2, 0, 0}};
    std::string sql;
    for (const auto& [id, person, confidence, ignore, width] : faces)
        sql += "INSERT INTO FaceRectangle (Id, UniqueHash, PersonHash, Confidence, Ignore, TopLeftX, TopLeftY, Width, "
               "Height) VALUES (" +
               std::to_string(id) + ", " + literal(uint8_t(id)) + ", " + person + ", " + std::to_string(confidence) +
               ", " + std::to_string(ignore) + ", 0, 0, " + std::to_string(width) + ", " + std::to_string(width) +
               ");\n";
    catalog.exec(sql);
    struct QueryCase {
        const char* name;
        std::function<void(Searcher&)> fill;
        std::vector<uint32_t> expected;
    };
    const QueryCase cases[] = {
        {"untagged: empty and NULL person", [](Searcher& s) { s.untagged = true; }, {2, 3}},
        {"tagged", [](Searcher& s) { s.tagged = true; }, {1, 4}},
        {"confidence range",
         [](Searcher& s) {
             s.minConfidence = 0.3f;
             s.maxConfidence = 0.7f;
         },
         {2, 3}},
        {"both ignore kinds hidden",
         [](Searcher& s) {
             s.hideIgnored = true;
             s.hideIgnoredOther = true;
         },
         {1, 4}},
        {"kind 1 hidden", [](Searcher& s) { s.hideIgnored = true; }, {1, 3, 4}},
        {"no rectangle", [](Searcher& s) { s.noRectangle = true; }, {3, 4}},
    };
    for (const QueryCase& c : cases) {
        Searcher searcher(QZ_SOURCE_LOCATION);
        c.fill(searcher);
        std::vector<uint32_t> ids = catalog.run(searcher);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.expected) << c.name;
    }
}

} // namespace
