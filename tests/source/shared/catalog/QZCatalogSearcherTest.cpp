// Catalog searcher base: the base conditions (golden SQL and bound values), copying, the lifetime trace and the
// dynamic index statements made from index hints.
#include "QZCatalogSearcher.h"
#include "QZCatalogGeneralSearcher.h"
#include "QZInstrumentationCatalogSearcher.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZTraceFixture.h"
#include "QZUser.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using UserSearcher = QZCatalogGeneralSearcher<QZUser>;

QZHash hashOf(uint8_t first) {
    uint8_t bytes[20] = {first, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return QZHash(bytes);
}

// The statement and its bound values (as SQL literals) of a searcher built over "OBJ.Id AS Id".
std::pair<std::string, std::vector<std::string>> build(QZCatalogSearcher& searcher) {
    QZSQLSELECTQueryBuilder builder("OBJ.Id AS Id", searcher.getTypeName(), false, false);
    searcher.buildQuery(builder, nullptr);
    std::vector<std::string> values;
    for (const QZSQLVariant& value : builder.bindings)
        values.push_back(value.toString());
    return {builder.buildQuery(), values};
}

TEST(QZCatalogSearcher, BaseConditionsGolden) {
    struct Case {
        const char* name;
        std::function<void(QZCatalogSearcher&)> fill;
        const char* sql;
        std::vector<std::string> values;
    };
    const std::string head = "SELECT OBJ.Id AS Id FROM User AS OBJ ";
    const Case cases[] = {
        {"fresh", [](QZCatalogSearcher&) {}, "", {}},
        {"no rows where and having",
         [](QZCatalogSearcher& s) {
             s.noRowsWhere = true;
             s.noRowsHaving = true;
         },
         " WHERE 1=0 HAVING 1=0",
         {}},
        {"one included id", [](QZCatalogSearcher& s) { s.includedIds = {7}; }, " WHERE OBJ.Id=?1", {"7"}},
        {"ids in order: included, excluded, list",
         [](QZCatalogSearcher& s) {
             s.idList.emplace(9u);
             s.excludedIds = {3, 4};
             s.includedIds = {1, 2};
         },
         " WHERE OBJ.Id IN (?1,?2) AND OBJ.Id NOT IN (?3,?4) AND OBJ.Id=?5",
         {"1", "2", "3", "4", "9"}},
        {"hashes and hash range",
         [](QZCatalogSearcher& s) {
             s.includedHashes = {hashOf(1)};
             s.excludedHashes = {hashOf(2)};
             s.minHash = hashOf(0x10);
             s.maxHash = hashOf(0x20);
         },
         " WHERE OBJ.UniqueHash=?1 AND OBJ.UniqueHash!=?2 AND UniqueHash >= ?3 AND UniqueHash <= ?4",
         {"x'0100000000000000000000000000000000000001'", "x'0200000000000000000000000000000000000001'",
          "x'1000000000000000000000000000000000000001'", "x'2000000000000000000000000000000000000001'"}},
        {"join, group and limit",
         [](QZCatalogSearcher& s) {
             s.join = "INNER JOIN Link L ON L.SourceResourceHash = OBJ.UniqueHash";
             s.groupBy = "OBJ.Name";
             s.rowLimit = 10;
         },
         " INNER JOIN Link L ON L.SourceResourceHash = OBJ.UniqueHash GROUP BY OBJ.Name LIMIT 10",
         {}},
        {"limit 0 is none", [](QZCatalogSearcher& s) { s.rowLimit = 0; }, "", {}},
        {"limit -1 is none", [](QZCatalogSearcher& s) { s.rowLimit = -1; }, "", {}},
    };
    for (const Case& c : cases) {
        UserSearcher searcher(QZ_SOURCE_LOCATION);
        c.fill(searcher);
        auto [sql, values] = build(searcher);
        EXPECT_EQ(sql, head + c.sql) << c.name;
        EXPECT_EQ(values, c.values) << c.name;
    }
}

TEST(QZCatalogSearcher, CopiesShareBindersAndTokenButNotTheCopyGuard) {
    UserSearcher original(QZ_SOURCE_LOCATION);
    pplx::cancellation_token_source source;
    original.setCancellationToken(source.get_token());
    original.setSearchBinderFillInplace(nullptr);
    original.includedIds = {5};
    ASSERT_EQ(original.getCopyAssert(), QZCatalogSearcher::CopyAssert::Set);

    UserSearcher copy(original);
    EXPECT_TRUE(copy.fillInplace);
    EXPECT_EQ(copy.getCopyAssert(), QZCatalogSearcher::CopyAssert::Cleared);
    EXPECT_EQ(copy.getCreatedAt(), original.getCreatedAt());
    EXPECT_EQ(build(copy), build(original));
    source.cancel();
    EXPECT_TRUE(copy.cancellationToken.is_canceled());

    // Assignment keeps the target's own guard, whichever way it points.
    UserSearcher plain(QZ_SOURCE_LOCATION);
    original = plain;
    EXPECT_EQ(original.getCopyAssert(), QZCatalogSearcher::CopyAssert::Set);
    EXPECT_FALSE(original.fillInplace);
    copy = UserSearcher(original);
    EXPECT_EQ(copy.getCopyAssert(), QZCatalogSearcher::CopyAssert::Cleared);
}

TEST(QZCatalogSearcher, TypeNameIsTheTableWithItsAlias) {
    EXPECT_EQ(UserSearcher(QZ_SOURCE_LOCATION).getTypeName(), "User AS OBJ ");
}

// The worked example: filter columns lead in priority order, a leading column leaves the ordering list.
TEST(QZCatalogSearcher, IndexStatementOfTheWorkedExample) {
    UserSearcher searcher(QZ_SOURCE_LOCATION);
    searcher.addIndexedField("Media", "ContainingFolderHash", 99);
    searcher.addIndexedField("Media", "DateCreated", 0);
    searcher.addOrderByIndexedField("Media", "DateCreated", false);
    searcher.addToIndexWhereClause("Media", "OBJ.StarRating > 0");
    const std::string body = " on Media(DateCreated,ContainingFolderHash) where StarRating > 0;";
    const auto statements = searcher.getIndexCreationStatements();
    ASSERT_EQ(statements.size(), 1u);
    const std::string name =
        "dynidx_" +
        QZHash::computedFrom(std::string(" on media(datecreated,containingfolderhash) where starrating > 0;"))
            .toString(false);
    EXPECT_EQ(statements[0],
              (QZCatalogSearcherIndexCreationDDL{"Media", name, "CREATE INDEX IF NOT EXISTS " + name + body}));
    EXPECT_EQ(searcher.getIndexCreationStatements(), statements) << "a second call gives the same";
}

TEST(QZCatalogSearcher, IndexHintCases) {
    struct Case {
        const char* name;
        std::function<void(QZCatalogSearcher&)> hints;
        std::vector<std::string> statements; // without "CREATE INDEX IF NOT EXISTS dynidx_<hash>"
    };
    const Case cases[] = {
        {"negative priority stores 0, the larger priority wins",
         [](QZCatalogSearcher& s) {
             s.addIndexedField("Media", "B", -5);
             s.addIndexedField("Media", "A", 101);
             s.addIndexedField("Media", "A", 3);
         },
         {" on Media(B,A);"}},
        {"equal priorities by lower-cased name, descending",
         [](QZCatalogSearcher& s) {
             s.addIndexedField("Media", "Date", 0);
             s.addIndexedField("Media", "zoom", 0);
             s.addIndexedField("Media", "apple", 0);
         },
         {" on Media(zoom,Date,apple);"}},
        {"alias removed, duplicates kept once, mixed-case table names kept",
         [](QZCatalogSearcher& s) {
             s.addIndexedField("Media", "Label", 0);
             s.addToIndexWhereClause("Media", "OBJ.Label = 2");
             s.addToIndexWhereClause("Media", "OBJ.Label = 2");
             s.addToIndexWhereClause("Media", "MAL.X = Media.Y");
         },
         {" on Media(Label) where Label = 2 and X = Media.Y;"}},
        {"trailing field that is also an ordering column sits in the ordering position",
         [](QZCatalogSearcher& s) {
             s.addIndexedField("Media", "DateRangeStart", 101);
             s.addIndexedField("Media", "DateRangeEnd", 102);
             s.addIndexedField("Media", "RootFolderHash", 50);
             s.addOrderByIndexedField("Media", "DateRangeEnd", false);
             s.addOrderByIndexedField("Media", "DateRangeEnd", true);
             s.addOrderByIndexedField("Media", "AutoRanking", true);
         },
         {" on Media(RootFolderHash,DateRangeEnd desc,AutoRanking,DateRangeStart);"}},
        {"one statement per table in byte order",
         [](QZCatalogSearcher& s) {
             s.addIndexedField("Media", "NeedsId", 5);
             s.addIndexedField("FaceRectangle", "PersonHash", 99);
         },
         {" on FaceRectangle(PersonHash);", " on Media(NeedsId);"}},
    };
    for (const Case& c : cases) {
        UserSearcher searcher(QZ_SOURCE_LOCATION);
        c.hints(searcher);
        std::vector<std::string> bodies;
        for (const auto& ddl : searcher.getIndexCreationStatements()) {
            const std::string prefix = "CREATE INDEX IF NOT EXISTS " + ddl.indexName;
            ASSERT_EQ(ddl.statement.rfind(prefix, 0), 0u) << c.name;
            EXPECT_EQ(ddl.indexName.size(), 7u + 40u) << c.name;
            bodies.push_back(ddl.statement.substr(prefix.size()));
        }
        EXPECT_EQ(bodies, c.statements) << c.name;
    }
}

TEST(QZCatalogSearcher, IndexNamesIgnoreLetterCase) {
    UserSearcher lower(QZ_SOURCE_LOCATION), upper(QZ_SOURCE_LOCATION);
    lower.addIndexedField("Media", "datecreated", 0);
    upper.addIndexedField("Media", "DateCreated", 0);
    const auto a = lower.getIndexCreationStatements(), b = upper.getIndexCreationStatements();
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].indexName, b[0].indexName);
    EXPECT_NE(a[0].statement, b[0].statement) << "the statement keeps its letter case";
}

