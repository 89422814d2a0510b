// Folder searcher: a golden table of filters against the SQL text and bound values, then the path, root, privacy
// and mode filters and the container widening run on a small folder tree in the real schema, with prefixes that
// hold "_" and differ only by case, and a parent cycle.
#include "QZCatalogFolderSearcher.h"
#include "QZSearcherTestSupport.h"

#include <algorithm>

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogFolderSearcher;

TEST(QZCatalogFolderSearcher, ConditionsGolden) {
    QZTest::FakeCatalog catalog; // encodes paths as "enc:" + path
    expectGolden<Searcher>(
        {
            {"fresh searcher: every folder", [](Searcher&) {}, "", {}},
            {"section, URLs and their prefixes, in order",
             [](Searcher& s) {
                 s.sourceUrlPrefix = "http://h/a_b";
                 s.sourceUrl = "http://h/x";
                 s.hasAlUrl = false; // set whatever its value
                 s.alUrlPrefix = QZFSPath("/lib%");
                 s.alUrl = QZFSPath("/lib");
                 s.folderSection = hashOf(1);
             },
             " WHERE OBJ.FolderSection = ?1 AND OBJ.ALURL = ?2 AND substr(OBJ.ALURL,1,length(?3))=?3 AND OBJ.ALURL "
             "<> '' AND OBJ.SourceURL = ?4 AND substr(OBJ.SourceURL,1,length(?5))=?5",
             {literal(1), "'enc:/lib'", "'enc:/lib%'", "'http://h/x'", "'http://h/a_b'"}},
            {"a root path overrides isRoot false; comparison keeps case",
             [](Searcher& s) {
                 s.isRoot = false;
                 s.localRootPath = QZFSPath("/Volumes/Disk");
             },
             " WHERE OBJ.LocalRootOrTemporaryPath = ?1 AND OBJ.ParentFolderHash = x''",
             {"'enc:/Volumes/Disk'"}},
            {"the temporary prefix, processed last, decides isRoot",
             [](Searcher& s) {
                 s.localRootPathPrefix = QZFSPath("/data");
                 s.temporaryPathPrefix = QZFSPath("/tmp/in_x");
             },
             " WHERE substr(OBJ.LocalRootOrTemporaryPath,1,length(?1))=?1 AND "
             "substr(OBJ.LocalRootOrTemporaryPath,1,length(?2))=?2 AND OBJ.ParentFolderHash != x''",
             {"'enc:/data/'", "'enc:/tmp/in_x/'"}},
            {"temporary path",
             [](Searcher& s) { s.temporaryPath = QZFSPath("/t"); },
             " WHERE OBJ.LocalRootOrTemporaryPath = ?1 AND OBJ.ParentFolderHash != x''",
             {"'enc:/t'"}},
            {"flags and names in order",
             [](Searcher& s) {
                 s.localNameNoCase = "l";
                 s.folderNameNoCase = "N";
                 s.localName = "L";
                 s.parentHash = hashOf(2);
                 s.isRoot = false;
                 s.hasLocalName = true;
                 s.isPrivate = false;
                 s.isMissing = false;
             },
             " WHERE OBJ.IsMissing = ?1 AND IfNull(OBJ.IsPrivate,0)=0 AND OBJ.LocalName!='' AND OBJ.ParentFolderHash "
             "!= x'' AND OBJ.ParentFolderHash = ?2 AND OBJ.LocalName = ?3 AND OBJ.Name COLLATE NOCASE = ?4 AND "
             "OBJ.LocalName COLLATE NOCASE = ?5",
             {"0", literal(2), "'L'", "'N'", "'l'"}},
            {"the opposite flags",
             [](Searcher& s) {
                 s.isMissing = true;
                 s.isPrivate = true;
                 s.hasLocalName = false;
                 s.isRoot = true;
             },
             " WHERE OBJ.IsMissing = ?1 AND OBJ.IsPrivate=1 AND OBJ.LocalName='' AND OBJ.ParentFolderHash = x''",
             {"1"}},
            {"containers of media, none found: no folders",
             [](Searcher& s) { s.mediaSearcherType = Searcher::ContainersOfMedia; },
             " WHERE 1=0",
             {}},
            {"direct containers of media, none found: no folders",
             [](Searcher& s) { s.mediaSearcherType = Searcher::DirectContainers; },
             " WHERE 1=0",
             {}},
            {"containers of media as an alternative to the other conditions",
             [](Searcher& s) {
                 s.mediaSearcherType = Searcher::OrContainersOfMedia;
                 s.isMissing = true;
             },
             " WHERE OBJ.IsMissing = ?1 OR 1=0",
             {"1"}},
            {"raw condition with a bound value",
             [](Searcher& s) {
                 s.rawCondition =
                     QZCatalogMediaSearcher::RawCondition("OBJ.DirectChildMedia > ?", {QZSQLVariant::int32(2)});
                 s.isMissing = false;
             },
             " WHERE OBJ.IsMissing = ?1 AND OBJ.DirectChildMedia > ?2",
             {"0", "2"}},
            {"name order; unknown keys ignored",
             [](Searcher& s) {
                 s.orderBy = {{Searcher::NormalizedName, false}, {7, true}};
             },
             " ORDER BY OBJ.NormalizedName DESC",
             {}},
            {"folder conditions, then the container and base ones",
             [](Searcher& s) {
                 s.includedIds = {3};
                 s.name = "n";
                 s.folderSection = hashOf(1);
             },
             " WHERE OBJ.FolderSection = ?1 AND OBJ.Name = ?2 AND OBJ.Id=?3",
             {literal(1), "'n'", "3"}},
        },
        &catalog);
}

