// QZSQLFunctionRegistry: installs a table of scalar and aggregate SQL functions on a connection.
#pragma once

#include <sqlite3.h>

#include <new>
#include <span>

class QZSQLFunctionRegistry {
public:
    // Text-representation flags of the catalog's functions.
    static constexpr int kPlain = SQLITE_UTF8;                                              // 1
    static constexpr int kDeterministic = SQLITE_UTF8 | SQLITE_DETERMINISTIC;               // 2049
    static constexpr int kInnocuous = SQLITE_ANY | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS; // 2099205

    using Scalar = void (*)(sqlite3_context*, int, sqlite3_value**);
    using Final = void (*)(sqlite3_context*);

    struct Function {
        const char* name;
        int arguments; // -1: any number
        int flags;
        Scalar scalar = nullptr; // the scalar callback, or
        Scalar step = nullptr;   // the aggregate's step and
        Final final = nullptr;   // final callbacks
        // Reads or writes outside the database, or waits: callable only from top-level SQL, never from a view,
        // trigger, index or check constraint of a catalog file.
        bool sideEffects = false;
    };

    // Registers every function on `db`. A failed registration leaves that function missing and the others in place;
    // returns the number of functions registered.
    static int registerFunctions(sqlite3* db, std::span<const Function> functions);

    // `body` as a callback that keeps exceptions inside it, since SQLite is C and cannot unwind them: out of memory
    // gives SQLite's out-of-memory error, anything else a NULL result.
    template <Scalar body> static void guarded(sqlite3_context* context, int argc, sqlite3_value** argv) {
        try {
            body(context, argc, argv);
        } catch (const std::bad_alloc&) {
            sqlite3_result_error_nomem(context);
        } catch (...) {
            sqlite3_result_null(context);
        }
    }
};
