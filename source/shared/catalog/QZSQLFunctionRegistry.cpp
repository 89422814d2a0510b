// QZSQLFunctionRegistry: installs a table of scalar and aggregate SQL functions on a connection.
#include "QZSQLFunctionRegistry.h"

int QZSQLFunctionRegistry::registerFunctions(sqlite3* db, std::span<const Function> functions) {
    int registered = 0;
    for (const Function& f : functions) {
        int flags = f.sideEffects ? f.flags | SQLITE_DIRECTONLY : f.flags;
        if (sqlite3_create_function_v2(db, f.name, f.arguments, flags, nullptr, f.scalar, f.step, f.final, nullptr) ==
            SQLITE_OK)
            ++registered;
    }
    return registered;
}
