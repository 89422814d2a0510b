// QZSQLRevisionFunctions: SQL functions over revision stamps (33-byte QZTRev) and their kind-and-version part
// (13 bytes): the Merkle digest aggregates, the order-independent hash folds, and scalars that build, advance,
// re-stamp and print stamps.
#pragma once

#include "QZSQLFunctionRegistry.h"

#include <span>

class QZSQLRevisionFunctions {
public:
    // The registrations of the revision functions, for QZSQLFunctionRegistry::registerFunctions.
    static std::span<const QZSQLFunctionRegistry::Function> functions();
};
