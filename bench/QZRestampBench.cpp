// Stamping 100k media spread over the 4,096 buckets: the catalog's bucket restamp (one range scan per bucket,
// changed media written in one UPDATE per group of equal new values, one transaction per group of 64 buckets)
// against the plain alternative on the raw SQLite C API: the same scan and one UPDATE per changed medium.
// Each pass gives every medium new values, one of eight per bucket.
#include "QZBenchCatalog.h"
#include "QZBenchPlatform.h"
#include "QZBenchSqlite.h"
#include "QZBenchTempDir.h"
#include "QZCatalog.h"
#include "QZCatalogSchema.h"
#include "QZCatalogSqlFunctions.h"
#include "QZDBConnectionPool.h"
#include "QZFakeCatalog.h"
#include "QZMediaNeedsCalculator.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using QZBench::check;
using QZBench::exec;
using QZBench::openRaw;

constexpr int kMedia = 100000;
constexpr int kGroups = 64;

// The new needs id of a medium in pass `pass`: one of eight values, chosen by the hash's last byte.
uint32_t newNeedsId(const uint8_t* hash, uint32_t pass) {
    return pass * 8 + hash[19] % 8 + 1;
}

// Gives each medium the needs id of the current pass and keeps its other values.
class PassCalculator : public QZMediaNeedsCalculator {
public:
    PassCalculator(QZCatalog* catalog, const uint32_t& pass)
        : QZMediaNeedsCalculator(catalog, QZNeedsCalculatorType::None(), true), pass_(pass) {}
    void initializeFromParts(Parts& parts) override {
        hash_ = parts.uniqueHash;
        searchAttributes = parts.searchAttributes;
        searchPartitions = parts.searchPartitions;
        softFetchPreview = parts.softFetchPreview;
        softFetchOriginal = parts.softFetchOriginal;
        autoRanking = parts.autoRanking;
        autoOriginalPriority = parts.autoOriginalPriority;
        purgeable = std::move(parts.purgeable);
        effectiveCategories = parts.effectiveCategories;
        mediaClassification = parts.mediaClassification;
    }
    uint32_t calculate(bool) override { return newNeedsId(hash_.data(), pass_); }

private:
    const uint32_t& pass_;
    QZHash hash_;
};

class BenchCatalog : public QZBench::Catalog {
public:
    using QZBench::Catalog::Catalog;
    uint32_t pass = 0;

protected:
    std::unique_ptr<QZMediaNeedsCalculator> createStampingCalculator() override {
        return std::make_unique<PassCalculator>(this, pass);
    }
};

