// Tests of the search visitor: the binder trees of whole searches, loose terms and their flags, ranges and dates,
// unknown keywords, internal forms, field terms and the query actions added to the root.
#include "QZSearchVisitor.h"
#include "QZPersistableObjectTypes.h"
#include "QZSearchStringParse.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BindType = QZSearchBinder::BindType;

const QZPersistableObjectTypeEntry* mediaKind() {
    return &PersistableObjectTypeArray[2];
}

// The root binder after parsing and visiting `text`, bound for media.
struct Visited {
    QZCatalogSearchBinder root{"root"};

    explicit Visited(const std::string& text) {
        QZSearchStringParse parse(text);
        QZSearchVisitor visitor(&root);
        visitor.visitMainQ(dynamic_cast<QZSearchStringParser::MainQContext*>(parse.tree()));
        root.fixParentPointersRecursive();
        root.bindToFieldsRecursive(mediaKind());
    }
};

std::string flags(const QZBindingModifiers& m) {
    std::string text;
    const std::pair<bool, const char*> shown[] = {
        {m.Not, "Not"},
        {m.Equals, "Equals"},
        {m.GT, "GT"},
        {m.LT, "LT"},
        {m.GTE, "GTE"},
        {m.LTE, "LTE"},
        {m.Fuzzy, "Fuzzy"},
        {m.CustomLike, "CustomLike"},
        {m.WildCardAll, "WildCardAll"},
        {m.MaskedValue, "MaskedValue"},
        {m.HasAnyWildcards, "HasAnyWildcards"},
        {m.ReturnNothing, "ReturnNothing"},
    };
    for (const auto& [set, name] : shown)
        if (set)
            text += text.empty() ? name : std::string(",") + name;
    return text.empty() ? text : "[" + text + "]";
}

template <typename T> std::string valueText(const T& value) {
    if constexpr (std::is_same_v<T, QZString>)
        return value.translate();
    else if constexpr (std::is_same_v<T, QZDateTime>)
        return value.empty() ? "empty" : value.toLocalISOString();
    else if constexpr (std::is_same_v<T, QZHash>)
        return value.toString(false);
    else
        return std::to_string(value);
}

template <typename T> bool appendValues(const QZBindFieldBase& field, std::string& text) {
    const auto* typed = dynamic_cast<const QZBindField<T>*>(&field);
    if (!typed)
        return false;
    for (size_t i = 0; i < typed->values.size(); ++i)
        text += (i ? "," : "") + valueText(typed->values[i]);
    return true;
}

std::string fieldName(const QZBindFieldBase& field) {
    const std::string name = field.getFieldName();
    if (name == "Virtual LooseTerms Included")
        return "Included";
    if (name == "Virtual LooseTerms Excluded")
        return "Excluded";
    if (name == "Virtual InTerms Included")
        return "InIncluded";
    if (name == "Virtual InTerms Excluded")
        return "InExcluded";
    return name;
}

const char* word(BindType type) {
    return type == BindType::And ? "AND" : type == BindType::Or ? "OR" : type == BindType::Not ? "NOT" : "IN";
}

// "alias(external/internal)", "!" for an explicit sub-query, the non-empty fields with their values and flags,
// then the children in brackets.
std::string describe(const QZCatalogSearchBinder& binder) {
    std::string text =
        binder.getAlias() + "(" + word(binder.getExternalBindType()) + "/" + word(binder.getInternalBindType()) + ")";
    if (binder.getIsExplicitSubquery())
        text += "!";
    if (binder.getReturnNothing())
        text += " nothing";
    if (!binder.getTag().empty())
        text += " tag=" + binder.getTag();
    if (!binder.getBinderName().empty())
        text += " name=" + binder.getBinderName();
    for (const QZBindFieldBase* field : binder.getBoundFields()) {
        if (field->empty())
            continue;
        std::string values;
        appendValues<QZString>(*field, values) || appendValues<long long>(*field, values) ||
            appendValues<double>(*field, values) || appendValues<bool>(*field, values) ||
            appendValues<QZDateTime>(*field, values) || appendValues<QZHash>(*field, values);
        text += " " + fieldName(*field) + "{" + values + "}" + flags(field->modifiers());
    }
    if (binder.childCount() > 0) {
        text += " [";
        for (size_t i = 0; i < binder.childCount(); ++i)
            text += (i ? "; " : "") + describe(binder.child(i));
        text += "]";
    }
    return text;
}

