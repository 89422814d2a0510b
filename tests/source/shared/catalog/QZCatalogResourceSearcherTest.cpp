// Resource searcher: hash ranges OR-ed after the base conditions, at most 301 of them.
#include "QZCatalogResourceSearcher.h"
#include "QZSearcherTestSupport.h"

#include <algorithm>

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogResourceSearcher;

std::string range(uint8_t low, uint8_t high) {
    return "(UniqueHash >= " + literal(low) + ") AND (UniqueHash <= " + literal(high) + ")";
}

TEST(QZCatalogResourceSearcher, ConditionsGolden) {
    expectGolden<Searcher>({
        {"fresh searcher: every resource", [](Searcher&) {}, "", {}},
        {"the first range opens the WHERE text",
         [](Searcher& s) {
             s.hashRanges = {{hashOf(1), hashOf(2)}, {hashOf(5), hashOf(6)}};
         },
         " WHERE " + range(1, 2) + " OR " + range(5, 6),
         {}},
        {"ranges are alternatives to the base conditions",
         [](Searcher& s) {
             s.hashRanges = {{hashOf(1), hashOf(2)}};
             s.includedIds = {4};
         },
         " WHERE OBJ.Id=?1 OR " + range(1, 2),
         {"4"}},
    });
}

TEST(QZCatalogResourceSearcher, AppliesAtMost301Ranges) {
    Searcher searcher(QZ_SOURCE_LOCATION);
    for (int i = 0; i < 400; ++i)
        searcher.hashRanges.emplace_back(hashOf(uint8_t(i % 256)), hashOf(uint8_t(i % 256)));
    QZSQLSELECTQueryBuilder builder("OBJ.Id", searcher.getTypeName(), false, false);
    searcher.buildQuery(builder, nullptr);
    const std::string sql = builder.buildQuery();
    size_t count = 0;
    for (size_t at = sql.find("(UniqueHash >= "); at != std::string::npos; at = sql.find("(UniqueHash >= ", at + 1))
        ++count;
    EXPECT_EQ(count, Searcher::kMaxRanges);
}

TEST(QZCatalogResourceSearcher, FindsRowsInsideAnyRange) {
    SchemaCatalog catalog;
    std::string sql;
    for (uint8_t id = 1; id <= 8; ++id)
        sql += "INSERT INTO Resource (Id, UniqueHash) VALUES (" + std::to_string(id) + ", " + literal(id) + ");\n";
    catalog.exec(sql);
    Searcher searcher(QZ_SOURCE_LOCATION);
    searcher.hashRanges = {{hashOf(2), hashOf(3)}, {hashOf(7), hashOf(9)}};
    std::vector<uint32_t> ids = catalog.run(searcher);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 3, 7, 8}));
}

} // namespace
