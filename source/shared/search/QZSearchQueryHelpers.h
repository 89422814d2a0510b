// QZSearchQueryHelpers: the small steps the media queries of a search share: modifier variants, constraining a
// field with what a look-up found, set conversions and running a searcher for one column.
#pragma once

#include "QZBindField.h"
#include "QZBindingModifiers.h"
#include "QZCatalog.h"
#include "QZCatalogSearcher.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "vector_set.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace QZSearchQueryHelpers {

// The field's modifiers with Equals set and WildCardAll cleared: how ids and hashes found by a look-up are matched.
inline QZBindingModifiers idModifiers(QZBindingModifiers modifiers) {
    modifiers.Equals = true;
    modifiers.WildCardAll = false;
    return modifiers;
}

// The field's modifiers without Not: the look-up runs plain, the caller's constraint carries the negation.
inline QZBindingModifiers withoutNot(QZBindingModifiers modifiers) {
    modifiers.Not = false;
    return modifiers;
}

inline QZBindingModifiers withEquals(QZBindingModifiers modifiers) {
    modifiers.Equals = true;
    return modifiers;
}

inline void markNothing(QZBindFieldBase& field) {
    field.modifiers().ReturnNothing = true;
}

// Constrains a nullable column with what a look-up found. The value binder writes an empty set as "null or empty",
// which would select the records that have no such value, so finding nothing matches no records instead (and,
// under Not, excludes none).
template <typename T, typename S>
void constrainFound(QZBindField<T>& field, const vector_set<S>& found, const QZBindingModifiers& modifiers) {
    if (found.empty()) {
        if (!modifiers.Not)
            markNothing(field);
        return;
    }
    std::vector<T> values;
    values.reserve(found.size());
    for (const S& value : found)
        values.push_back(static_cast<T>(value));
    field.constrain(std::move(values), modifiers);
}

template <typename T> std::vector<T> toVector(const vector_set<T>& set) {
    return std::vector<T>(set.begin(), set.end());
}

// The values, sorted, each once.
template <typename T> vector_set<T> toSet(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    vector_set<T> set;
    set.reserve(values.size());
    for (T& value : values)
        set.emplace_from_sorted_unchecked(std::move(value));
    return set;
}

// Column 0 of the distinct rows the searcher selects with `select`, ascending; empty without a catalog or when the
// query fails (the database layer traces the failure).
template <typename T>
vector_set<T> collect(QZCatalogSearcher& searcher, QZCatalog* catalog, const char* select, const char* orderBy) {
    if (!catalog)
        return {};
    QZSQLSELECTQueryBuilder builder(select, searcher.getTypeName(), false, false);
    searcher.buildQuery(builder, catalog);
    vector_set<T> values =
        catalog->searchResourcesVectorSet<T>(builder, select, orderBy, pplx::cancellation_token::none());
    searcher.lastQuery = builder.getDebugQuery();
    return values;
}

} // namespace QZSearchQueryHelpers
