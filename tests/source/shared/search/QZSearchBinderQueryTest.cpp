// Tests of query assembly: search strings against the WHERE text and bound values they build in a media
// searcher, and the media they find in a catalog of 30 media; the WHERE layout of hand-built binder trees; the
// full-text rewrite; copies and in-place binders.
#include "QZCatalogMediaSearcher.h"
#include "QZCatalogSearchBinder.h"
#include "QZMediaCatalogFixture.h"
#include "QZSearchStringParse.h"
#include "QZSearchVisitor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QZTest::MediaCatalog;
using BindType = QZSearchBinder::BindType;

std::shared_ptr<QZCatalogSearchBinder> parsed(const std::string& text) {
    auto root = std::make_shared<QZCatalogSearchBinder>("root");
    QZSearchStringParse parse(text);
    if (parse.tree()) {
        QZSearchVisitor visitor(root.get());
        visitor.visitMainQ(dynamic_cast<QZSearchStringParser::MainQContext*>(parse.tree()));
    }
    root->fixParentPointersRecursive();
    return root;
}

struct Built {
    std::string where;
    std::vector<std::string> values;
};

// The statement after "SELECT OBJ.Id AS Id FROM Media AS OBJ " and its bound values as SQL literals.
Built build(QZCatalogSearcher& searcher, QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    searcher.buildQuery(builder, catalog);
    Built built{builder.buildQuery(), {}};
    const std::string head = "SELECT OBJ.Id AS Id FROM Media AS OBJ ";
    EXPECT_EQ(built.where.rfind(head, 0), 0u) << built.where;
    built.where.erase(0, head.size());
    for (const QZSQLVariant& value : builder.bindings) {
        std::string text = value.toString();
        built.values.push_back(text.substr(0, text.find("=>"))); // a bound address varies from run to run
    }
    return built;
}

