// QZAllocationCounter: reports the heap allocations a benchmark makes per iteration. A benchmark program that
// uses it also builds QZAllocationCounter.cpp, which replaces the global operator new to count allocations.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

class QZAllocationCounter {
public:
    // Starts counting for the benchmark of `state`, which must outlive the counter.
    explicit QZAllocationCounter(benchmark::State& state);
    // Sets the "allocs" counter of the state to the allocations made since construction, per iteration.
    ~QZAllocationCounter();

    QZAllocationCounter(const QZAllocationCounter&) = delete;
    QZAllocationCounter& operator=(const QZAllocationCounter&) = delete;

private:
    benchmark::State& state_;
    uint64_t start_; // allocations counted before the benchmark started
};
