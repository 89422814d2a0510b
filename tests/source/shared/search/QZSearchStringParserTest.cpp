// Tests of the search-string grammar: the shape of parse trees (precedence, ranges, values, modifiers, internal
// forms), error recovery on malformed text, and the report of text the parse left unread.
#include "QZSearchStringParser.h"
#include "QZSearchStringLexer.h"
#include "QZSearchStringParse.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

using P = QZSearchStringParser;

// The class name of a context without "QZSearchStringParser::" and "Context" ("Field_album").
std::string label(const antlr4::ParserRuleContext* context) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*context).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string text = name ? name.get() : typeid(*context).name();
    if (size_t colons = text.rfind("::"); colons != std::string::npos)
        text = text.substr(colons + 2);
    if (text.size() > 7 && text.compare(text.size() - 7, 7, "Context") == 0)
        text.resize(text.size() - 7);
    return text;
}

// What a value holds: the label of the range's own rule, of its sub-rule, or the token name.
std::string valueKind(P::ValueContext* value) {
    if (!value || value->children.empty())
        return "none";
    if (auto* range = dynamic_cast<P::Range_termContext*>(value->children[0]))
        return label(dynamic_cast<antlr4::ParserRuleContext*>(range->children.at(0)));
    if (auto* rule = dynamic_cast<antlr4::ParserRuleContext*>(value->children[0]))
        return label(rule);
    return value->children[0]->getText();
}

std::string shape(antlr4::tree::ParseTree* tree);

std::string atomShape(antlr4::ParserRuleContext* atom) {
    std::string name = label(atom);
    // The field terms stand one level down, in their group.
    if (name.rfind("Field_group_", 0) == 0 && !atom->children.empty())
        if (auto* term = dynamic_cast<antlr4::ParserRuleContext*>(atom->children[0]))
            return atomShape(term);
    P::ValueContext* value = atom->getRuleContext<P::ValueContext>(0);
    if (auto* loose = dynamic_cast<P::Atom_field_valueContext*>(atom);
        loose && !loose->field() && !loose->modifier() && !loose->term_modifier() && valueKind(value) == "Normal")
        return atom->getText();
    std::string result = name + "{" + atom->getText();
    if (value)
        result += "|" + valueKind(value);
    return result + "}";
}

// A compact form of the tree: operators as And(a,b), parentheses kept, atoms as their text or Label{text|value}.
std::string shape(antlr4::tree::ParseTree* tree) {
    if (auto* main = dynamic_cast<P::MainQContext*>(tree))
        return main->expr() ? shape(main->expr()) : "Nothing";
    if (auto* paren = dynamic_cast<P::Paren_exprContext*>(tree))
        return "(" + shape(paren->expr()) + ")";
    if (auto* multi = dynamic_cast<P::Multi_exprContext*>(tree))
        return "Multi(" + shape(multi->expr(0)) + "," + shape(multi->expr(1)) + ")";
    if (auto* negation = dynamic_cast<P::Not_exprContext*>(tree))
        return "Not(" + shape(negation->expr()) + ")";
    if (auto* conjunction = dynamic_cast<P::And_exprContext*>(tree))
        return "And(" + shape(conjunction->expr(0)) + "," + shape(conjunction->expr(1)) + ")";
    if (auto* disjunction = dynamic_cast<P::Or_exprContext*>(tree))
        return "Or(" + shape(disjunction->expr(0)) + "," + shape(disjunction->expr(1)) + ")";
    if (auto* inside = dynamic_cast<P::In_exprContext*>(tree))
        return "In(" + shape(inside->expr(0)) + "," + shape(inside->expr(1)) + ")";
    if (auto* atom = dynamic_cast<P::Atom_exprContext*>(tree))
        return atomShape(atom->atom());
    if (!tree)
        return "Missing";
    return "Err";
}

struct Case {
    std::string text;
    std::string shape;
    size_t errors;
};

