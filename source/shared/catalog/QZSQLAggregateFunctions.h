// QZSQLAggregateFunctions: the catalog's SQL aggregates that summarise a set of media in one query: the common
// value of a field, the union and the indeterminate bits of category masks, OR and AND folds, the items common to
// comma-separated lists, counts of strings, of undated and of non-rejected media, date bounds that ignore the empty
// date, the least precise date confidence, summed file lists and a binary-JSON list of values.
#pragma once

#include "QZSQLFunctionRegistry.h"

#include <span>

class QZSQLAggregateFunctions {
public:
    // The registrations of the aggregates, for QZSQLFunctionRegistry::registerFunctions.
    static std::span<const QZSQLFunctionRegistry::Function> functions();
};
