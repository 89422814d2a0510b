// Transacted cache under load: point lookups and full iterations by N reader threads while one writer keeps
// committing small batches, against a std::map guarded by a std::shared_mutex on the same data and writer.
#include "QZTransactedCache.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Value = std::shared_ptr<const std::string>;
constexpr int kKeys = 10000;
constexpr int kBatch = 8;

const std::vector<int>& lookupKeys() {
    static const std::vector<int> keys = [] {
        std::mt19937 random(7);
        std::vector<int> all(4096);
        for (int& key : all)
            key = static_cast<int>(random() % kKeys);
        return all;
    }();
    return keys;
}

Value makeValue(int n) {
    return std::make_shared<const std::string>("record " + std::to_string(n));
}

// The cache under test and its committing writer.
struct CacheSubject {
    QZTransactedCache<int, Value> cache;
    CacheSubject() {
        cache.reserve_durable(kKeys);
        for (int key = 0; key < kKeys; ++key)
            cache.upsert_durable_from_sorted(key, makeValue(key));
    }
    void commitBatch(std::mt19937& random) {
        for (int i = 0; i < kBatch; ++i) {
            int key = static_cast<int>(random() % kKeys);
            cache.upsert(key, makeValue(key + 1), true);
        }
        cache.commit();
    }
    Value find(int key) const { return cache.findItem(key); }
    size_t walk() const {
        size_t total = 0;
        for (const Value& value : cache.getCollection())
            total += value->size();
        return total;
    }
};

// The alternative: one map behind a reader-writer lock.
struct SharedMutexSubject {
    mutable std::shared_mutex mutex;
    std::map<int, Value> map;
    SharedMutexSubject() {
        for (int key = 0; key < kKeys; ++key)
            map.emplace(key, makeValue(key));
    }
    void commitBatch(std::mt19937& random) {
        std::vector<std::pair<int, Value>> batch;
        for (int i = 0; i < kBatch; ++i) {
            int key = static_cast<int>(random() % kKeys);
            batch.emplace_back(key, makeValue(key + 1));
        }
        std::unique_lock lock(mutex);
        for (auto& [key, value] : batch)
            map[key] = std::move(value);
    }
    Value find(int key) const {
        std::shared_lock lock(mutex);
        auto it = map.find(key);
        return it != map.end() ? it->second : Value();
    }
    size_t walk() const {
        std::shared_lock lock(mutex);
        size_t total = 0;
        for (const auto& [key, value] : map)
            total += value->size();
        return total;
    }
};

// One subject and its writer thread per benchmark run; thread 0 starts and stops the writer around the timed loop.
template <class Subject> struct Harness {
    Subject subject;
    std::atomic<bool> stop{false};
    std::atomic<long> commits{0};
    std::thread writer;

    void start() {
        stop = false;
        commits = 0;
        writer = std::thread([this] {
            std::mt19937 random(11);
            while (!stop.load(std::memory_order_relaxed)) {
                subject.commitBatch(random);
                commits.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    void finish(benchmark::State& state) {
        stop = true;
        writer.join();
        state.counters["commits"] = benchmark::Counter(static_cast<double>(commits), benchmark::Counter::kIsRate);
    }
};

template <class Subject> Harness<Subject>& harness() {
    static Harness<Subject> instance;
    return instance;
}

template <class Subject> void BM_FindItem(benchmark::State& state) {
    Harness<Subject>& h = harness<Subject>();
    if (state.thread_index() == 0)
        h.start();
    const std::vector<int>& keys = lookupKeys();
    size_t i = static_cast<size_t>(state.thread_index()) * 97;
    for (auto _ : state)
        benchmark::DoNotOptimize(h.subject.find(keys[i++ % keys.size()]));
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
        h.finish(state);
}

template <class Subject> void BM_Iterate(benchmark::State& state) {
    Harness<Subject>& h = harness<Subject>();
    if (state.thread_index() == 0)
        h.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(h.subject.walk());
    state.SetItemsProcessed(state.iterations() * kKeys);
    if (state.thread_index() == 0)
        h.finish(state);
}

BENCHMARK_TEMPLATE(BM_FindItem, CacheSubject)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(BM_FindItem, SharedMutexSubject)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Iterate, CacheSubject)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Iterate, SharedMutexSubject)->ThreadRange(1, 8)->UseRealTime();

} // namespace