// The tree of `text` under the runtime's default prediction and error recovery alone, as text.
std::string defaultPredictionTree(const std::string& text) {
    antlr4::ANTLRInputStream input(text);
    QZSearchStringLexer lexer(&input);
    lexer.removeErrorListeners();
    antlr4::CommonTokenStream tokens(&lexer);
    QZSearchStringParser parser(&tokens);
    parser.removeErrorListeners();
    return parser.mainQ()->toStringTree();
}

void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        QZSearchStringParse twoStage(c.text);
        if (twoStage.tree()) {
            EXPECT_EQ(twoStage.tree()->toStringTree(), defaultPredictionTree(c.text)) << c.text;
        }
        QZSearchStringParse parse(c.text);
        EXPECT_EQ(shape(parse.tree()), c.shape) << c.text;
        EXPECT_EQ(parse.syntaxErrors(), c.errors) << c.text;
    }
}

TEST(QZSearchStringParserTest, Precedence) {
    check({
        {"a", "a", 0},
        {"a b c", "Multi(Multi(a,b),c)", 0},
        {"not a b", "Not(Multi(a,b))", 0},
        {"a or b and c", "Or(a,And(b,c))", 0},
        {"a in b or c", "In(a,Or(b,c))", 0},
        {"a or b in c", "In(Or(a,b),c)", 0},
        {"a and not b", "And(a,Not(b))", 0},
        {"not not a", "Not(Not(a))", 0},
        {"-a b", "Multi(Atom_field_value{-a|Normal},b)", 0},
        {"A AND B", "And(A,B)", 0},
        {"a && b", "And(a,b)", 0},
        {"a || b", "Or(a,b)", 0},
        {"( a b ) c", "Multi((Multi(a,b)),c)", 0},
        {"album:a b", "Multi(Field_album{album:a|Normal},b)", 0},
    });
}

TEST(QZSearchStringParserTest, Ranges) {
    check({
        {"[ 1 TO 5 ]", "Atom_field_value{[1TO5]|Two_sided_range_term}", 0},
        {"[ 1 5 ]", "Atom_field_value{[15]|Two_sided_range_term}", 0},
        {"[ 1 ]", "Atom_field_value{[1]|Two_sided_range_term}", 0},
        {"{ a TO b ]", "Atom_field_value{{aTOb]|Two_sided_range_term}", 0},
        {"[ * TO 5 ]", "Atom_field_value{[*TO5]|Two_sided_range_term}", 0},
        {"[ 2020-01-01 TO * }", "Atom_field_value{[2020-01-01TO*}|Two_sided_range_term}", 0},
        {"< 5", "Atom_field_value{<5|One_sided_range_term}", 0},
        {"<5", "Atom_field_value{<5|One_sided_range_term}", 0},
        {"<= 2020-01-01", "Atom_field_value{<=2020-01-01|One_sided_range_term}", 0},
        {"> 3.5", "Atom_field_value{>3.5|One_sided_range_term}", 0},
        {"= 4", "Atom_field_value{=4|One_sided_range_term}", 0},
        {"[ TO 5 ]", "Atom_field_value{[TO5]|Two_sided_range_term}", 1},
        {"rating:[3 TO 5]", "Field_rating{rating:[3TO5]|Two_sided_range_term}", 0},
    });
    // The second bound is missing: one report, the range keeps the exception.
    QZSearchStringParse parse("[ 1 TO ]");
    EXPECT_EQ(parse.syntaxErrors(), 1u);
    EXPECT_NE(parse.tree(), nullptr);
}