// A catalog file with the schema and 100k media with random hashes, each with needs id 0.
std::string makeCatalogFile(const std::string& path) {
    {
        BenchCatalog catalog(path);
        check(QZCatalogSchema::loadSchema(catalog.pool, false) == QZDBError::NoError);
    }
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db) == SQLITE_OK);
    exec(db, "BEGIN IMMEDIATE TRANSACTION");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO Media (Id, UniqueHash, NeedsId, SearchAttributes, SearchPartitions, "
                             "EffectiveCategories, DateCreated) VALUES (?1, ?2, 0, 0, 1, 0, 0)",
                             -1, &insert, nullptr) == SQLITE_OK);
    std::mt19937 random(11);
    for (int id = 1; id <= kMedia; ++id) {
        std::array<uint8_t, 20> hash;
        for (uint8_t& byte : hash)
            byte = static_cast<uint8_t>(random());
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_blob(insert, 2, hash.data(), 20, SQLITE_TRANSIENT);
        check(sqlite3_step(insert) == SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT TRANSACTION");
    sqlite3_close(db);
    return path;
}

struct Fixture {
    Fixture() : dir("qz-restamp-bench") { registerBenchPlatform(); }
    QZBenchTempDir dir;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_Stamp100kMediaIn4096Buckets_Catalog(benchmark::State& state) {
    auto catalog = std::make_shared<BenchCatalog>(makeCatalogFile(fixture().dir.path() + "/ours.quozdb"));
    std::array<QZNeedsCalculatorType, 64> all;
    all.fill(QZNeedsCalculatorType::All());
    for (auto _ : state) {
        ++catalog->pass;
        for (int group = 0; group < kGroups; ++group)
            check(catalog->stampMediaInBuckets(group * 64, all, pplx::cancellation_token::none()).get());
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}

// The same scan per bucket, one prepared UPDATE per changed medium, one transaction per 64 buckets.
void BM_Stamp100kMediaIn4096Buckets_PerRowUpdate(benchmark::State& state) {
    const std::string path = makeCatalogFile(fixture().dir.path() + "/raw.quozdb");
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db) == SQLITE_OK);
    QZCatalogSqlFunctions::registerSqlFunctions(db);
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=NORMAL");
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* update = nullptr;
    check(sqlite3_prepare_v2(
              db,
              "SELECT CropZoomFactor, StarRating, MediaMLHelper.FaceDetectionVersion, "
              "MediaMLHelper.OcrDetectionVersion, MediaMLHelper.ImageTaggerVersion, "
              "MediaMLHelper.ImageTaggerVersionMinor, IsEdited, ContainedInAlbum, EditingMaster, Media.UniqueHash, "
              "Files, LocalFiles, ContainingFolderHash, Label, KeywordsStr, CameraMake, CameraModel, Lens, "
              "SearchAttributes, SearchPartitions, NeedsId, SoftFetchPreview, SoftFetchOriginal, AutoRanking, "
              "AutoOriginalPriority, IsFlagged, FaceRectangleCount, PeopleCount, Purgeable, Media.Id, MDLs, "
              "DateCreated, DateRangeStart, DateRangeEnd, Categories, EffectiveCategories, ImportDevice, "
              "BundleManifest, MediaClassification, ShutterSpeed, FileNameNoExt, Orientation FROM Media LEFT JOIN "
              "MediaMLHelper on MediaMLHelper.UniqueHash = MediaMLHash(Media.UniqueHash) WHERE Media.UniqueHash >= "
              "?1 AND Media.UniqueHash <= ?2 ORDER BY Media.UniqueHash",
              -1, &select, nullptr) == SQLITE_OK);
    check(sqlite3_prepare_v2(db, "UPDATE Media SET NeedsId=?1 WHERE Id=?2", -1, &update, nullptr) == SQLITE_OK);
    uint32_t pass = 0;
    for (auto _ : state) {
        ++pass;
        for (int group = 0; group < kGroups; ++group) {
            exec(db, "BEGIN IMMEDIATE TRANSACTION");
            for (uint16_t bucket = group * 64; bucket < (group + 1) * 64; ++bucket) {
                const QZHash first = QZHash::getRangeStartForBucket(bucket);
                const QZHash last = QZHash::getRangeEndForBucket(bucket);
                sqlite3_bind_blob(select, 1, first.data(), 20, SQLITE_STATIC);
                sqlite3_bind_blob(select, 2, last.data(), 20, SQLITE_STATIC);
                while (sqlite3_step(select) == SQLITE_ROW) {
                    const auto* hash = static_cast<const uint8_t*>(sqlite3_column_blob(select, 9));
                    const uint32_t stored = static_cast<uint32_t>(sqlite3_column_int64(select, 20));
                    const uint32_t needsId = newNeedsId(hash, pass);
                    if (needsId == stored)
                        continue;
                    sqlite3_bind_int(update, 1, static_cast<int>(needsId));
                    sqlite3_bind_int(update, 2, sqlite3_column_int(select, 29));
                    check(sqlite3_step(update) == SQLITE_DONE);
                    sqlite3_reset(update);
                }
                sqlite3_reset(select);
            }
            exec(db, "COMMIT TRANSACTION");
        }
    }
    sqlite3_finalize(select);
    sqlite3_finalize(update);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kMedia);
}

} // namespace

BENCHMARK(BM_Stamp100kMediaIn4096Buckets_Catalog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stamp100kMediaIn4096Buckets_PerRowUpdate)->Unit(benchmark::kMillisecond);
