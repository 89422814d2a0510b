// Upserts of 100k new media through the catalog's record store in one transaction, and point reads of them by
// hash, against the raw SQLite C API writing and reading the same Resource and Media rows on a connection with
// the same pragmas.
#include "QZBenchCatalog.h"
#include "QZBenchPlatform.h"
#include "QZBenchSqlite.h"
#include "QZBenchTempDir.h"
#include "QZCatalog.h"
#include "QZCatalogSchema.h"
#include "QZCatalogSqlFunctions.h"
#include "QZDBConnectionPool.h"
#include "QZDBTransactionScope.h"
#include "QZFakeCatalog.h"
#include "QZMedia.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using QZBench::check;
using QZBench::exec;
using QZBench::openRaw;

constexpr int kMedia = 100000;

using BenchCatalog = QZBench::Catalog;

struct Medium {
    QZHash hash;
    std::string keywords;
    int rating;
};

const std::vector<Medium>& media() {
    static const std::vector<Medium> data = [] {
        std::vector<Medium> all;
        all.reserve(kMedia);
        std::mt19937 random(7);
        for (int i = 0; i < kMedia; ++i) {
            uint8_t bytes[20];
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(random());
            all.push_back({QZHash(bytes), "beach sea " + std::to_string(i), int(random() % 6)});
        }
        return all;
    }();
    return data;
}

// The Media columns the catalog writes for a new medium, in its order.
std::vector<std::string> mediaColumns(QZCatalog* catalog) {
    std::vector<std::string> columns;
    QZMedia medium(catalog);
    for (const FieldMapping& mapping : medium.getFieldMappingsBySqlColumnName())
        if (!mapping.isPlaceholder() && !(mapping.getFlags() & (FieldNotStored | FieldNoKindTableWrite)))
            columns.push_back(mapping.getStorageColumnName());
    return columns;
}

struct Fixture {
    Fixture() : dir("qz-catalog-upsert-bench") { registerBenchPlatform(); }
    // A new catalog file with the schema and, when `filled`, every medium written through the catalog.
    std::shared_ptr<BenchCatalog> newCatalog(const std::string& name, bool filled) {
        auto catalog = std::make_shared<BenchCatalog>(dir.path() + "/" + name);
        check(catalog->loadSchema() == QZDBError::NoError);
        if (filled)
            upsertAll(*catalog);
        return catalog;
    }
    static void upsertAll(BenchCatalog& catalog) {
        QZDBTransactionScope scope(&catalog, true);
        for (const Medium& m : media()) {
            QZMedia medium(&catalog);
            medium.setUniqueHash(m.hash);
            medium.setKeywordsStr(std::string(m.keywords));
            medium.setStarRating(m.rating);
            check(catalog.upsertResource(QZ_SOURCE_LOCATION, &medium, false, nullptr, false, QZDeviceId::Empty,
                                         false) == QZDBError::NoError);
        }
        check(scope.complete() == QZDBError::NoError);
    }