TEST(QZCatalogFolderSearcher, MediaStartOrderBindsTheCatalog) {
    QZTest::FakeCatalog catalog;
    Searcher searcher(QZ_SOURCE_LOCATION);
    searcher.orderBy = {{Searcher::MediaStartDate, true}};
    QZSQLSELECTQueryBuilder builder("OBJ.Id", searcher.getTypeName(), false, false);
    searcher.buildQuery(builder, &catalog);
    EXPECT_EQ(builder.buildQuery(),
              "SELECT OBJ.Id FROM Folder AS OBJ  ORDER BY CachedRecursiveChildMediaStartDateTime(?1, OBJ.UniqueHash)");
    ASSERT_EQ(builder.bindings.size(), 1u);
    ASSERT_EQ(builder.bindings[0].kind(), QZSQLVariant::Kind::Pointer);
    const auto& pointer = builder.bindings[0].get<QZSQLVariant::Pointer>();
    EXPECT_EQ(pointer.address, static_cast<const void*>(static_cast<QZCatalog*>(&catalog)));
    EXPECT_STREQ(pointer.typeName, "QZCatalog*");
}

TEST(QZCatalogFolderSearcher, PathOptionsLeaveIsRootChanged) {
    Searcher searcher(QZ_SOURCE_LOCATION);
    searcher.isRoot = false;
    searcher.localRootPath = QZFSPath("/r");
    QZSQLSELECTQueryBuilder builder("OBJ.Id", searcher.getTypeName(), false, false);
    searcher.buildQuery(builder, nullptr);
    EXPECT_EQ(searcher.isRoot, true);
}

TEST(QZCatalogFolderSearcher, QueryAllowedByEitherFlag) {
    Searcher searcher(QZ_SOURCE_LOCATION);
    EXPECT_FALSE(searcher.isQueryAllowed());
    searcher.allowEmptySearch = true;
    EXPECT_TRUE(searcher.isQueryAllowed());
    searcher.allowEmptySearch = false;
    searcher.queryAllowed = true;
    EXPECT_TRUE(searcher.isQueryAllowed());
}

