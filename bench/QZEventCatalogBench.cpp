// Cost of the catalogue's generated event functions against spdlog writing the same fields to a file: a call
// while tracing is off (spdlog: a message below the logger's level), and one record written, for an int event,
// a mixed event (interned text, short-term hash, revision, ints) and an event with a 100-byte text. Both sides
// write time, thread, event and arguments to a buffered file. Files go to a temporary folder removed at exit.
#include "QZBenchPlatform.h"
#include "QZBenchTempDir.h"
#include "QZHash.h"
#include "QZInstrumentationCatalog.h"
#include "QZInstrumentation_base.h"
#include "QZPlatform_OSX.h"
#include "QZTRev.h"

#include <benchmark/benchmark.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>

namespace {

// The platform service, a log folder of our own and one spdlog file logger for the whole run.
class Setup {
public:
    Setup() {
        registerBenchPlatform();
        static_cast<Platform::QZPlatform_OSX*>(Platform::get())->setLogDirectory(QZFSPath(folder_.path()));
        logger_ = std::make_shared<spdlog::logger>(
            "bench", std::make_shared<spdlog::sinks::basic_file_sink_mt>(folder_.path() + "/spdlog.txt", true));
        logger_->set_pattern("%E.%f %t %v"); // time, thread, then the event and its arguments
    }
    ~Setup() { QZInstrumentation_base::DisableEtm(); }
    spdlog::logger& logger() { return *logger_; }

private:
    QZBenchTempDir folder_{"qzeventbench"};
    std::shared_ptr<spdlog::logger> logger_;
};

Setup& setup() {
    static Setup instance;
    return instance;
}

// The arguments of the mixed event, made once as callers keep them.
struct Mixed {
    InternedStringParam catalog{StringParam("Main Catalog")};
    QZHash record = QZHash::computedFrom(std::string("record"));
    QZTRev revision = QZTRev(7, QZKindCode(3), QZDeviceId(9));
};

const std::string& text100() {
    static const std::string text(100, 'p');
    return text;
}

void BM_Off_Ours(benchmark::State& state) {
    setup();
    QZInstrumentation_base::DisableEtm();
    const Mixed m;
    for (auto _ : state)
        QZInstrumentation::Catalog::ResourceUpserted(m.catalog, 0, m.record, 3, m.revision, 0);
}
BENCHMARK(BM_Off_Ours);

void BM_Off_Spdlog(benchmark::State& state) {
    spdlog::logger& logger = setup().logger();
    logger.set_level(spdlog::level::info);
    const Mixed m;
    const std::string hash = m.record.toString(false);
    for (auto _ : state)
        logger.debug("ResourceUpserted {} {} {} {} {} {}", "Main Catalog", 0, hash, 3, 7, 0);
}
BENCHMARK(BM_Off_Spdlog);

void BM_IntRecord_Ours(benchmark::State& state) {
    setup();
    QZInstrumentation::EnableEtm(1);
    int id = 0;
    for (auto _ : state)
        QZInstrumentation::Catalog::DeleteResourceRecordById(id++);
    QZInstrumentation_base::DisableEtm();
}
BENCHMARK(BM_IntRecord_Ours);

void BM_IntRecord_Spdlog(benchmark::State& state) {
    spdlog::logger& logger = setup().logger();
    logger.set_level(spdlog::level::info);
    int id = 0;
    for (auto _ : state)
        logger.info("DeleteResourceRecordById {}", id++);
    logger.flush();
}
BENCHMARK(BM_IntRecord_Spdlog);

void BM_MixedRecord_Ours(benchmark::State& state) {
    setup();
    QZInstrumentation::EnableEtm(1);
    const Mixed m;
    for (auto _ : state)
        QZInstrumentation::Catalog::ResourceUpserted(m.catalog, 0, m.record, 3, m.revision, 0);
    QZInstrumentation_base::DisableEtm();
}
BENCHMARK(BM_MixedRecord_Ours);

void BM_MixedRecord_Spdlog(benchmark::State& state) {
    spdlog::logger& logger = setup().logger();
    logger.set_level(spdlog::level::info);
    const Mixed m;
    for (auto _ : state)
        logger.info("ResourceUpserted {} {} {} {} {} {}", "Main Catalog", 0, m.record.toString(false), 3,
                    m.revision.toTraceString(), 0);
    logger.flush();
}
BENCHMARK(BM_MixedRecord_Spdlog);

void BM_TextRecord_Ours(benchmark::State& state) {
    setup();
    QZInstrumentation::EnableEtm(1);
    for (auto _ : state)
        QZInstrumentation::Catalog::SetDataSource(text100());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text100().size()));
    QZInstrumentation_base::DisableEtm();
}
BENCHMARK(BM_TextRecord_Ours);

void BM_TextRecord_Spdlog(benchmark::State& state) {
    spdlog::logger& logger = setup().logger();
    logger.set_level(spdlog::level::info);
    for (auto _ : state)
        logger.info("SetDataSource {}", text100());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text100().size()));
    logger.flush();
}
BENCHMARK(BM_TextRecord_Spdlog);

} // namespace
