// Album searcher: a golden table of filters against the SQL text and bound values, then the hierarchy filters and
// the container widening run on a small album tree in the real schema (NULL and empty parents, a parent cycle).
#include "QZCatalogAlbumSearcher.h"
#include "QZSearcherTestSupport.h"

#include <algorithm>

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogAlbumSearcher;

TEST(QZCatalogAlbumSearcher, ConditionsGolden) {
    expectGolden<Searcher>({
        {"fresh searcher: every album", [](Searcher&) {}, "", {}},
        {"orderings first, then parent and level, then the container conditions",
         [](Searcher& s) {
             s.name = "n";
             s.isTopLevel = false;
             s.parentHash = hashOf(3);
             s.orderBy = {{Searcher::NormalizedName, false}, {5, true}, {Searcher::MediaStartDate, true}};
         },
         " WHERE OBJ.ParentAlbumHash = ?1 AND (OBJ.ParentAlbumHash != x'' AND OBJ.ParentAlbumHash is not null) AND "
         "OBJ.Name = ?2 ORDER BY OBJ.NormalizedName DESC,OBJ.RecursiveChildMediaStartDateTime",
         {literal(3), "'n'"}},
        {"top level: an empty or NULL parent",
         [](Searcher& s) { s.isTopLevel = true; },
         " WHERE (OBJ.ParentAlbumHash = x'' OR OBJ.ParentAlbumHash is null)",
         {}},
        {"albums of media, none found: no albums",
         [](Searcher& s) { s.mediaSearcherType = Searcher::ContainersOfMedia; },
         " WHERE 1=0",
         {}},
        {"direct albums of media, none found: no albums",
         [](Searcher& s) { s.mediaSearcherType = Searcher::DirectContainers; },
         " WHERE 1=0",
         {}},
        {"albums of media as an alternative, none found",
         [](Searcher& s) {
             s.mediaSearcherType = Searcher::OrContainersOfMedia;
             s.isTopLevel = true;
         },
         " WHERE (OBJ.ParentAlbumHash = x'' OR OBJ.ParentAlbumHash is null) OR 1=0",
         {}},
        {"no media search: nothing added", [](Searcher& s) { s.mediaSearcherType = Searcher::NoMediaSearch; }, "", {}},
    });
}

// Top-level albums 1 (empty parent) and 2 (NULL parent), 3 and 4 below 1, 5 below 3; 6 and 7 are each other's
// parent.
class QZCatalogAlbumSearcherQuery : public ::testing::Test {
protected:
    void SetUp() override {
        const std::pair<uint8_t, const char*> rows[] = {{1, "x''"},   {2, "NULL"},  {3, nullptr}, {4, nullptr},
                                                        {5, nullptr}, {6, nullptr}, {7, nullptr}};
        const uint8_t parents[] = {0, 0, 1, 1, 3, 7, 6};
        std::string sql;
        for (size_t i = 0; i < std::size(rows); ++i) {
            const auto& [id, parent] = rows[i];
            sql += "INSERT INTO Album (Id, UniqueHash, ParentAlbumHash, NormalizedName) VALUES (" + std::to_string(id) +
                   ", " + hashOf(id).toSQLString() + ", " +
                   (parent ? std::string(parent) : hashOf(parents[i]).toSQLString()) + ", '" +
                   std::string(1, char('h' - id)) + "');\n";
        }
        catalog.exec(sql);
    }
    SchemaCatalog catalog;
};

TEST_F(QZCatalogAlbumSearcherQuery, HierarchyFilters) {
    Searcher top(QZ_SOURCE_LOCATION);
    top.isTopLevel = true;
    top.orderBy = {{Searcher::NormalizedName, true}};
    EXPECT_EQ(catalog.run(top), (std::vector<uint32_t>{2, 1}));

    Searcher nested(QZ_SOURCE_LOCATION);
    nested.isTopLevel = false;
    std::vector<uint32_t> ids = catalog.run(nested);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<uint32_t>{3, 4, 5, 6, 7}));

    Searcher children(QZ_SOURCE_LOCATION);
    children.parentHash = hashOf(1);
    ids = catalog.run(children);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<uint32_t>{3, 4}));
}

TEST_F(QZCatalogAlbumSearcherQuery, ExpandAddsAncestorsAndDescendantsAndEndsOnCycles) {
    const std::pair<std::set<QZHash>, std::set<QZHash>> cases[] = {
        {{hashOf(3)}, {hashOf(1), hashOf(3), hashOf(5)}},
        {{hashOf(2), hashOf(4)}, {hashOf(1), hashOf(2), hashOf(4)}},
        {{hashOf(6)}, {hashOf(6), hashOf(7)}},
    };
    for (const auto& [start, expected] : cases) {
        std::set<QZHash> containers = start;
        Searcher searcher(QZ_SOURCE_LOCATION);
        searcher.addContainerFilterHelper(&catalog, false, nullptr, nullptr, containers, true);
        EXPECT_EQ(containers, expected);
    }
}

} // namespace
