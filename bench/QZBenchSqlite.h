// Raw SQLite helpers the benchmarks share for their hand-written baselines: a connection opened as the catalog opens
// its own, and statements that abort the run when they fail.
#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <string>

namespace QZBench {

// Stops the benchmark at once when `ok` is false: a failed baseline must not be timed.
inline void check(bool ok) {
    if (!ok)
        std::abort();
}

inline void exec(sqlite3* db, const std::string& sql) {
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK);
}

// A raw connection with the pragmas the catalog connections use.
inline sqlite3* openRaw(const std::string& path) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.c_str(), &db,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE,
                          nullptr) == SQLITE_OK);
    for (const char* pragma : {"PRAGMA page_size=4096", "PRAGMA cache_size=16384", "PRAGMA mmap_size=0",
                               "PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"})
        exec(db, pragma);
    return db;
}

} // namespace QZBench
