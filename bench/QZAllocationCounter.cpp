// QZAllocationCounter: counts every heap allocation of the program by replacing the global operator new.
#include "QZAllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replaced global new and delete pair with each other; GCC 12 cannot see that through the benchmark
// library's inlined containers and warns about a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<uint64_t> g_allocations{0};
}

void* operator new(size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// Not inlined, so that the compiler does not pair the free with the new at a call site.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

QZAllocationCounter::QZAllocationCounter(benchmark::State& state) : state_(state), start_(g_allocations.load()) {}

QZAllocationCounter::~QZAllocationCounter() {
    state_.counters["allocs"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - start_), benchmark::Counter::kAvgIterations);
}