struct Case {
    std::string text;
    std::string tree;
};

void check(const std::vector<Case>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(describe(Visited(c.text).root), c.tree) << c.text;
}

TEST(QZSearchVisitorTest, BinderTreesOfWholeSearches) {
    check({
        {"a b", "root(AND/AND) Included{a,b}"},
        {"a -b", "root(AND/AND) Included{a} Excluded{b}[Not]"},
        {"a OR b", "root(AND/AND) [Or_Expr Left(AND/AND) Included{a}; Or_Expr Right(OR/AND) Included{b}]"},
        {"NOT a", "root(AND/AND) [Not_Expr(NOT/AND) Included{a}]"},
        {"a b OR c", "root(AND/AND) [Or_Expr Left(AND/AND) Included{a,b}; Or_Expr Right(OR/AND) Included{c}]"},
        {"a AND b AND c", "root(AND/AND) [And_Expr Left(AND/AND) [And_Expr Left(AND/AND) Included{a}; And_Expr "
                          "Right(AND/AND) Included{b}]; And_Expr Right(AND/AND) Included{c}]"},
        {"album:x AND (person:y OR person:z)",
         "root(AND/AND) [And_Expr Left(AND/AND) Virtual Album{x}; And_Expr Right(AND/AND) [Paren(AND/AND)! [Or_Expr "
         "Left(AND/AND) Virtual People{y}; Or_Expr Right(OR/AND) Virtual People{z}]]]"},
        {"NOT (a OR b)", "root(AND/AND) [Not_Expr(NOT/AND) [Paren(AND/AND)! [Or_Expr Left(AND/AND) Included{a}; "
                         "Or_Expr Right(OR/AND) Included{b}]]]"},
        {"a IN b", "root(AND/AND) [In_Expr Left(AND/AND) Included{a}; In_Expr Right(IN/AND) InIncluded{b}]"},
        {"a IN -b", "root(AND/AND) [In_Expr Left(AND/AND) Included{a}; In_Expr Right(IN/AND) InExcluded{b}[Not]]"},
        {"__tag:x a", "root(AND/AND) tag=x Included{a}"},
        {"a (b OR c)", "root(AND/AND) Included{a} [Paren(AND/AND)! [Or_Expr Left(AND/AND) Included{b}; Or_Expr "
                       "Right(OR/AND) Included{c}]]"},
        {"x foo:\"y\"", "root(AND/AND) nothing Included{x}"},
        {"x AND foo:\"bar\"", "root(AND/AND) [And_Expr Left(AND/AND) Included{x}; And_Expr Right(AND/AND) nothing]"},
        {"(a)", "root(AND/AND) [Paren(AND/AND)! Included{a}]"},
        {"((a))", "root(AND/AND) [Paren(AND/AND)! [Paren(AND/AND)! Included{a}]]"},
        {"__binder:CatalogSearcher", "root(AND/AND) name=CatalogSearcher"},
        {"__tag:\"my holiday\"", "root(AND/AND) tag=my holiday"},
    });
}