TEST(QZSearchStringParserTest, ValuesAndModifiers) {
    check({
        {"album:*", "Field_album{album:*|Anything}", 0},
        {"album:?", "Field_album{album:?|?}", 0},
        {"album:foo*", "Field_album{album:foo*|Truncated}", 0},
        {"album:\"a b\"", "Field_album{album:\"a b\"|Quoted}", 0},
        {"album:\"a*\"", "Field_album{album:\"a*\"|Quoted_truncated}", 0},
        {"album:( a , b )", "Field_album{album:(a,b)|Multi_value}", 0},
        {"album:a , b", "Field_album{album:a,b|Multi_value}", 0},
        {"album:<null>", "Field_album{album:<null>|Normal}", 0},
        {"date:2020-01-05", "Field_date{date:2020-01-05|Date}", 0},
        {"date:[ 2019 TO 2020 ]", "Field_date{date:[2019TO2020]|Two_sided_range_term}", 0},
        {"+a", "Atom_field_value{+a|Normal}", 0},
        {"-album:x", "Field_album{-album:x|Normal}", 0},
        {"album:x^2", "Field_album{album:x^2|Normal}", 0},
        {"album:x~", "Field_album{album:x~|Normal}", 0},
        {"album:x~0.8^2", "Field_album{album:x~0.8^2|Normal}", 0},
        {"album:x^ 3", "Field_album{album:x^3|Normal}", 0},
        {"colors:red", "Field_labelOrColor{colors:red|Normal}", 0},
        {"creators:Ann", "Field_author{creators:Ann|Normal}", 0},
        {"cameras:X model:Y", "Multi(Field_camera_model{cameras:X|Normal},Field_camera_model{model:Y|Normal})", 0},
        {"ISO:200", "Field_iso{ISO:200|Normal}", 0},
        {"album: Summer", "Field_album{album:Summer|Normal}", 0},
        {"a , b", "Atom_field_value{a,b|Multi_value}", 0},
        {"a b , c", "Multi(a,Atom_field_value{b,c|Multi_value})", 0},
        {"( a )", "(a)", 0},
        {"( a , b )", "(Atom_field_value{a,b|Multi_value})", 0},
        {"( a , b )^2", "Atom_field_value{(a,b)^2|Multi_value}", 0},
    });
}

// Every field keyword, negated or not, gives its own field term: no prediction picks another field's alternative.
TEST(QZSearchStringParserTest, EveryKeywordGivesAFieldTerm) {
    antlr4::ANTLRInputStream input("");
    QZSearchStringLexer lexer(&input);
    const antlr4::dfa::Vocabulary& vocabulary = lexer.getVocabulary();
    for (size_t type = QZSearchStringLexer::FIELD_APERTURE; type <= QZSearchStringLexer::FIELD_REJECTABLE_FLAGGED_TEXT;
         ++type) {
        std::string literal = vocabulary.getLiteralName(type);
        if (literal.empty())
            continue;
        const std::string keyword = literal.substr(1, literal.size() - 2);
        for (const std::string& prefix : {std::string(), std::string("-"), std::string("+")}) {
            QZSearchStringParse parse(prefix + keyword + "5");
            EXPECT_EQ(parse.syntaxErrors(), 0u) << prefix << keyword;
            const std::string result = shape(parse.tree());
            EXPECT_EQ(result.rfind("Field_", 0), 0u) << prefix << keyword << " " << result;
            EXPECT_NE(result.find("{" + prefix + keyword + "5|Normal}"), std::string::npos) << result;
        }
    }
}

TEST(QZSearchStringParserTest, GenericFieldsAndInternalForms) {
    check({
        {"foo:bar", "Atom_field_multivalue{foo:bar}", 0},
        {"foo :bar", "Atom_field_multivalue{foo:bar}", 0},
        {"foo: bar", "Atom_field_multivalue{foo:bar}", 0},
        {"foo:bar*", "Atom_field_value{foo:bar*|Truncated}", 0},
        {"foo:[1 TO 2]", "Atom_field_value{foo:[1TO2]|Two_sided_range_term}", 0},
        {"__binder: x", "Binder_name{__binder:x|Normal}", 0},
        {"__tag:\"t 1\"", "Tag{__tag:\"t 1\"|Quoted}", 0},
        {"importdate:lastimport", "Field_importdate_lastimport{importdate:lastimport}", 0},
        {"ImportDates:LastImport", "Field_importdate_lastimport{ImportDates:LastImport}", 0},
        {"importdate:2020", "Field_importdate{importdate:2020|Normal}", 0},
    });
}

