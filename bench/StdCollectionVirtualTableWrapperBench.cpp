// A set held in memory as an SQL condition: "Id IN (SELECT value FROM VectorSetInt64Table(?1))" with the set bound
// by address, against the same set passed as JSON text to the built-in json_each and copied into a temporary
// table, each selecting from 100k rows with sets of 10, 1k and 100k ids.
#include "QZBenchTempDir.h"
#include "QZCatalogSqlFunctions.h"
#include "vector_set.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kRows = 100000;

struct Fixture {
    Fixture() : dir("qz-set-table-bench") {
        if (sqlite3_open((dir.path() + "/sets.db").c_str(), &db) != SQLITE_OK)
            std::abort();
        QZCatalogSqlFunctions::registerSqlFunctions(db);
        exec("CREATE TABLE t(Id INTEGER PRIMARY KEY, v INTEGER)");
        exec("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM n WHERE x<" + std::to_string(kRows) +
             ") INSERT INTO t SELECT x, x*7 FROM n");
        exec("CREATE TEMP TABLE ids(value INTEGER PRIMARY KEY)");
    }
    ~Fixture() { sqlite3_close(db); }
    void exec(const std::string& sql) {
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    }
    // Steps `statement` to its one row and gives the count.
    static int64_t count(sqlite3_stmt* statement) {
        sqlite3_step(statement);
        int64_t n = sqlite3_column_int64(statement, 0);
        sqlite3_reset(statement);
        return n;
    }

    QZBenchTempDir dir;
    sqlite3* db = nullptr;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Every (kRows / size)-th id, ascending.
vector_set<long long> idsOf(int64_t size) {
    vector_set<long long> ids;
    ids.reserve(static_cast<size_t>(size));
    for (long long id = 1; static_cast<int64_t>(ids.size()) < size; id += kRows / size)
        ids.emplace_from_sorted(id);
    return ids;
}

sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(fixture().db, sql, -1, &statement, nullptr) != SQLITE_OK)
        std::abort();
    return statement;
}

void BM_SetTable(benchmark::State& state) {
    const vector_set<long long> ids = idsOf(state.range(0));
    sqlite3_stmt* statement = prepare("SELECT count(*) FROM t WHERE Id IN (SELECT value FROM VectorSetInt64Table(?1))");
    for (auto _ : state) {
        sqlite3_bind_pointer(statement, 1, const_cast<vector_set<long long>*>(&ids), "VectorSetInt64Table", nullptr);
        benchmark::DoNotOptimize(Fixture::count(statement));
    }
    sqlite3_finalize(statement);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_JsonEach(benchmark::State& state) {
    const vector_set<long long> ids = idsOf(state.range(0));
    sqlite3_stmt* statement = prepare("SELECT count(*) FROM t WHERE Id IN (SELECT value FROM json_each(?1))");
    for (auto _ : state) {
        std::string json = "[";
        for (long long id : ids)
            json.append(std::to_string(id)).append(",");
        json.back() = ']';
        sqlite3_bind_text(statement, 1, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(Fixture::count(statement));
    }
    sqlite3_finalize(statement);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TemporaryTable(benchmark::State& state) {
    const vector_set<long long> ids = idsOf(state.range(0));
    sqlite3_stmt* insert = prepare("INSERT INTO ids VALUES (?1)");
    sqlite3_stmt* statement = prepare("SELECT count(*) FROM t WHERE Id IN (SELECT value FROM ids)");
    for (auto _ : state) {
        fixture().exec("BEGIN; DELETE FROM ids");
        for (long long id : ids) {
            sqlite3_bind_int64(insert, 1, id);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        fixture().exec("COMMIT");
        benchmark::DoNotOptimize(Fixture::count(statement));
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(statement);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_SetTable)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_JsonEach)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_TemporaryTable)->Arg(10)->Arg(1000)->Arg(100000);
