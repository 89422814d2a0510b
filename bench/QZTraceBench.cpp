// Event-trace throughput: records per second written by a generated event function at the default trace level
// (1), from one thread and from eight, against writing the same fields as text with fprintf to a buffered file.
// Both sides read the system clock once per record. Files go to a temporary folder removed at exit.
#include "QZInstrumentationInstrumenter.h"
#include "QZInstrumentation_base.h"
#include "QZBenchPlatform.h"
#include "QZBenchTempDir.h"
#include "QZPlatform_OSX.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The platform service and a log folder of our own for the whole run.
class TraceSetup {
public:
    TraceSetup() {
        registerBenchPlatform();
        static_cast<Platform::QZPlatform_OSX*>(Platform::get())->setLogDirectory(QZFSPath(folder_.path()));
    }
    ~TraceSetup() { QZInstrumentation_base::DisableEtm(); }
    const std::string& folder() const { return folder_.path(); }

private:
    QZBenchTempDir folder_{"qztracebench"};
};

TraceSetup& setup() {
    static TraceSetup instance;
    return instance;
}

// A location as call sites make it, its file name already resolved as it is once tracing runs.
const SourceLocation& location() {
    static const SourceLocation where = [] {
        SourceLocation l = QZ_SOURCE_LOCATION;
        l.resolveIntern();
        return l;
    }();
    return where;
}

void BM_TraceEvent(benchmark::State& state) {
    if (state.thread_index() == 0) {
        setup();
        QZInstrumentation::EnableEtm(1);
    }
    float value = 0;
    for (auto _ : state)
        QZInstrumentation::Instrumenter::TimePeriod(value += 0.25f, "scanFolder - /photos/2024", location());
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
        QZInstrumentation_base::DisableEtm();
}
BENCHMARK(BM_TraceEvent)->Threads(1)->Threads(8)->UseRealTime();

// The same record as text: id, time-and-thread word, the float, the message and the location's ids and line.
void BM_Fprintf(benchmark::State& state) {
    static FILE* file = nullptr;
    if (state.thread_index() == 0)
        file = std::fopen((setup().folder() + "/fprintf.txt").c_str(), "w");
    const std::string message = "scanFolder - /photos/2024";
    const unsigned thread = QZInstrumentation_base::GetEtmThreadId();
    float value = 0;
    for (auto _ : state) {
        const long long now = std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        std::fprintf(file, "%d %u %f %.*s %d %d %u\n", 3266, unsigned((thread << 20) | (now & 0xFFFFF)),
                     double(value += 0.25f), int(message.size()), message.data(), 7, 3, location().line());
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        std::fclose(file);
        std::filesystem::remove(setup().folder() + "/fprintf.txt");
    }
}
BENCHMARK(BM_Fprintf)->Threads(1)->Threads(8)->UseRealTime();

} // namespace
