// QZValueBinder: the SQL condition of one bind field: its sorted values and modifiers become one condition text
// on the field's column, with every value bound to the query builder as a parameter, and an index hint.
#pragma once

#include "QZBindFieldBase.h"
#include "QZBindingModifiers.h"
#include "QZDateTime.h"
#include "QZHash.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZString.h"
#include "QZStringUtilClean.h"
#include "vector_set.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class QZValueBinder {
public:
    // Which index would serve a field's conditions.
    enum class IndexAbility : int32_t {
        IndexNone = 0,
        IndexColumn = 1,          // an index on the column
        IndexEmptyCheck = 2,      // an index on "ifnull(column,'') = ''"
        IndexColumnPreferred = 3, // an index on the column, preferred over the others
    };

    struct Result {
        IndexAbility indexAbility = IndexAbility::IndexNone;
        std::vector<std::string> clauses; // at most one per field
    };

    // The condition of `values` (sorted ascending) with `modifiers` on `column` (a column or SQL expression),
    // binding each value to `builder` in the order its placeholder appears. Never fails; an empty value set
    // without Equals gives no clause. Builder failures propagate.
    template <typename T>
    static Result buildQuery(const std::vector<T>& values, QZSQLSELECTQueryBuilder& builder, const std::string& column,
                             QZBindingModifiers modifiers);

    // buildQuery of a bound field of any of the six value types, on its query name; no clause for a field of
    // another type or an unbound one.
    static Result buildFieldQuery(const QZBindFieldBase& field, QZSQLSELECTQueryBuilder& builder);

    // The default (word-match) condition of one value. Text: the value as a whole word among blank- or
    // comma-separated words (with WeakLike: anywhere in the text), its LIKE wildcards and the escape character
    // escaped; reports IndexColumnPreferred. Other types: an equality; reports IndexColumn.
    template <typename T>
    static std::string sqlMakeLikeBind(QZSQLSELECTQueryBuilder& builder, const std::string& column, const T& value,
                                       const QZBindingModifiers& modifiers, IndexAbility& ability);

    // The condition that the column holds no value (null, 0 or the empty text), and its opposite.
    template <typename T> static std::string sqlNullOrEmptyCheck(const std::string& column, const T&);
    template <typename T> static std::string sqlNOTNullOrEmptyCheck(const std::string& column, const T&);

    // Text: the value with `search` replaced by `replacement` (every occurrence with `all`, else the first).
    // Other types: the value unchanged.
    template <typename T>
    static T bindReplace(const T& value, const std::string& search, const std::string& replacement, bool all);

    // `text` with "\", "%" and "_" escaped by a backslash, for a LIKE pattern with kLikeEscape.
    static std::string escapeLike(const std::string& text);
    // The ESCAPE clause that goes with escapeLike, with its leading blank.
    static constexpr const char* kLikeEscape = " ESCAPE '\\'";

private:
    template <typename T> static std::string join(const std::vector<std::string>& parts, const std::string& joiner);
    // A value's mask and expected value for MaskedValue: the low and the high 32 bits of an integer, the value
    // itself for the other types.
    template <typename T> static T maskOf(const T& value);
    template <typename T> static T expectedOf(const T& value);
};

template <typename T>
std::string QZValueBinder::join(const std::vector<std::string>& parts, const std::string& joiner) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += i == 0 ? parts[i] : joiner + parts[i];
    return text;
}

template <typename T> T QZValueBinder::maskOf(const T& value) {
    if constexpr (std::is_same_v<T, long long>)
        return static_cast<long long>(static_cast<unsigned long long>(value) & 0xFFFFFFFFull);
    else
        return value;
}

template <typename T> T QZValueBinder::expectedOf(const T& value) {
    if constexpr (std::is_same_v<T, long long>)
        return static_cast<long long>(static_cast<unsigned long long>(value) >> 32);
    else
        return value;
}

template <typename T> std::string QZValueBinder::sqlNullOrEmptyCheck(const std::string& column, const T&) {
    if constexpr (std::is_same_v<T, QZString>)
        return column + " IS NULL OR Length(" + column + ") = 0";
    else
        return column + " IS NULL OR " + column + " = 0";
}

template <typename T> std::string QZValueBinder::sqlNOTNullOrEmptyCheck(const std::string& column, const T&) {
    if constexpr (std::is_same_v<T, QZString>)
        return "Length(" + column + ") > 0";
    else
        return column + " != 0";
}

template <typename T>
std::string QZValueBinder::sqlMakeLikeBind(QZSQLSELECTQueryBuilder& builder, const std::string& column, const T& value,
                                           const QZBindingModifiers& modifiers, IndexAbility& ability) {
    if constexpr (std::is_same_v<T, QZString>) {
        const std::string t = escapeLike(modifiers.Normalize ? value.toNormalizedUTF8() : value.translate());
        ability = IndexAbility::IndexColumnPreferred;
        const auto like = [&](const std::string& pattern) {
            return column + " LIKE " + builder.bind(pattern) + kLikeEscape;
        };
        if (modifiers.WeakLike)
            return like("%" + t + "%");
        return join<T>(
            {like(t), like(t + " %"), like(t + ",%"), like("% " + t + " %"), like("% " + t + ",%"), like("% " + t)},
            " OR ");
    } else {
        ability = IndexAbility::IndexColumn;
        return column + " = " + builder.bind(value);
    }
}

