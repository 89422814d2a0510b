// Tests of the value binder: a table of value sets and modifiers against the condition text, the bound values in
// placeholder order and the index ability, for text and integer fields and the other value types.
#include "QZValueBinder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Ability = QZValueBinder::IndexAbility;

QZBindingModifiers flags(const std::function<void(QZBindingModifiers&)>& set) {
    QZBindingModifiers modifiers;
    set(modifiers);
    return modifiers;
}

struct Built {
    std::vector<std::string> clauses;
    std::vector<std::string> values;
    Ability ability;
};

template <typename T> Built build(const std::vector<T>& values, const QZBindingModifiers& modifiers) {
    QZSQLSELECTQueryBuilder builder("OBJ.Id", "Media AS OBJ", false, false);
    QZValueBinder::Result result = QZValueBinder::buildQuery(values, builder, "COL", modifiers);
    Built built{result.clauses, {}, result.indexAbility};
    for (const QZSQLVariant& value : builder.bindings)
        built.values.push_back(value.toString());
    return built;
}

template <typename T> struct Case {
    const char* name;
    std::vector<T> values;
    QZBindingModifiers modifiers;
    std::vector<std::string> clauses;
    std::vector<std::string> bound;
    Ability ability;
};

template <typename T> void runCases(const std::vector<Case<T>>& cases) {
    for (const Case<T>& c : cases) {
        const Built built = build(c.values, c.modifiers);
        EXPECT_EQ(built.clauses, c.clauses) << c.name;
        EXPECT_EQ(built.values, c.bound) << c.name;
        EXPECT_EQ(built.ability, c.ability) << c.name;
    }
}

QZString text(const char* value) {
    return QZString(std::string(value));
}

const std::string kWord = " (COL LIKE ?1 ESCAPE '\\' OR COL LIKE ?2 ESCAPE '\\' OR COL LIKE ?3 ESCAPE '\\' OR "
                          "COL LIKE ?4 ESCAPE '\\' OR COL LIKE ?5 ESCAPE '\\' OR COL LIKE ?6 ESCAPE '\\') ";

