// QZSQLHashFunctions: SQL functions that derive, build and convert 20-byte record hashes (Merkle buckets,
// bucket-device-link devices, machine-learning helper hashes, generated and computed hashes, hex and base-19 texts).
#pragma once

#include "QZSQLFunctionRegistry.h"

#include <span>

class QZSQLHashFunctions {
public:
    // The registrations of the hash functions, for QZSQLFunctionRegistry::registerFunctions.
    static std::span<const QZSQLFunctionRegistry::Function> functions();
};
