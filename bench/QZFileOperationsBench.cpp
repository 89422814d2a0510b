// Whole-file work through the platform service against the system's own tools on the same 1 GiB file:
// the content hash through the file stream against `sha1sum`, and a file copy against `cp`. Read the ratio of
// the times. The file is made once in the temporary folder and removed at exit.
#include "QZBenchPlatform.h"
#include "QZBenchTempDir.h"
#include "QZHash.h"
#include "QZPlatformBase.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kFileSize = size_t(1) << 30;

// A folder with one 1 GiB file of random bytes.
class BenchFiles {
public:
    BenchFiles() {
        std::vector<char> block(size_t(1) << 20);
        std::mt19937_64 random(7);
        std::ofstream out(source(), std::ios::binary);
        for (size_t written = 0; written < kFileSize; written += block.size()) {
            for (char& c : block)
                c = static_cast<char>(random());
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    std::string source() const { return folder_.path() + "/source.bin"; }
    std::string copy() const { return folder_.path() + "/copy.bin"; }

private:
    QZBenchTempDir folder_{"qzfilebench"}; // made before the constructor writes the file
};

const BenchFiles& files() {
    static const BenchFiles instance;
    return instance;
}

void runShell(const std::string& command, benchmark::State& state) {
    if (std::system(command.c_str()) != 0)
        state.SkipWithError(("failed: " + command).c_str());
}

void BM_HashThroughStream(benchmark::State& state) {
    registerBenchPlatform();
    const QZFSPath path(files().source());
    for (auto _ : state)
        benchmark::DoNotOptimize(QZHash::computedFromSimpleFile(path));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

void BM_HashWithSha1sum(benchmark::State& state) {
    const std::string command = "sha1sum '" + files().source() + "' > /dev/null";
    for (auto _ : state)
        runShell(command, state);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

void BM_CopyThroughPlatform(benchmark::State& state) {
    registerBenchPlatform();
    const QZFSPath source(files().source()), copy(files().copy());
    for (auto _ : state) {
        std::remove(copy.path.c_str());
        if (!Platform::get()->copyFile(source, copy, nullptr, false))
            state.SkipWithError("copy failed");
    }
    std::remove(copy.path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

void BM_CopyWithCp(benchmark::State& state) {
    const std::string command = "rm -f '" + files().copy() + "' && cp '" + files().source() + "' '" + files().copy() + "'";
    for (auto _ : state)
        runShell(command, state);
    std::remove(files().copy().c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

} // namespace

BENCHMARK(BM_HashThroughStream)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HashWithSha1sum)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyThroughPlatform)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->Iterations(3);
