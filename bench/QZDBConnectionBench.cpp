// Point reads and bulk inserts of 100k rows through the statement builders, connection and transaction scope,
// against the raw SQLite C API doing the same work on a connection with the same pragmas.
#include "QZBenchCatalog.h"
#include "QZBenchPlatform.h"
#include "QZBenchTempDir.h"
#include "QZCatalog.h"
#include "QZDBConnection.h"
#include "QZDBConnectionPool.h"
#include "QZDBResult.h"
#include "QZDBTransactionScope.h"
#include "QZFakeCatalog.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZSQLINSERTQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;

struct Row {
    int id;
    QZHash hash;
    std::string name;
};

const std::vector<Row>& rows() {
    static const std::vector<Row> data = [] {
        std::vector<Row> r;
        r.reserve(kRows);
        std::mt19937 random(7);
        for (int i = 1; i <= kRows; ++i) {
            uint8_t bytes[20];
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(random());
            r.push_back({i, QZHash(bytes), "IMG_" + std::to_string(i) + ".JPG"});
        }
        return r;
    }();
    return data;
}

// A catalog that only owns its database pool (connections without the catalog's SQL functions).
class BenchCatalog : public QZBench::Catalog {
public:
    explicit BenchCatalog(const std::string& path) : QZBench::Catalog(path, nullptr) {}
};

struct Fixture {
    Fixture() : dir("qz-db-bench") {
        registerBenchPlatform();
        readPath = dir.path() + "/read.db";
        catalog = std::make_shared<BenchCatalog>(dir.path() + "/ours.db");
        sqlite3* db = openRaw(readPath);
        exec(db, "CREATE TABLE Media(Id INTEGER PRIMARY KEY, Hash BLOB, Name TEXT)");
        exec(db, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Media(Id,Hash,Name) VALUES (?1,?2,?3)", -1, &insert, nullptr);
        for (const Row& row : rows()) {
            sqlite3_bind_int(insert, 1, row.id);
            sqlite3_bind_blob(insert, 2, row.hash.data(), 20, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, row.name.data(), static_cast<int>(row.name.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec(db, "COMMIT");
        sqlite3_close(db);
    }
    // A raw connection with the pragmas the catalog connections use.
    static sqlite3* openRaw(const std::string& path) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE,
                            nullptr) != SQLITE_OK)
            std::abort();
        for (const char* pragma : {"PRAGMA page_size=4096", "PRAGMA cache_size=16384", "PRAGMA mmap_size=0",
                                   "PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"})
            exec(db, pragma);
        int chunkSize = 4194304;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_CHUNK_SIZE, &chunkSize);
        sqlite3_progress_handler(
            db, 500, [](void*) { return 0; }, nullptr);
        return db;
    }
    static void exec(sqlite3* db, const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    }

    QZBenchTempDir dir;
    std::string readPath;
    std::shared_ptr<BenchCatalog> catalog;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_PointRead_Ours(benchmark::State& state) {
    QZDBConnection connection(QZFSPath(fixture().readPath), QZDeviceType(0), "Bench");
    if (connection.openFile(QZFSPath(fixture().readPath), false, 0, true, false, {}) != QZDBError::NoError)
        std::abort();
    std::mt19937 random(1);
    size_t bytes = 0;
    for (auto _ : state) {
        QZSQLSELECTQueryBuilder builder("Hash, Name", "Media", false, false);
        builder.addWhereAND("Id=" + builder.bind(static_cast<int>(random() % kRows) + 1));
        std::shared_ptr<QZDBResult> result;
        if (connection.queryRow(builder, result, true) != QZDBError::NoError)
            std::abort();
        QZHash hash = result->fetchHash(0);
        bytes += result->fetchString(1).size() + hash.empty();
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations());
}

void BM_PointRead_RawSQLite(benchmark::State& state) {
    sqlite3* db = Fixture::openRaw(fixture().readPath);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT Hash, Name FROM Media WHERE Id=?1", -1, &select, nullptr);
    std::mt19937 random(1);
    size_t bytes = 0;
    for (auto _ : state) {
        sqlite3_bind_int(select, 1, static_cast<int>(random() % kRows) + 1);
        if (sqlite3_step(select) != SQLITE_ROW)
            std::abort();
        QZHash hash(sqlite3_column_bytes(select, 0) == 20 ? static_cast<const uint8_t*>(sqlite3_column_blob(select, 0))
                                                          : nullptr);
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        bytes += std::string(name, static_cast<size_t>(sqlite3_column_bytes(select, 1))).size() + hash.empty();
        sqlite3_reset(select);
        sqlite3_clear_bindings(select);
    }
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}

void BM_BulkInsert100k_Ours(benchmark::State& state) {
    BenchCatalog& catalog = *fixture().catalog;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto connection = catalog.getDBConnection();
            connection->runSeriesOfNonQueries("DROP TABLE IF EXISTS Media; "
                                              "CREATE TABLE Media(Id INTEGER PRIMARY KEY, Hash BLOB, Name TEXT)");
        }
        state.ResumeTiming();
        QZDBTransactionScope scope(&catalog, true);
        QZDBPooledConnection& connection = scope.getTransaction()->getConnection();
        for (const Row& row : rows()) {
            QZSQLINSERTQueryBuilder insert("Media", false, false);
            insert.addColumn("Id", insert.bind(row.id));
            insert.addColumn("Hash", insert.bind(row.hash));
            insert.addColumn("Name", insert.bind(row.name));
            if (connection.nonQuery(insert, true) != QZDBError::NoError)
                std::abort();
        }
        if (scope.complete() != QZDBError::NoError)
            std::abort();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_BulkInsert100k_RawSQLite(benchmark::State& state) {
    sqlite3* db = Fixture::openRaw(fixture().dir.path() + "/raw.db");
    for (auto _ : state) {
        state.PauseTiming();
        Fixture::exec(db, "DROP TABLE IF EXISTS Media");
        Fixture::exec(db, "CREATE TABLE Media(Id INTEGER PRIMARY KEY, Hash BLOB, Name TEXT)");
        state.ResumeTiming();
        Fixture::exec(db, "BEGIN IMMEDIATE TRANSACTION");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Media(Id,Hash,Name) VALUES (?1,?2,?3)", -1, &insert, nullptr);
        for (const Row& row : rows()) {
            sqlite3_bind_int(insert, 1, row.id);
            sqlite3_bind_blob(insert, 2, row.hash.data(), 20, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, row.name.data(), static_cast<int>(row.name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE)
                std::abort();
            sqlite3_reset(insert);
            sqlite3_clear_bindings(insert);
        }
        sqlite3_finalize(insert);
        Fixture::exec(db, "COMMIT TRANSACTION");
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(BM_PointRead_Ours);
BENCHMARK(BM_PointRead_RawSQLite);
BENCHMARK(BM_BulkInsert100k_Ours)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BulkInsert100k_RawSQLite)->Unit(benchmark::kMillisecond)->Iterations(5);