    QZBenchTempDir dir;
    int files = 0;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

std::shared_ptr<BenchCatalog>& readCatalog() {
    static std::shared_ptr<BenchCatalog> catalog = fixture().newCatalog("read.quozdb", true);
    return catalog;
}

void BM_Upsert100kMedia_Catalog(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto catalog = fixture().newCatalog("ours" + std::to_string(fixture().files++) + ".quozdb", false);
        state.ResumeTiming();
        Fixture::upsertAll(*catalog);
        state.PauseTiming();
        catalog.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}

// The same rows: a Resource row (Id, hash, revision) and a Media row of every column the catalog writes.
void BM_Upsert100kMedia_RawSQLite(benchmark::State& state) {
    const std::vector<std::string> columns = mediaColumns(readCatalog().get());
    std::string names, placeholders;
    for (size_t i = 0; i < columns.size(); ++i) {
        names += (i ? "," : "") + columns[i];
        placeholders += (i ? ",?" : "?") + std::to_string(i + 1);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto catalog = fixture().newCatalog("raw" + std::to_string(fixture().files++) + ".quozdb", false);
        const std::string path = catalog->pool.get()->getDBPath().path;
        catalog.reset();
        sqlite3* db = openRaw(path);
        state.ResumeTiming();
        exec(db, "BEGIN IMMEDIATE TRANSACTION");
        sqlite3_stmt* resource = nullptr;
        sqlite3_stmt* row = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO Resource (Id,UniqueHash,TRevVer) VALUES (?1,?2,?3)", -1, &resource,
                                 nullptr) == SQLITE_OK);
        check(sqlite3_prepare_v2(db, ("INSERT INTO Media (" + names + ") VALUES (" + placeholders + ")").c_str(), -1,
                                 &row, nullptr) == SQLITE_OK);
        int id = 1;
        for (const Medium& m : media()) {
            ++id;
            const QZTRev revision = QZTRev(m.hash, QZMedia::Type->kindCode, QZDeviceId(7)).next(QZDeviceId(7), 2, 1);
            sqlite3_bind_int(resource, 1, id);
            sqlite3_bind_blob(resource, 2, m.hash.data(), 20, SQLITE_TRANSIENT);
            sqlite3_bind_blob(resource, 3, revision.getTRevKindAndVersion().data(), 13, SQLITE_TRANSIENT);
            check(sqlite3_step(resource) == SQLITE_DONE);
            sqlite3_reset(resource);
            for (size_t i = 0; i < columns.size(); ++i) {
                const int position = int(i + 1);
                if (columns[i] == "Id")
                    sqlite3_bind_int(row, position, id);
                else if (columns[i] == "UniqueHash")
                    sqlite3_bind_blob(row, position, m.hash.data(), 20, SQLITE_TRANSIENT);
                else if (columns[i] == "KeywordsStr")
                    sqlite3_bind_text(row, position, m.keywords.data(), int(m.keywords.size()), SQLITE_TRANSIENT);
                else if (columns[i] == "StarRating")
                    sqlite3_bind_int(row, position, m.rating);
                else
                    sqlite3_bind_int(row, position, 0);
            }
            check(sqlite3_step(row) == SQLITE_DONE);
            sqlite3_reset(row);
        }
        sqlite3_finalize(resource);
        sqlite3_finalize(row);
        exec(db, "COMMIT");
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}

void BM_ReadMediaByHash_Catalog(benchmark::State& state) {
    BenchCatalog& catalog = *readCatalog();
    std::mt19937 random(1);
    int64_t total = 0;
    for (auto _ : state) {
        std::shared_ptr<QZMedia> medium = catalog.getResourceByHash<QZMedia>(media()[random() % kMedia].hash);
        check(medium != nullptr);
        total += medium->getStarRating();
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations());
}

// One prepared SELECT * of the Media row, every column read into a value of its type.
void BM_ReadMediaByHash_RawSQLite(benchmark::State& state) {
    const std::string path = readCatalog()->pool.get()->getDBPath().path;
    sqlite3* db = openRaw(path);
    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT * FROM Media WHERE UniqueHash = ?1", -1, &select, nullptr) == SQLITE_OK);
    std::mt19937 random(1);
    int64_t total = 0;
    for (auto _ : state) {
        const QZHash& hash = media()[random() % kMedia].hash;
        sqlite3_bind_blob(select, 1, hash.data(), 20, SQLITE_STATIC);
        check(sqlite3_step(select) == SQLITE_ROW);
        for (int column = 0; column < sqlite3_column_count(select); ++column) {
            switch (sqlite3_column_type(select, column)) {
            case SQLITE_INTEGER:
                total += sqlite3_column_int64(select, column);
                break;
            case SQLITE_FLOAT:
                total += int64_t(sqlite3_column_double(select, column));
                break;
            default: {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(select, column));
                const std::string bytes = data ? std::string(data, size_t(sqlite3_column_bytes(select, column))) : "";
                total += int64_t(bytes.size());
            }
            }
        }
        sqlite3_reset(select);
    }
    benchmark::DoNotOptimize(total);
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_Upsert100kMedia_Catalog)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Upsert100kMedia_RawSQLite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadMediaByHash_Catalog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadMediaByHash_RawSQLite)->Unit(benchmark::kMicrosecond);