template <typename T>
T QZValueBinder::bindReplace(const T& value, const std::string& search, const std::string& replacement, bool all) {
    if constexpr (std::is_same_v<T, QZString>) {
        std::string text = value.translate();
        if (all)
            return QZString(QZStringUtil::replace(text, search, replacement, true));
        if (const size_t at = search.empty() ? std::string::npos : text.find(search); at != std::string::npos)
            text.replace(at, search.size(), replacement);
        return QZString(std::move(text));
    } else {
        return value;
    }
}

template <typename T>
QZValueBinder::Result QZValueBinder::buildQuery(const std::vector<T>& values, QZSQLSELECTQueryBuilder& builder,
                                                const std::string& column, QZBindingModifiers modifiers) {
    Result result;
    const std::string joiner = modifiers.MustMatchAllValues ? " AND " : " OR ";
    const auto wrap = [&modifiers](const std::string& text) { return (modifiers.Not ? " NOT (" : " (") + text + ") "; };
    const T none{};

    if (modifiers.ReturnNothing) {
        result.clauses.push_back("1=0 /*" + column + "*/ ");
        return result;
    }
    if (modifiers.WildCardAll) {
        result.clauses.push_back(modifiers.Not ? sqlNullOrEmptyCheck(column, none)
                                               : sqlNOTNullOrEmptyCheck(column, none));
        return result;
    }
    if (values.empty()) {
        if (modifiers.Equals)
            result.clauses.push_back(modifiers.Not ? sqlNOTNullOrEmptyCheck(column, none)
                                                   : sqlNullOrEmptyCheck(column, none));
        return result;
    }
    const bool anyRange = modifiers.GT || modifiers.GTE || modifiers.LT || modifiers.LTE;
    if (values.size() <= 2 && !modifiers.Equals && anyRange) {
        const T lo = values.front();
        const T hi = values.back();
        std::string text = "(" + column;
        bool lower = false;
        if (modifiers.GTE || modifiers.GT) {
            text += (modifiers.GTE ? " >= " : " > ") + builder.bind(lo);
            lower = true;
        }
        if (modifiers.LTE || modifiers.LT) {
            if (lower)
                text += " AND " + column;
            text += (modifiers.LTE ? " <= " : " < ") + builder.bind(hi);
        }
        result.clauses.push_back(wrap(text + ")"));
        return result;
    }

    std::vector<std::string> parts;
    parts.reserve(values.size());
    if (modifiers.BitWise) {
        for (const T& value : values) {
            const std::string p = builder.bind(value);
            parts.push_back(modifiers.Equals ? "(" + column + " & " + p + " = " + p + ")" : column + " & " + p);
        }
    } else if (modifiers.MaskedValue) {
        for (const T& value : values) {
            if (modifiers.Equals) {
                const std::string expected = builder.bind(expectedOf(value));
                const std::string mask = builder.bind(maskOf(value));
                parts.push_back("(" + column + " & " + mask + " = " + expected + ")");
            } else {
                parts.push_back(column + " & " + builder.bind(maskOf(value)));
            }
        }
        result.indexAbility = IndexAbility::IndexColumnPreferred;
    } else if (modifiers.Fuzzy) {
        for (const T& value : values)
            parts.push_back("soundex(" + column + ") = soundex(" + builder.bind(value) + ")");
    } else if (!modifiers.Equals && !modifiers.CustomLike) {
        for (const T& value : values) {
            IndexAbility ability = IndexAbility::IndexNone;
            parts.push_back(" (" + sqlMakeLikeBind(builder, column, T(value), modifiers, ability) + ") ");
            if (ability == IndexAbility::IndexColumn)
                result.indexAbility = IndexAbility::IndexColumn;
        }
    } else if (!modifiers.Equals) {
        for (const T& value : values) {
            const T pattern = bindReplace(bindReplace(T(value), "?", "_", true), "*", "%", true);
            parts.push_back(column + " LIKE " + builder.bind(pattern));
        }
    } else {
        result.indexAbility = IndexAbility::IndexColumn;
        if (values.size() == 1) {
            result.clauses.push_back(column + (modifiers.Not ? " != " : " = ") + builder.bind(T(values.front())));
        } else {
            // Kept alive by the builder: a large set is bound by address and read while the query runs.
            auto set = std::make_shared<vector_set<T>>();
            for (const T& value : values)
                set->emplace_from_sorted(value);
            result.clauses.push_back(builder.bindCollection(column, !modifiers.Not, *set));
            builder.addDestructAction([set] {});
        }
        return result;
    }
    result.clauses.push_back(wrap(join<T>(parts, joiner)));
    return result;
}
