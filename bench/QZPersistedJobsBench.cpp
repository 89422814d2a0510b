// Loading a queue of 4,096 stored jobs: the persisted jobs service attaching a catalog (rows read, jobs made by
// class name from their JSON parameters, queued by priority), against the raw SQLite C API reading the same rows,
// jsoncpp parsing their parameters and a stable sort by priority.
#include "QZBenchPlatform.h"
#include "QZBenchTempDir.h"
#include "QZAppServiceCallbacks.h"
#include "QZDBConnectionPool.h"
#include "QZEnvironment.h"
#include "QZFakeCatalog.h"
#include "QZPersistedCatalogJobs.h"
#include "QZPersistedJobTest.h"
#include "QZPersistedJobsService.h"
#include "QZPersistedTask.h"
#include "QZServices.h"

#include <benchmark/benchmark.h>
#include <json/json.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kJobs = 4096;

// Jobs are queued but never run while the benchmark measures loading.
class SafeMode : public QZAppServiceCallbacks {
public:
    bool isSafeModeOn() override { return true; }
};

class BenchCatalog : public QZTest::FakeCatalog {
public:
    explicit BenchCatalog(const std::string& folder) : path(folder + "/catalog.db") {
        QZDBConnectionPoolInitParams params;
        params.path = QZFSPath(path);
        params.name = "Bench";
        pool.initialize(params);
    }
    tl::expected<QZDBPooledConnection, QZDBError> getDBConnection() override { return pool.get(); }
    tl::expected<QZDBPooledConnection, QZDBError> getDBConnectionOrEmpty() override { return pool.getOrEmpty(); }
    QZFSPath getCatalogPath() override { return QZFSPath(path); }

    std::string path;
    QZDBConnectionPool pool;
};

struct Fixture {
    Fixture() {
        registerBenchPlatform();
        QZEnvironment::setAppService(&safeMode);
        auto connection = catalog->pool.get();
        connection->runSeriesOfNonQueries(
            "CREATE TABLE PersistedTasks (Id Integer PRIMARY KEY, Data text, Action int, Category int, "
            "JobClassName text, JobParams text, Params text, Priority int);");
        connection->runSeriesOfNonQueries("BEGIN");
        for (int i = 0; i < kJobs; ++i) {
            QZPersistedJobTest job;
            job.var1 = "job " + std::to_string(i);
            job.var2 = i;
            job.var3 = i * 0.5;
            job.priority = 1 + i % 2;
            QZPersistedTask task(catalog, PersistedTaskCategory::PersistedJobs, 0, {});
            if (!job.saveToPersistedTask(task) || catalog->addPersistedTask(task, false) != QZDBError::NoError)
                std::abort();
        }
        connection->runSeriesOfNonQueries("COMMIT");
    }

    SafeMode safeMode;
    QZBenchTempDir dir{"QZPersistedJobsBench"};
    std::shared_ptr<BenchCatalog> catalog = std::make_shared<BenchCatalog>(dir.path());
};

Fixture& fixture() {
    static Fixture data;
    return data;
}

void BM_LoadQueue4096_Service(benchmark::State& state) {
    Fixture& data = fixture();
    for (auto _ : state) {
        std::shared_ptr<QZPersistedJobsService> service = QZPersistedJobsService::createInstance();
        QZServices::get()->setPersistedJobsService(service.get());
        service->onCatalogAttached(data.catalog);
        std::shared_ptr<QZPersistedCatalogJobs> jobs = service->getPersistedCatalogJobs(data.catalog);
        if (jobs->getPersistedJobIds().size() != kJobs)
            std::abort();
        service->onCatalogRemoved(data.catalog);
        QZServices::get()->setPersistedJobsService(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

struct RawJob {
    uint32_t id;
    uint32_t priority;
    std::string var1;
    int var2;
    double var3;
};

void BM_LoadQueue4096_RawSQLite(benchmark::State& state) {
    Fixture& data = fixture();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(data.catalog->path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT Id, Priority, JobParams FROM PersistedTasks WHERE Category=100 ORDER BY Id",
                           -1, &statement, nullptr);
        std::vector<RawJob> jobs;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
            Json::Value value;
            std::string errors;
            if (!reader->parse(text, text + sqlite3_column_bytes(statement, 2), &value, &errors))
                std::abort();
            jobs.push_back(RawJob{static_cast<uint32_t>(sqlite3_column_int(statement, 0)),
                                  static_cast<uint32_t>(sqlite3_column_int(statement, 1)), value["var1"].asString(),
                                  value["var2"].asInt(), value["var3"].asDouble()});
        }
        sqlite3_finalize(statement);
        std::stable_sort(jobs.begin(), jobs.end(),
                         [](const RawJob& a, const RawJob& b) { return a.priority > b.priority; });
        if (jobs.size() != kJobs)
            std::abort();
        benchmark::DoNotOptimize(jobs.data());
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kJobs);
}

} // namespace

BENCHMARK(BM_LoadQueue4096_Service)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadQueue4096_RawSQLite)->Unit(benchmark::kMillisecond);