TEST(QZSearchVisitorTest, LooseTerms) {
    check({
        {"+a", "root(AND/AND) Included{a}"},
        {"-5", "root(AND/AND) Included{-5}"},
        {"- 5", "root(AND/AND)"},
        {"5^2", "root(AND/AND)"},
        {"5~", "root(AND/AND)"},
        {"abc^2", "root(AND/AND) Included{abc}"},
        {"abc~", "root(AND/AND) Included{abc}[Fuzzy]"},
        {"3.5", "root(AND/AND)"},
        {"<null>", "root(AND/AND)"},
        {"*", "root(AND/AND)"},
        {"abc,5", "root(AND/AND) Included{5,abc}"},
        {"5,abc", "root(AND/AND)"},
        {"ab*", "root(AND/AND) Included{ab%}[CustomLike,HasAnyWildcards]"},
        {"a*b", "root(AND/AND) Included{a%b}[HasAnyWildcards]"},
        {"a?c", "root(AND/AND) Included{a_c}[HasAnyWildcards]"},
        {"100%", "root(AND/AND) Included{100%}[CustomLike]"},
        {"\"a b\"", "root(AND/AND) Included{a b}"},
        {">5", "root(AND/AND) Included{5}[GT]"},
        {"2020", "root(AND/AND) Included{2020}"},
        {"[2020]", "root(AND/AND) Included{2020}"},
        {"foo:bar", "root(AND/AND)"},
    });
}

TEST(QZSearchVisitorTest, TextRanges) {
    check({
        {"[a TO c]", "root(AND/AND) Included{a,c\xEF\xBF\xBC}[GTE,LTE]"},
        {"{a TO c}", "root(AND/AND) Included{a\xEF\xBF\xBC,c}[GT,LT]"},
        {"[c TO a]", "root(AND/AND) Included{a,c\xEF\xBF\xBC}[GTE,LTE]"},
        {"[ab TO cd]", "root(AND/AND) Included{ab,cd}[GTE,LTE]"},
        {"rating:[3 TO 5]", "root(AND/AND) StarRating{3,5}[GTE,LTE]"},
        {"rating:{5 TO 3]", "root(AND/AND) StarRating{3,5}[LT,GTE]"},
        // A "*" bound leaves its end open.
        {"rating:[* TO 4]", "root(AND/AND) StarRating{4}[LTE]"},
        {"rating:{2 TO *]", "root(AND/AND) StarRating{2}[GT]"},
        {"rating:[* TO *]", "root(AND/AND) StarRating{}[WildCardAll]"},
    });
}

std::string iso(int year, int month, int day, bool end) {
    return QZDateTime::fromNearest(end, year, month, day, -1, -1, -1, -1).toLocalISOString();
}

TEST(QZSearchVisitorTest, Dates) {
    check({
        {"2020-01-05",
         "root(AND/AND) Virtual Date{" + iso(2020, 0, 5, false) + "," + iso(2020, 0, 5, true) + "}[GTE,LTE]"},
        {"[2020-01-01 TO 2020-12-31]",
         "root(AND/AND) Virtual Date{" + iso(2020, 0, 1, false) + "," + iso(2020, 11, 31, true) + "}[GTE,LTE]"},
        {"{2020-01-01 TO 2020-12-31}",
         "root(AND/AND) Virtual Date{" + iso(2020, 0, 1, true) + "," + iso(2020, 11, 31, false) + "}[GT,LT]"},
        {"2020-01-05 OR beach", "root(AND/AND) [Or_Expr Left(AND/AND) Virtual Date{" + iso(2020, 0, 5, false) + "," +
                                    iso(2020, 0, 5, true) + "}[GTE,LTE]; Or_Expr Right(OR/AND) Included{beach}]"},
        {"date:2020-05",
         "root(AND/AND) Virtual Date{" + iso(2020, 4, -1, false) + "," + iso(2020, 4, -1, true) + "}[GTE,LTE]"},
        // A date token whose time part is no number stays text.
        {"2020-01-05Tx", "root(AND/AND) Included{2020-01-05Tx}"},
    });
}

