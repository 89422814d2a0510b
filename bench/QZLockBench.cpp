// Lock guards: QZLock over a recursive QZMutex, with hold timing off and on, against std::lock_guard over
// std::recursive_mutex and std::mutex; uncontended, one thread.
#include "QZInstrumentation_base.h"
#include "QZLock.h"
#include "QZMutex.h"

#include <benchmark/benchmark.h>

#include <mutex>

namespace {

void BM_QZLock(benchmark::State& state) {
    const int saved = QZInstrumentation_base::_etmLevel.exchange(static_cast<int>(state.range(0)));
    QZMutex<1> mutex;
    long counter = 0;
    for (auto _ : state) {
        QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
        benchmark::DoNotOptimize(++counter);
    }
    QZInstrumentation_base::_etmLevel = saved;
}
// Trace level 0: timing off; 3: every hold reads the steady clock twice.
BENCHMARK(BM_QZLock)->Arg(0)->Arg(3);

void BM_StdRecursiveMutex(benchmark::State& state) {
    std::recursive_mutex mutex;
    long counter = 0;
    for (auto _ : state) {
        std::lock_guard lock(mutex);
        benchmark::DoNotOptimize(++counter);
    }
}
BENCHMARK(BM_StdRecursiveMutex);

void BM_StdMutex(benchmark::State& state) {
    std::mutex mutex;
    long counter = 0;
    for (auto _ : state) {
        std::lock_guard lock(mutex);
        benchmark::DoNotOptimize(++counter);
    }
}
BENCHMARK(BM_StdMutex);

} // namespace
