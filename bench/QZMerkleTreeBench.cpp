// The Merkle tree of a catalog of 1M resources: a full computation and an incremental update after 1,000 changed
// records through the calculator, against a straightforward full recomputation (every row read in hash order,
// hashed bucket by bucket with OpenSSL's SHA-1).
#include "QZBenchCatalog.h"
#include "QZBenchSqlite.h"
#include "QZBenchPlatform.h"
#include "QZBenchTempDir.h"
#include "QZCatalogMerkleTreeCalculator.h"
#include "QZCatalogSqlFunctions.h"
#include "QZDBConnectionPool.h"
#include "QZFakeCatalog.h"

#include <benchmark/benchmark.h>
#include <openssl/sha.h>
#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kResources = 1000000;
constexpr int kChanged = 1000;

using BenchCatalog = QZBench::Catalog;

using QZBench::exec;

// One catalog of kResources resources with random hashes and stamps, shared by all benchmarks.
struct Fixture {
    QZBenchTempDir dir{"QZMerkleTreeBench"};
    std::shared_ptr<BenchCatalog> catalog;
    std::vector<std::array<uint8_t, 20>> hashes;
    std::mt19937 random{11};

    Fixture() {
        registerBenchPlatform();
        catalog = std::make_shared<BenchCatalog>(dir.path() + "/Catalog.quozdb");
        auto connection = catalog->pool.get();
        if (!connection)
            std::abort();
        sqlite3* db = connection->getHandle();
        exec(db, "CREATE TABLE Resource (Id Integer, UniqueHash blob PRIMARY KEY, TrevVer blob, ExtensionData blob) "
                 "WITHOUT ROWID");
        for (const char* table : {"Account", "NetworkNode", "DeviceData", "System", "User", "Message"}) {
            std::string sql = std::string("CREATE TABLE \"") + table + "\" (TRev blob, Id integer PRIMARY KEY);" +
                              "CREATE INDEX " + table + "Trev ON \"" + table + "\" (TRev)";
            exec(db, sql.c_str());
        }
        exec(db, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO Resource (Id, UniqueHash, TrevVer) VALUES (?, ?, ?)", -1, &insert,
                           nullptr);
        hashes.resize(kResources);
        for (int i = 0; i < kResources; ++i) {
            std::array<uint8_t, 13> stamp;
            for (uint8_t& b : hashes[i])
                b = static_cast<uint8_t>(random());
            for (uint8_t& b : stamp)
                b = static_cast<uint8_t>(random());
            sqlite3_bind_int(insert, 1, i + 1);
            sqlite3_bind_blob(insert, 2, hashes[i].data(), 20, SQLITE_STATIC);
            sqlite3_bind_blob(insert, 3, stamp.data(), 13, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec(db, "COMMIT");
    }

    // Gives kChanged random resources a new stamp; marks their buckets in `bits`.
    void changeResources(QZMerkleTreeDirtyBits& bits) {
        auto connection = catalog->pool.get();
        sqlite3* db = connection->getHandle();
        exec(db, "BEGIN");
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE Resource SET TrevVer = ? WHERE UniqueHash = ?", -1, &update, nullptr);
        for (int i = 0; i < kChanged; ++i) {
            const auto& hash = hashes[random() % hashes.size()];
            std::array<uint8_t, 13> stamp;
            for (uint8_t& b : stamp)
                b = static_cast<uint8_t>(random());
            sqlite3_bind_blob(update, 1, stamp.data(), 13, SQLITE_STATIC);
            sqlite3_bind_blob(update, 2, hash.data(), 20, SQLITE_STATIC);
            sqlite3_step(update);
            sqlite3_reset(update);
            bits.getResourceBits().setDirty(hash[0] * 16u + (hash[1] >> 4));
        }
        sqlite3_finalize(update);
        exec(db, "COMMIT");
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

QZMerkleTreeDirtyBits allDirty() {
    QZMerkleTreeDirtyBits bits;
    bits.initialize(true);
    return bits;
}

void BM_CalculatorFullTree(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QZCatalog::MerkleTreeCalculator calculator(true);
        calculator.mergeDirtyBits(allDirty());
        auto tree = calculator.recalculateMerkleTree(f.catalog.get(), nullptr, pplx::cancellation_token::none());
        if (!tree)
            state.SkipWithError("no tree");
        benchmark::DoNotOptimize(tree);
    }
    state.SetItemsProcessed(state.iterations() * kResources);
}
BENCHMARK(BM_CalculatorFullTree)->Unit(benchmark::kMillisecond);

void BM_CalculatorIncremental1000Changed(benchmark::State& state) {
    Fixture& f = fixture();
    QZCatalog::MerkleTreeCalculator calculator(true);
    calculator.mergeDirtyBits(allDirty());
    auto tree = calculator.recalculateMerkleTree(f.catalog.get(), nullptr, pplx::cancellation_token::none());
    for (auto _ : state) {
        state.PauseTiming();
        QZMerkleTreeDirtyBits bits;
        f.changeResources(bits);
        calculator.mergeDirtyBits(bits);
        state.ResumeTiming();
        tree = calculator.recalculateMerkleTree(f.catalog.get(), tree, pplx::cancellation_token::none());
        if (!tree)
            state.SkipWithError("no tree");
    }
    state.SetItemsProcessed(state.iterations() * kChanged);
}
BENCHMARK(BM_CalculatorIncremental1000Changed)->Unit(benchmark::kMillisecond);

// Every row in hash order; each bucket's rows hashed together, then the 16 groups and the root.
void BM_StraightforwardFullRecomputation(benchmark::State& state) {
    Fixture& f = fixture();
    auto connection = f.catalog->pool.get();
    sqlite3* db = connection->getHandle();
    for (auto _ : state) {
        std::vector<uint8_t> buckets(4096 * 20, 0), groups(16 * 20, 0), bucketBytes;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT UniqueHash, TrevVer FROM Resource ORDER BY UniqueHash", -1, &select, nullptr);
        int current = -1;
        auto flush = [&] {
            if (current >= 0)
                SHA1(bucketBytes.data(), bucketBytes.size(), buckets.data() + current * 20);
            bucketBytes.clear();
        };
        while (sqlite3_step(select) == SQLITE_ROW) {
            auto hash = static_cast<const uint8_t*>(sqlite3_column_blob(select, 0));
            auto stamp = static_cast<const uint8_t*>(sqlite3_column_blob(select, 1));
            if (sqlite3_column_bytes(select, 0) != 20 || sqlite3_column_bytes(select, 1) < 13)
                continue;
            int bucket = hash[0] * 16 + (hash[1] >> 4);
            if (bucket != current) {
                flush();
                current = bucket;
            }
            bucketBytes.insert(bucketBytes.end(), hash, hash + 20);
            bucketBytes.insert(bucketBytes.end(), stamp, stamp + 13);
        }
        flush();
        sqlite3_finalize(select);
        for (int g = 0; g < 16; ++g)
            SHA1(buckets.data() + g * 256 * 20, 256 * 20, groups.data() + g * 20);
        uint8_t root[20];
        SHA1(groups.data(), groups.size(), root);
        benchmark::DoNotOptimize(root);
    }
    state.SetItemsProcessed(state.iterations() * kResources);
}
BENCHMARK(BM_StraightforwardFullRecomputation)->Unit(benchmark::kMillisecond);

} // namespace