// A searcher whose lifetime started `age` before it was made.
class AgedSearcher : public UserSearcher {
public:
    explicit AgedSearcher(std::chrono::milliseconds age) : UserSearcher(QZ_SOURCE_LOCATION) { createdAt -= age; }
};

class QZCatalogSearcherTrace : public QZTraceFixture {};

TEST_F(QZCatalogSearcherTrace, DestructionTracesTheLifetimeAndVerySlowFrom501Milliseconds) {
    QZInstrumentation::EnableEtm(3);
    struct Case {
        int ageMilliseconds;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {400, {"CatalogSearcher::SearcherDone"}},
        {501, {"CatalogSearcher::SearcherDone", "CatalogSearcher::VerySlowSearcherDone"}},
    };
    for (const Case& c : cases) {
        QZInstrumentation_base::FlushEtmInternal();
        const size_t before = events().size();
        { AgedSearcher searcher{std::chrono::milliseconds(c.ageMilliseconds)}; }
        const auto all = events();
        std::vector<std::string> written;
        for (size_t i = before; i < all.size(); ++i) {
            written.push_back(all[i].name());
            ASSERT_FALSE(all[i].args.empty());
            EXPECT_GE(all[i].args[0].number, c.ageMilliseconds) << c.ageMilliseconds;
        }
        EXPECT_EQ(written, c.events) << c.ageMilliseconds;
    }
}

} // namespace