TEST(QZValueBinder, TextConditions) {
    runCases<QZString>({
        {"return nothing wins over values and flags",
         {text("a")},
         flags([](auto& m) { m.ReturnNothing = m.Equals = m.WildCardAll = true; }),
         {"1=0 /*COL*/ "},
         {},
         Ability::IndexNone},
        {"bare star: has a value",
         {text("a")},
         flags([](auto& m) { m.WildCardAll = true; }),
         {"Length(COL) > 0"},
         {},
         Ability::IndexNone},
        {"negated bare star: null or empty",
         {},
         flags([](auto& m) { m.WildCardAll = m.Not = true; }),
         {"COL IS NULL OR Length(COL) = 0"},
         {},
         Ability::IndexNone},
        {"empty set without Equals: no clause", {}, {}, {}, {}, Ability::IndexNone},
        {"empty set with Equals: null or empty",
         {},
         flags([](auto& m) { m.Equals = true; }),
         {"COL IS NULL OR Length(COL) = 0"},
         {},
         Ability::IndexNone},
        {"empty set with Equals and Not: has a value",
         {},
         flags([](auto& m) { m.Equals = m.Not = true; }),
         {"Length(COL) > 0"},
         {},
         Ability::IndexNone},
        {"a phrase: six whole-word patterns in order",
         {text("red car")},
         {},
         {" (" + kWord + ") "},
         {"'red car'", "'red car %'", "'red car,%'", "'% red car %'", "'% red car,%'", "'% red car'"},
         Ability::IndexNone},
        {"LIKE wildcards and the escape character of a word are escaped",
         {text("100%_a\\")},
         flags([](auto& m) { m.WeakLike = true; }),
         {" ( (COL LIKE ?1 ESCAPE '\\') ) "},
         {"'%100\\%\\_a\\\\%'"},
         Ability::IndexNone},
        {"quotes stay inside the bound value",
         {text("o'brien\" OR 1=1 --")},
         flags([](auto& m) { m.WeakLike = true; }),
         {" ( (COL LIKE ?1 ESCAPE '\\') ) "},
         {"'%o''brien\" OR 1=1 --%'"},
         Ability::IndexNone},
        {"two words, all must match",
         {text("a"), text("b")},
         flags([](auto& m) { m.MustMatchAllValues = m.WeakLike = true; }),
         {" ( (COL LIKE ?1 ESCAPE '\\')  AND  (COL LIKE ?2 ESCAPE '\\') ) "},
         {"'%a%'", "'%b%'"},
         Ability::IndexNone},
        {"negated word match",
         {text("a")},
         flags([](auto& m) { m.Not = m.WeakLike = true; }),
         {" NOT ( (COL LIKE ?1 ESCAPE '\\') ) "},
         {"'%a%'"},
         Ability::IndexNone},
        {"a truncated term is its own pattern",
         {text("car%")},
         flags([](auto& m) { m.CustomLike = true; }),
         {" (COL LIKE ?1) "},
         {"'car%'"},
         Ability::IndexNone},
        {"custom pattern: ? and * become _ and %",
         {text("c?r*")},
         flags([](auto& m) { m.CustomLike = true; }),
         {" (COL LIKE ?1) "},
         {"'c_r%'"},
         Ability::IndexNone},
        {"fuzzy",
         {text("smith")},
         flags([](auto& m) { m.Fuzzy = true; }),
         {" (soundex(COL) = soundex(?1)) "},
         {"'smith'"},
         Ability::IndexNone},
        {"one value equal",
         {text("Canon")},
         flags([](auto& m) { m.Equals = true; }),
         {"COL = ?1"},
         {"'Canon'"},
         Ability::IndexColumn},
        {"one value not equal",
         {text("Canon")},
         flags([](auto& m) { m.Equals = m.Not = true; }),
         {"COL != ?1"},
         {"'Canon'"},
         Ability::IndexColumn},
        {"negated list",
         {text("a"), text("b"), text("c")},
         flags([](auto& m) { m.Equals = m.Not = true; }),
         {"COL NOT IN (?1,?2,?3)"},
         {"'a'", "'b'", "'c'"},
         Ability::IndexColumn},
    });
}