TEST(QZSearchVisitorTest, FieldTerms) {
    check({
        {"-album:x", "root(AND/AND) Virtual Album{x}[Not]"},
        {"creators:Ann", "root(AND/AND) Author{Ann}"},
        {"cameras:X model:Y", "root(AND/AND) CameraModel{X,Y}"},
        {"make:Z cameramake:Z", "root(AND/AND) CameraMake{Z} CameraMake(CameraMake){Z}"},
        {"keywordexact:beach", "root(AND/AND) KeywordsStr{beach}"},
        {"flag:true", "root(AND/AND) IsFlagged{1}"},
        {"flagged:1", "root(AND/AND) Virtual RejectableFlag{1}"},
        {"nothing:beach", "root(AND/AND) Virtual NullReturn{1}"},
        {"importdate:LastImport", "root(AND/AND) Virtual ImportDate{empty}"},
        {"datepartandmask:5", "root(AND/AND) DateTimeToDateBits(calendarShowDate(OBJ.DateRangeStart, "
                              "OBJ.DateRangeEnd, OBJ.Undated, OBJ.UniqueHash)){5}[Equals,MaskedValue]"},
        {"ISO:200 Iso:400", "root(AND/AND) ISO{200.000000,400.000000}"},
        {"album:(a, b)", "root(AND/AND) Virtual Album{a,b}"},
        {"album:*", "root(AND/AND) Virtual Album{}[WildCardAll]"},
        {"placehash:00112233445566778899aabbccddeeff00112233",
         "root(AND/AND) PlaceHash{00112233445566778899aabbccddeeff00112233}"},
    });
}

TEST(QZSearchVisitorTest, ReportsUnknownKeywordsAndInvalidValues) {
    using QZInstrumentation::TextLevel;
    QZTest::LogCapture capture;
    EXPECT_EQ(describe(Visited("iso:abc").root), "root(AND/AND)");
    EXPECT_EQ(describe(Visited("foo:\"bar\"").root), "root(AND/AND) nothing");
    const std::vector<std::string> lines = capture.lines(TextLevel::Warning);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Invalid value 'abc' specified"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Unknown keyword: foo:"), std::string::npos) << lines[1];
}

TEST(QZSearchVisitorTest, QueryActionsGoToTheRootOnly) {
    Visited visited("a OR NOT b");
    EXPECT_TRUE(visited.root.getSearchParsed());
    const auto& actions = visited.root.getBindActions();
    ASSERT_EQ(actions.size(), 6u);
    const QZKindCode order[] = {2, 1, 21, 10, 26, 15};
    for (size_t i = 0; i < actions.size(); ++i)
        EXPECT_EQ(actions[i].first, &PersistableObjectTypeArray[order[i]]);
    for (size_t i = 0; i < visited.root.childCount(); ++i)
        EXPECT_TRUE(visited.root.child(i).getBindActions().empty());
    for (const auto& [kind, action] : actions)
        action(kind, visited.root, nullptr);
}

TEST(QZSearchVisitorTest, MalformedSearchesVisitWithoutThrowing) {
    for (const char* text : {")", "(((", "[", "album:[", "\"", "a AND", "AND a", "NOT", "( a b", "[ 1 TO ]", "[ TO 5 ]",
                             "album:", "a , ,", "<", "album:lastimport", " \t "}) {
        EXPECT_NO_THROW(Visited{text}) << text;
    }
}

// Terms side by side nest one level each; the visit folds them without recursing per term.
TEST(QZSearchVisitorTest, LongSearchesVisitWithoutDeepRecursion) {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "w" + std::to_string(i) + " ";
    Visited visited(text);
    EXPECT_EQ(visited.root.looseTermsIncluded.values.size(), 2000u);
    EXPECT_EQ(visited.root.childCount(), 0u);
}

TEST(QZSearchVisitorTest, BeginOrEndWith) {
    struct BeginEndCase {
        std::string text;
        bool expected;
    };
    for (const auto& c : std::vector<BeginEndCase>{{"%a", true},
                                                   {"a%", true},
                                                   {"a%b", false},
                                                   {"\\%a", false},
                                                   {"a\\%", false},
                                                   {"\xC3\xA9%", true},
                                                   {"%", true},
                                                   {"", false}})
        EXPECT_EQ(beginOrEndWith(QZString(c.text), '%'), c.expected) << c.text;
}

} // namespace
