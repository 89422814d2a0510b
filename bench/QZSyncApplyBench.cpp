// Writing 120,000 records received from a peer: the catalog's processSyncTree (transactions of 50,000 records under
// the upsert mutex, every record through the record store) against a plain prepared INSERT loop of the same
// Resource and ImportSession rows in one transaction on a connection with the same pragmas.
#include "QZBenchCatalog.h"
#include "QZBenchPlatform.h"
#include "QZBenchSqlite.h"
#include "QZBenchTempDir.h"
#include "QZCatalog.h"
#include "QZCatalogSchema.h"
#include "QZCatalogSqlFunctions.h"
#include "QZDBConnectionPool.h"
#include "QZFakeCatalog.h"
#include "QZImportSession.h"
#include "QZSyncTree.h"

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

constexpr int kRecords = 120000;
const QZDeviceId kPeer(9);

using BenchCatalog = QZBench::Catalog;

struct Received {
    QZHash hash;
    QZTRev revision;
    std::string source;
};

const std::vector<Received>& received() {
    static const std::vector<Received> data = [] {
        std::vector<Received> all;
        all.reserve(kRecords);
        std::mt19937 random(11);
        for (int i = 0; i < kRecords; ++i) {
            uint8_t bytes[20];
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(random());
            const QZHash hash(bytes);
            const QZKindCode kind = QZImportSession::Type->kindCode;
            all.push_back({hash, QZTRev(hash, kind, kPeer).next(kPeer, kind, 1), "card " + std::to_string(i)});
        }
        return all;
    }();
    return data;
}

struct Fixture {
    Fixture() : dir("qz-sync-apply-bench") { registerBenchPlatform(); }
    std::shared_ptr<BenchCatalog> newCatalog() {
        auto catalog = std::make_shared<BenchCatalog>(dir.path() + "/c" + std::to_string(files++) + ".quozdb");
        check(catalog->loadSchema() == QZDBError::NoError);
        return catalog;
    }
    // The received records in their buckets, as the peer connection hands them over.
    static std::shared_ptr<QZSyncTree> receivedTree(BenchCatalog& catalog) {
        auto tree = std::make_shared<QZSyncTree>(pplx::cancellation_token::none(), kPeer);
        QZBucketMap& map = tree->getOrCreateBucketMapForType(QZBucketTypeResources);
        for (const Received& r : received()) {
            auto record = std::make_shared<QZImportSession>(&catalog);
            record->setUniqueHash(r.hash);
            record->setSource(QZString(r.source));
            record->setMarshalTRev(r.revision);
            map.getOrCreateBucket(record->getBucketId()).addObject(std::move(record));
        }
        return tree;
    }

    QZBenchTempDir dir;
    int files = 0;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_Apply120kReceivedRecords_ProcessSyncTree(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto catalog = fixture().newCatalog();
        std::shared_ptr<QZSyncTree> tree = Fixture::receivedTree(*catalog);
        state.ResumeTiming();
        catalog->processSyncTree(tree).wait();
        state.PauseTiming();
        check(!tree->isStopped() && tree->getUpsertCursor() == static_cast<size_t>(kRecords));
        tree.reset();
        catalog.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// The same rows: a Resource row (Id, hash, revision) and an ImportSession row (Id, hash, Source).
void BM_Apply120kReceivedRecords_PreparedInsertLoop(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto catalog = fixture().newCatalog();
        const std::string path = catalog->pool.get()->getDBPath().path;
        catalog.reset();
        sqlite3* db = openRaw(path);
        state.ResumeTiming();
        exec(db, "BEGIN IMMEDIATE TRANSACTION");
        sqlite3_stmt* resource = nullptr;
        sqlite3_stmt* row = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO Resource (Id,UniqueHash,TRevVer) VALUES (?1,?2,?3)", -1, &resource,
                                 nullptr) == SQLITE_OK);
        check(sqlite3_prepare_v2(db, "INSERT INTO ImportSession (Id,UniqueHash,Source) VALUES (?1,?2,?3)", -1, &row,
                                 nullptr) == SQLITE_OK);
        int id = 1;
        for (const Received& r : received()) {
            ++id;
            sqlite3_bind_int(resource, 1, id);
            sqlite3_bind_blob(resource, 2, r.hash.data(), 20, SQLITE_TRANSIENT);
            sqlite3_bind_blob(resource, 3, r.revision.getTRevKindAndVersion().data(), 13, SQLITE_TRANSIENT);
            check(sqlite3_step(resource) == SQLITE_DONE);
            sqlite3_reset(resource);
            sqlite3_bind_int(row, 1, id);
            sqlite3_bind_blob(row, 2, r.hash.data(), 20, SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 3, r.source.data(), int(r.source.size()), SQLITE_TRANSIENT);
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
    state.SetItemsProcessed(state.iterations() * kRecords);
}

BENCHMARK(BM_Apply120kReceivedRecords_ProcessSyncTree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Apply120kReceivedRecords_PreparedInsertLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