// Roots 1 to 3 (paths differing by "_" and by case), temporary folders 4 and 5 and plain folders 6 and 7 under
// root 1, and folders 8 and 9 whose parent links form a cycle, with 10 below 8.
class QZCatalogFolderSearcherQuery : public ::testing::Test {
protected:
    void SetUp() override {
        struct Row {
            uint8_t id, parent;
            const char* path;
            const char* isPrivate;
            const char* name;
        };
        const Row rows[] = {
            {1, 0, "enc:/data/my_photos/a", "0", "b"},
            {2, 0, "enc:/data/myXphotos/a", "0", "a"},
            {3, 0, "enc:/DATA/my_photos/a", "0", "c"},
            {4, 1, "enc:/tmp/in_x/t", "NULL", "d"},
            {5, 1, "enc:/tmp/inAx/t", "NULL", "e"},
            {6, 1, nullptr, "NULL", "f"},
            {7, 1, nullptr, "1", "g"},
            {8, 9, nullptr, "0", "h"},
            {9, 8, nullptr, "0", "i"},
            {10, 8, nullptr, "0", "j"},
        };
        std::string sql;
        for (const Row& r : rows)
            sql += "INSERT INTO Folder (Id, UniqueHash, ParentFolderHash, LocalRootOrTemporaryPath, IsPrivate, "
                   "NormalizedName) VALUES (" +
                   std::to_string(r.id) + ", " + hashOf(r.id).toSQLString() + ", " +
                   (r.parent ? hashOf(r.parent).toSQLString() : "x''") + ", " +
                   (r.path ? "'" + std::string(r.path) + "'" : "NULL") + ", " + r.isPrivate + ", '" + r.name + "');\n";
        catalog.exec(sql);
    }
    std::vector<uint32_t> sorted(std::vector<uint32_t> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    SchemaCatalog catalog;
};

TEST_F(QZCatalogFolderSearcherQuery, FiltersFindTheExpectedFolders) {
    struct QueryCase {
        const char* name;
        std::function<void(Searcher&)> fill;
        std::vector<uint32_t> expected;
    };
    const QueryCase cases[] = {
        {"root prefix: '_' is no wildcard and case counts",
         [](Searcher& s) { s.localRootPathPrefix = QZFSPath("/data/my_photos"); },
         {1}},
        {"root prefix of a parent folder", [](Searcher& s) { s.localRootPathPrefix = QZFSPath("/data"); }, {1, 2}},
        {"root path compares with case, whatever isRoot said",
         [](Searcher& s) {
             s.isRoot = false;
             s.localRootPath = QZFSPath("/DATA/my_photos/a");
         },
         {3}},
        {"temporary prefix: non-root folders only",
         [](Searcher& s) { s.temporaryPathPrefix = QZFSPath("/tmp/in_x"); },
         {4}},
        {"a root's path is not a temporary path",
         [](Searcher& s) { s.temporaryPath = QZFSPath("/data/my_photos/a"); },
         {}},
        {"a NULL private column counts as not private",
         [](Searcher& s) { s.isPrivate = false; },
         {1, 2, 3, 4, 5, 6, 8, 9, 10}},
        {"private", [](Searcher& s) { s.isPrivate = true; }, {7}},
        {"roots", [](Searcher& s) { s.isRoot = true; }, {1, 2, 3}},
        {"children of a folder", [](Searcher& s) { s.parentHash = hashOf(8); }, {9, 10}},
        {"no media found: no folders", [](Searcher& s) { s.mediaSearcherType = Searcher::ContainersOfMedia; }, {}},
        {"raw condition",
         [](Searcher& s) { s.rawCondition = QZCatalogMediaSearcher::RawCondition("OBJ.Id > 8"); },
         {9, 10}},
    };
    for (const QueryCase& c : cases) {
        Searcher searcher(QZ_SOURCE_LOCATION);
        c.fill(searcher);
        EXPECT_EQ(sorted(catalog.run(searcher)), c.expected) << c.name;
    }

    Searcher ordered(QZ_SOURCE_LOCATION);
    ordered.isRoot = true;
    ordered.orderBy = {{Searcher::NormalizedName, true}};
    EXPECT_EQ(catalog.run(ordered), (std::vector<uint32_t>{2, 1, 3}));
}

TEST_F(QZCatalogFolderSearcherQuery, ExpandAddsAncestorsAndDescendantsAndEndsOnCycles) {
    struct ExpandCase {
        const char* name;
        std::set<QZHash> start;
        std::set<QZHash> expected;
    };
    const ExpandCase cases[] = {
        {"a leaf: itself and its ancestors", {hashOf(6)}, {hashOf(6), hashOf(1)}},
        {"a root: itself and its subtree", {hashOf(1)}, {hashOf(1), hashOf(4), hashOf(5), hashOf(6), hashOf(7)}},
        {"a parent cycle ends", {hashOf(10)}, {hashOf(10), hashOf(8), hashOf(9)}},
        {"an unknown hash is kept", {hashOf(99)}, {hashOf(99)}},
        {"empty stays empty", {}, {}},
    };
    for (const ExpandCase& c : cases) {
        std::set<QZHash> containers = c.start;
        Searcher searcher(QZ_SOURCE_LOCATION);
        searcher.addContainerFilterHelper(&catalog, false, nullptr, nullptr, containers, true);
        EXPECT_EQ(containers, c.expected) << c.name;
    }
    // Many seeds reach the query as one bound collection.
    std::set<QZHash> many{hashOf(6)};
    for (uint8_t id = 100; id < 140; ++id)
        many.insert(hashOf(id));
    std::set<QZHash> expected = many;
    expected.insert(hashOf(1));
    Searcher widened(QZ_SOURCE_LOCATION);
    widened.addContainerFilterHelper(&catalog, false, nullptr, nullptr, many, true);
    EXPECT_EQ(many, expected);

    // Without expansion the set stays as it is.
    std::set<QZHash> containers{hashOf(6)};
    Searcher searcher(QZ_SOURCE_LOCATION);
    searcher.addContainerFilterHelper(&catalog, false, nullptr, nullptr, containers, false);
    EXPECT_EQ(containers, std::set<QZHash>{hashOf(6)});
}

} // namespace
