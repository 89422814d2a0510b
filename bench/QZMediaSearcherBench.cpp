// A typical timeline query of the media searcher (date range, folder, ratings, newest first, the first 500 rows)
// on a catalog of 100k media in the real schema: built, run and read through the searcher, the statement builder
// and the pooled connection, against the same hand-written SQL prepared once through the SQLite C API.
#include "QZBenchCatalog.h"
#include "QZBenchPlatform.h"
#include "QZBenchTempDir.h"
#include "QZCatalogMediaSearcher.h"
#include "QZCatalogSchema.h"
#include "QZCatalogSqlFunctions.h"
#include "QZDBResult.h"
#include "QZFakeCatalog.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr int kMedia = 100000;
constexpr int kFolders = 20;
constexpr int64_t kDay = 86'400'000, kBase = 1'262'304'000'000; // 2010-01-01
constexpr int64_t kSpanDays = 3650;
constexpr uint32_t kRowLimit = 500;

// The shown date of a medium; stands in for the catalog's function on both sides.
void shownDate(sqlite3_context* context, int, sqlite3_value** values) {
    sqlite3_result_value(context, values[0]);
}
void registerFunctions(sqlite3* db) {
    QZCatalogSqlFunctions::registerSqlFunctions(db);
    sqlite3_create_function(db, "calendarShowDate", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, shownDate, nullptr,
                            nullptr);
}

QZHash folderHash(int folder) {
    return QZHash::computedFrom("folder " + std::to_string(folder));
}

class BenchCatalog : public QZBench::Catalog {
public:
    explicit BenchCatalog(const std::string& path) : QZBench::Catalog(path, registerFunctions) {}
};

// The typical query: five years of one folder, ratings 3 to 5, newest first, 500 rows.
void fill(QZCatalogMediaSearcher& searcher) {
    searcher.rangeStart = QZDateTime::fromUnixEpochMS(kBase + 1000 * kDay, 0);
    searcher.rangeEnd = QZDateTime::fromUnixEpochMS(kBase + 2825 * kDay, 0);
    searcher.containingFolder = folderHash(3);
    searcher.starRatings = {3, 4, 5};
    searcher.ordering = {{QZCatalogMediaSearcher::ShownDate, false},
                         {QZCatalogMediaSearcher::FileName, false},
                         {QZCatalogMediaSearcher::Hash, false}};
    searcher.rowLimit = kRowLimit;
}

// The same statement written by hand.
constexpr const char* kHandWritten =
    "SELECT OBJ.Id FROM Media AS OBJ WHERE OBJ.ContainingFolderHash=?1 AND OBJ.DateRangeStart >= ?2 AND "
    "OBJ.DateRangeEnd <= ?3 AND OBJ.StarRating IN (?4,?5,?6) ORDER BY calendarShowDate(OBJ.DateRangeStart, "
    "OBJ.DateRangeEnd, OBJ.Undated, OBJ.UniqueHash) DESC,OBJ.NormalizedFileNameNoExt DESC,OBJ.UniqueHash DESC "
    "LIMIT 500";

struct Fixture {
    Fixture() : dir("qz-media-searcher-bench") {
        registerBenchPlatform();
        catalog = std::make_shared<BenchCatalog>(dir.path() + "/catalog.db");
        if (QZCatalogSchema::loadSchema(catalog->pool, false) != QZDBError::NoError)
            std::abort();
        auto connection = catalog->pool.get();
        sqlite3* db = connection->getHandle();
        exec(db, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO Media (Id, UniqueHash, ContainingFolderHash, DateRangeStart, DateRangeEnd, "
            "DateCreated, Undated, StarRating, NormalizedFileNameNoExt) VALUES (?1,?2,?3,?4,?4,?4,0,?5,?6)",
            -1, &insert, nullptr);
        std::mt19937 random(7);
        for (int id = 1; id <= kMedia; ++id) {
            const QZHash hash = QZHash::computedFrom("medium " + std::to_string(id));
            const QZHash folder = folderHash(static_cast<int>(random() % kFolders));
            const int64_t date = kBase + static_cast<int64_t>(random() % kSpanDays) * kDay + random() % kDay;
            const std::string name = "img_" + std::to_string(id);
            sqlite3_bind_int(insert, 1, id);
            sqlite3_bind_blob(insert, 2, hash.data(), 20, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 3, folder.data(), 20, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 4, date);
            sqlite3_bind_int(insert, 5, static_cast<int>(random() % 6));
            sqlite3_bind_text(insert, 6, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE)
                std::abort();
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec(db, "COMMIT");
        // The dynamic indexes the catalog's optimisation would create for this searcher serve both sides.
        QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
        fill(searcher);
        QZSQLSELECTQueryBuilder builder("OBJ.Id AS Id", searcher.getTypeName(), false, false);
        searcher.buildQuery(builder, catalog.get());
        for (const auto& ddl : searcher.getIndexCreationStatements())
            exec(db, ddl.statement.c_str());
        exec(db, "ANALYZE");
    }
    static void exec(sqlite3* db, const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    }

    QZBenchTempDir dir;
    std::shared_ptr<BenchCatalog> catalog;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_TimelineQuery_MediaSearcher(benchmark::State& state) {
    BenchCatalog& catalog = *fixture().catalog;
    auto connection = catalog.pool.get();
    size_t rows = 0;
    for (auto _ : state) {
        QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
        fill(searcher);
        QZSQLSELECTQueryBuilder builder("OBJ.Id AS Id", searcher.getTypeName(), false, false);
        searcher.buildQuery(builder, &catalog);
        std::shared_ptr<QZDBResult> result;
        if (connection->query(builder, result, true) != QZDBError::NoError)
            std::abort();
        while (result->fetchNextRow() == QZDBError::NoError)
            rows += result->fetchUInt(0) != 0;
    }
    if (rows != kRowLimit * static_cast<size_t>(state.iterations()))
        state.SkipWithError("the query did not give 500 rows");
    state.SetItemsProcessed(static_cast<int64_t>(rows));
}

void BM_TimelineQuery_HandWrittenSQLite(benchmark::State& state) {
    auto connection = fixture().catalog->pool.get();
    sqlite3* db = connection->getHandle();
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, kHandWritten, -1, &select, nullptr) != SQLITE_OK)
        std::abort();
    const QZHash folder = folderHash(3);
    size_t rows = 0;
    for (auto _ : state) {
        sqlite3_bind_blob(select, 1, folder.data(), 20, SQLITE_STATIC);
        sqlite3_bind_int64(select, 2, kBase + 1000 * kDay);
        sqlite3_bind_int64(select, 3, kBase + 2825 * kDay);
        sqlite3_bind_int(select, 4, 3);
        sqlite3_bind_int(select, 5, 4);
        sqlite3_bind_int(select, 6, 5);
        while (sqlite3_step(select) == SQLITE_ROW)
            rows += sqlite3_column_int(select, 0) != 0;
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    if (rows != kRowLimit * static_cast<size_t>(state.iterations()))
        state.SkipWithError("the query did not give 500 rows");
    state.SetItemsProcessed(static_cast<int64_t>(rows));
}

} // namespace

BENCHMARK(BM_TimelineQuery_MediaSearcher)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimelineQuery_HandWrittenSQLite)->Unit(benchmark::kMicrosecond);