TEST(QZSearchStringParserTest, ErrorRecovery) {
    check({
        {"a b ) c", "Multi(a,b)", 0},
        {") a", "a", 1},
        {"album:", "Field_album{album:}", 1},
        {"a AND", "And(a,Err)", 1},
        {"AND a", "a", 1},
        {"NOT", "Not(Err)", 1},
        {" \t ", "Err", 1},
        {"a ,", "a", 0},
        {"a TO b", "a", 0},
        {"album:lastimport", "Field_album{album:lastimport}", 1},
        {"a lastimport", "a", 0},
    });
}

// A missing ")" is supplied and reported; the group stays one parenthesised expression.
TEST(QZSearchStringParserTest, MissingClosingParenthesisIsSupplied) {
    QZSearchStringParse parse("( a b");
    EXPECT_EQ(parse.syntaxErrors(), 1u);
    EXPECT_EQ(shape(parse.tree()).substr(0, 7), "(Multi(");
    EXPECT_EQ(parse.ignoredText(), "");
}

TEST(QZSearchStringParserTest, EmptyTextIsNotParsed) {
    QZSearchStringParse parse("");
    EXPECT_EQ(parse.tree(), nullptr);
    EXPECT_EQ(parse.syntaxErrors(), 0u);
    EXPECT_EQ(parse.ignoredText(), "");
}

TEST(QZSearchStringParserTest, MalformedTextsAlwaysGiveATree) {
    for (const char* text : {")",
                             "(((",
                             "[",
                             "]",
                             "album:[",
                             "\"",
                             "a \\",
                             "NOT NOT",
                             "**",
                             "?? ??",
                             "a:b:c",
                             ":",
                             "[ 1 TO 2",
                             "{ }",
                             "< < <",
                             "^2",
                             "~",
                             "album:album:",
                             "( , )",
                             "a , , b",
                             "\"\"\"",
                             "__tag:",
                             "-",
                             "+-a",
                             "[ 1 TO 2 TO 3 ]",
                             "a AND OR b",
                             "in in in",
                             "\xE2\x80\x9C"}) {
        QZSearchStringParse parse(text);
        EXPECT_NE(parse.tree(), nullptr) << text;
    }
}

TEST(QZSearchStringParserTest, UnreadTailIsReported) {
    using QZInstrumentation::TextLevel;
    struct TailCase {
        std::string text;
        std::string ignored;
    };
    for (const TailCase& c : std::vector<TailCase>{{"back to school", "to school"},
                                                   {"a b ) c", ") c"},
                                                   {"a ,", ","},
                                                   {"a b", ""},
                                                   {"caf\xC3\xA9 ) \xC3\xA9t\xC3\xA9", ") \xC3\xA9t\xC3\xA9"}}) {
        QZTest::LogCapture capture;
        QZSearchStringParse parse(c.text);
        EXPECT_EQ(parse.ignoredText(), c.ignored) << c.text;
        const std::vector<std::string> lines = capture.lines(TextLevel::Warning);
        if (c.ignored.empty()) {
            EXPECT_TRUE(lines.empty()) << c.text;
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.text;
            EXPECT_NE(lines[0].find("Ignored - warning: Search text ignored: " + c.ignored), std::string::npos)
                << lines[0];
        }
    }
}

// Deep nesting is cut at the limit instead of overflowing the stack of the recursive descent.
TEST(QZSearchStringParserTest, DeepNestingIsCut) {
    EXPECT_EQ(QZSearchStringParse("a AND b OR c IN d").ignoredText(), "");
    for (const std::string& unit :
         {std::string("("), std::string("NOT "), std::string("< "), std::string("["), std::string("a AND ")}) {
        std::string text;
        for (int i = 0; i < 20000; ++i)
            text += unit;
        text += "a";
        QZSearchStringParse parse(text);
        EXPECT_NE(parse.tree(), nullptr) << unit;
        EXPECT_FALSE(parse.ignoredText().empty()) << unit;
    }
    std::string atLimit;
    for (size_t i = 0; i < QZSearchStringParse::kMaxNestingTokens; ++i)
        atLimit += "(";
    QZSearchStringParse parse(atLimit + "a");
    EXPECT_EQ(parse.ignoredText(), "");
}

} // namespace