TEST(QZValueBinder, NumberConditions) {
    runCases<long long>({
        {"one value below", {5}, flags([](auto& m) { m.LT = true; }), {" ((COL < ?1)) "}, {"5"}, Ability::IndexNone},
        {"one value at least",
         {5},
         flags([](auto& m) { m.GTE = true; }),
         {" ((COL >= ?1)) "},
         {"5"},
         Ability::IndexNone},
        {"both lower flags: >= only; one value bound once per bound",
         {5},
         flags([](auto& m) { m.GT = m.GTE = m.LT = m.LTE = true; }),
         {" ((COL >= ?1 AND COL <= ?2)) "},
         {"5", "5"},
         Ability::IndexNone},
        {"negated range",
         {1, 9},
         flags([](auto& m) { m.GTE = m.LTE = m.Not = true; }),
         {" NOT ((COL >= ?1 AND COL <= ?2)) "},
         {"1", "9"},
         Ability::IndexNone},
        {"three values with range flags: equalities one by one",
         {1, 2, 3},
         flags([](auto& m) { m.GTE = m.LTE = true; }),
         {" ( (COL = ?1)  OR  (COL = ?2)  OR  (COL = ?3) ) "},
         {"1", "2", "3"},
         Ability::IndexColumn},
        {"range flag wins over bitwise",
         {4},
         flags([](auto& m) { m.BitWise = m.GT = true; }),
         {" ((COL > ?1)) "},
         {"4"},
         Ability::IndexNone},
        {"any bit",
         {4, 8},
         flags([](auto& m) { m.BitWise = true; }),
         {" (COL & ?1 OR COL & ?2) "},
         {"4", "8"},
         Ability::IndexNone},
        {"all bits: one value, its placeholder twice",
         {12},
         flags([](auto& m) { m.BitWise = m.Equals = true; }),
         {" ((COL & ?1 = ?1)) "},
         {"12"},
         Ability::IndexNone},
        {"masked value: expected value bound before the mask",
         {(3LL << 32) | 0xF0},
         flags([](auto& m) { m.MaskedValue = m.Equals = true; }),
         {" ((COL & ?2 = ?1)) "},
         {"3", "240"},
         Ability::IndexColumnPreferred},
        {"masked value with the top bit: logical shift",
         {static_cast<long long>(0x80000000'00000001ULL)},
         flags([](auto& m) { m.MaskedValue = m.Equals = true; }),
         {" ((COL & ?2 = ?1)) "},
         {"2147483648", "1"},
         Ability::IndexColumnPreferred},
        {"masked without Equals: the mask",
         {(1LL << 32) | 6},
         flags([](auto& m) { m.MaskedValue = true; }),
         {" (COL & ?1) "},
         {"6"},
         Ability::IndexColumnPreferred},
        {"two values equal: a list",
         {1, 2},
         flags([](auto& m) { m.Equals = true; }),
         {"COL IN (?1,?2)"},
         {"1", "2"},
         Ability::IndexColumn},
        {"empty with Equals: null or zero",
         {},
         flags([](auto& m) { m.Equals = true; }),
         {"COL IS NULL OR COL = 0"},
         {},
         Ability::IndexNone},
        {"bare star negated",
         {},
         flags([](auto& m) { m.WildCardAll = m.Not = true; }),
         {"COL IS NULL OR COL = 0"},
         {},
         Ability::IndexNone},
        {"bare star", {}, flags([](auto& m) { m.WildCardAll = true; }), {"COL != 0"}, {}, Ability::IndexNone},
    });
}

TEST(QZValueBinder, OtherValueTypes) {
    runCases<bool>({{"a flag", {true}, {}, {" ( (COL = ?1) ) "}, {"1"}, Ability::IndexColumn}});
    runCases<double>({{"a real range",
                       {1.5, 2.5},
                       flags([](auto& m) { m.GT = m.LT = true; }),
                       {" ((COL > ?1 AND COL < ?2)) "},
                       {"1.500000", "2.500000"},
                       Ability::IndexNone}});
    const QZDateTime instant = QZDateTime::fromUnixEpochMS(1'577'836'800'000, 0);
    runCases<QZDateTime>({{"a date as milliseconds",
                           {instant},
                           flags([](auto& m) { m.Equals = true; }),
                           {"COL = ?1"},
                           {"1577836800000"},
                           Ability::IndexColumn}});
    uint8_t bytes[20] = {1};
    const QZHash hash(bytes);
    runCases<QZHash>({{"a hash",
                       {hash},
                       flags([](auto& m) { m.Equals = true; }),
                       {"COL = ?1"},
                       {hash.toSQLString()},
                       Ability::IndexColumn}});
}

TEST(QZValueBinder, LargeListsAreBoundByAddressAndKeptByTheBuilder) {
    std::vector<long long> values{1, 2, 3, 4, 5, 6, 7};
    QZSQLSELECTQueryBuilder builder("OBJ.Id", "Media AS OBJ", false, false);
    QZValueBinder::Result result =
        QZValueBinder::buildQuery(values, builder, "COL", flags([](auto& m) { m.Equals = true; }));
    ASSERT_EQ(result.clauses.size(), 1u);
    EXPECT_EQ(result.clauses[0], "COL IN (SELECT value FROM VectorSetInt64Table(?1))");
    ASSERT_EQ(builder.bindings.size(), 1u);
    EXPECT_EQ(builder.bindings[0].toString().rfind("pointer: VectorSetInt64Table=>", 0), 0u);
}

} // namespace