class QZSearchBinderQuery : public Fixture {
protected:
    // The media the search finds, ascending.
    std::vector<uint32_t> find(const std::string& text) {
        QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
        searcher.setSearchBinder(parsed(text));
        std::vector<uint32_t> ids = run(searcher);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    Built sql(const std::string& text) {
        QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
        searcher.setSearchBinder(parsed(text));
        return sql(searcher);
    }
    Built sql(QZCatalogSearcher& searcher) {
        QZSQLSELECTQueryBuilder builder("OBJ.Id AS Id", searcher.getTypeName(), false, false);
        return build(searcher, builder, &catalog);
    }
};

struct Case {
    const char* search;
    std::string where;
    std::vector<std::string> values;
    std::function<bool(const Medium&)> expected;
};

const std::string kWordMatch = "OBJ.CameraMake LIKE ?1 ESCAPE '\\' OR OBJ.CameraMake LIKE ?2 ESCAPE '\\' OR "
                               "OBJ.CameraMake LIKE ?3 ESCAPE '\\' OR OBJ.CameraMake LIKE ?4 ESCAPE '\\' OR "
                               "OBJ.CameraMake LIKE ?5 ESCAPE '\\' OR OBJ.CameraMake LIKE ?6 ESCAPE '\\'";

TEST_F(QZSearchBinderQuery, SearchStringsBuildBoundConditionsAndFindTheirMedia) {
    const Case cases[] = {
        {"", "", {}, [](const Medium&) { return true; }},
        {"rating:4", " WHERE (( ( (OBJ.StarRating = ?1) ) ))", {"4"}, [](const Medium& m) { return m.rating == 4; }},
        {"rating:[2 TO 4]",
         " WHERE (( ((OBJ.StarRating >= ?1 AND OBJ.StarRating <= ?2)) ))",
         {"2", "4"},
         [](const Medium& m) { return m.rating >= 2 && m.rating <= 4; }},
        {"-rating:4",
         " WHERE (( NOT ( (OBJ.StarRating = ?1) ) ))",
         {"4"},
         [](const Medium& m) { return m.rating != 4; }},
        {"make:Canon",
         " WHERE (( ( (" + kWordMatch + ") ) ))",
         {"'Canon'", "'Canon %'", "'Canon,%'", "'% Canon %'", "'% Canon,%'", "'% Canon'"},
         [](const Medium& m) { return m.make == "Canon"; }},
        {"make:Can*",
         " WHERE (( (OBJ.CameraMake LIKE ?1) ))",
         {"'Can%'"},
         [](const Medium& m) { return m.make == "Canon"; }},
        {"model:*", " WHERE ((Length(OBJ.CameraModel) > 0))", {}, [](const Medium& m) { return m.model.has_value(); }},
        {"flag:true", " WHERE (( ( (OBJ.IsFlagged = ?1) ) ))", {"1"}, [](const Medium& m) { return m.flagged; }},
        {"make:\"x' OR 1=1 --\"",
         " WHERE (( ( (" + kWordMatch + ") ) ))",
         {"'x'' OR 1=1 --'", "'x'' OR 1=1 -- %'", "'x'' OR 1=1 --,%'", "'% x'' OR 1=1 -- %'", "'% x'' OR 1=1 --,%'",
          "'% x'' OR 1=1 --'"},
         [](const Medium&) { return false; }},
        {"foo:\"bar\"", " WHERE (1=0 /*root*/ )", {}, [](const Medium&) { return false; }},
        {"keyword:beach",
         " WHERE ((OBJ.Id IN (SELECT value FROM VectorSetInt64Table(?1))))",
         {"pointer: VectorSetInt64Table"},
         [](const Medium& m) { return m.keywords.find("beach") != std::string::npos; }},
        {"keyword:nothinghere", " WHERE ((1=0 /*OBJ.KeywordsStr*/ ))", {}, [](const Medium&) { return false; }},
        {"keyword:beach OR rating:4",
         " WHERE ( ((OBJ.Id IN (SELECT value FROM VectorSetInt64Table(?1)))) OR (( ( (OBJ.StarRating = ?2) ) )))",
         {"pointer: VectorSetInt64Table", "4"},
         [](const Medium& m) { return m.keywords.find("beach") != std::string::npos || m.rating == 4; }},
        {"keyword:beach -flag:true",
         " WHERE ((OBJ.Id IN (SELECT value FROM VectorSetInt64Table(?1))) AND ( NOT ( (OBJ.IsFlagged = ?2) ) ))",
         {"pointer: VectorSetInt64Table", "1"},
         [](const Medium& m) { return m.keywords.find("beach") != std::string::npos && !m.flagged; }},
        {"rating:4 OR rating:5",
         " WHERE ( (( ( (OBJ.StarRating = ?1) ) )) OR (( ( (OBJ.StarRating = ?2) ) )))",
         {"4", "5"},
         [](const Medium& m) { return m.rating >= 4; }},
        {"make:Nikon AND NOT rating:4",
         " WHERE ( (( ( (" + kWordMatch + ") ) )) AND ( NOT (( ( (OBJ.StarRating = ?7) ) ))))",
         {"'Nikon'", "'Nikon %'", "'Nikon,%'", "'% Nikon %'", "'% Nikon,%'", "'% Nikon'", "4"},
         [](const Medium& m) { return m.make == "Nikon" && m.rating != 4; }},
    };
    for (const Case& c : cases) {
        const Built built = sql(c.search);
        EXPECT_EQ(built.where, c.where) << c.search;
        EXPECT_EQ(built.values, c.values) << c.search;
        EXPECT_EQ(find(c.search), where(c.expected)) << c.search << "\n" << built.where;
    }
}

QZBindingModifiers equals() {
    QZBindingModifiers modifiers;
    modifiers.Equals = true;
    return modifiers;
}

// The WHERE text a hand-built tree adds to a media query, without a catalog.
std::string whereOf(QZCatalogSearchBinder& root, QZCatalogSearcher& searcher) {
    QZSQLSELECTQueryBuilder builder("OBJ.Id AS Id", searcher.getTypeName(), false, false);
    root.buildQuery(searcher, builder, nullptr);
    std::string text = builder.buildQuery();
    const std::string head = "SELECT OBJ.Id AS Id FROM Media AS OBJ ";
    return text.rfind(head, 0) == 0 ? text.substr(head.size()) : text;
}

TEST(QZSearchBinderWhere, TreesJoinTheirClausesAndChildrenByBindType) {
    QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
    {
        QZCatalogSearchBinder root("root");
        EXPECT_EQ(whereOf(root, searcher), "") << "nothing constrained adds nothing";
    }
    {
        QZCatalogSearchBinder root(BindType::And, BindType::Or, "root");
        root.starRating.addWithoutConstraining({4}, equals());
        root.iso.addWithoutConstraining({200.0}, equals());
        EXPECT_EQ(whereOf(root, searcher), " WHERE ((OBJ.ISO = ?1) OR (OBJ.StarRating = ?2))");
    }
    {
        QZCatalogSearchBinder root("root");
        root.starRating.addWithoutConstraining({4}, equals());
        QZCatalogSearchBinder* child = root.push(BindType::Not, BindType::And, "not");
        child->isFlagged.addWithoutConstraining({true}, equals());
        EXPECT_EQ(whereOf(root, searcher), " WHERE ((OBJ.StarRating = ?1) AND NOT ((OBJ.IsFlagged = ?2)))");
    }
    {
        QZCatalogSearchBinder root("root");
        QZCatalogSearchBinder* child = root.push(BindType::Not, BindType::And, "not");
        child->isFlagged.addWithoutConstraining({true}, equals());
        EXPECT_EQ(whereOf(root, searcher), " WHERE ( NOT ((OBJ.IsFlagged = ?1)))");
    }
    {
        // SQL precedence applies between a binder's own clauses and its children's parts.
        QZCatalogSearchBinder root("root");
        root.starRating.addWithoutConstraining({4}, equals());
        root.iso.addWithoutConstraining({200.0}, equals());
        QZCatalogSearchBinder* child = root.push(BindType::Or, BindType::And, "or");
        child->isFlagged.addWithoutConstraining({true}, equals());
        EXPECT_EQ(whereOf(root, searcher),
                  " WHERE ((OBJ.ISO = ?1) AND (OBJ.StarRating = ?2) OR ((OBJ.IsFlagged = ?3)))");
    }
    {
        QZCatalogSearchBinder root("root");
        root.starRating.addWithoutConstraining({4}, equals());
        QZCatalogSearchBinder* child = root.push(BindType::And, BindType::And, "unknown");
        child->setReturnNothing(true);
        child->isFlagged.addWithoutConstraining({true}, equals());
        EXPECT_EQ(whereOf(root, searcher), " WHERE ((OBJ.StarRating = ?1) AND (1=0 /*unknown*/ ))");
    }
}

TEST(QZSearchBinderWhere, FieldsGiveTheSearcherTheirIndexHints) {
    QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
    QZCatalogSearchBinder root("root");
    root.starRating.addWithoutConstraining({4}, equals());
    root.datePartAndMask.addWithoutConstraining({(1LL << 32) | 1}, {});
    root.datePartAndMask.modifiers().MaskedValue = true;
    root.datePartAndMask.modifiers().Equals = true;
    root.cameraMake.addWithoutConstraining({QZString(std::string("Canon"))}, {});
    whereOf(root, searcher);
    const auto& fields = searcher.indexHints["Media"].fields;
    EXPECT_EQ(fields.at("StarRating"), 0);
    EXPECT_EQ(fields.at("DateTimeToDateBits(calendarShowDate(DateRangeStart, DateRangeEnd, Undated, UniqueHash))"),
              100);
    EXPECT_FALSE(fields.contains("CameraMake")) << "a text word match asks for no index";
}

TEST(QZSearchBinderWhere, MatchCanBeUsedForPlainWordsAndFinalWildcards) {
    QZBindingModifiers wild;
    wild.HasAnyWildcards = true;
    const auto text = [](const char* value) { return QZString(std::string(value)); };
    EXPECT_TRUE(QZSearchBinder::canBeParsedByMATCH(text("a%b_"), {}));
    EXPECT_TRUE(QZSearchBinder::canBeParsedByMATCH(text("beach%"), wild));
    EXPECT_TRUE(QZSearchBinder::canBeParsedByMATCH(text(""), wild));
    EXPECT_FALSE(QZSearchBinder::canBeParsedByMATCH(text("be%ch"), wild));
    EXPECT_FALSE(QZSearchBinder::canBeParsedByMATCH(text("b_ach"), wild));
}

TEST_F(QZSearchBinderQuery, SearchersBuildFromACopyUnlessFilledInPlace) {
    // A searcher that does not own its binder builds from a copy: the full-text term stays in the original.
    auto binder = parsed("keyword:beach");
    QZCatalogMediaSearcher copying(QZ_SOURCE_LOCATION);
    copying.setSearchBinder(binder);
    const std::vector<uint32_t> beach =
        where([](const Medium& m) { return m.keywords.find("beach") != std::string::npos; });
    EXPECT_EQ(run(copying), beach);
    EXPECT_EQ(binder->keywords.values.size(), 1u);
    EXPECT_TRUE(binder->id.values.empty());

    // In place, the rewrite turns the term into ids once; building again gives the same query with its own values.
    QZCatalogMediaSearcher inPlace(QZ_SOURCE_LOCATION);
    inPlace.setSearchBinderFillInplace(binder);
    const Built first = sql(inPlace), second = sql(inPlace);
    EXPECT_EQ(first.where, second.where);
    EXPECT_EQ(first.values, second.values);
    EXPECT_TRUE(binder->keywords.values.empty());
    EXPECT_EQ(binder->id.values.size(), beach.size());
    EXPECT_EQ(run(inPlace), beach);
}

} // namespace
