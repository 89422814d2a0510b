// Work-item throughput of the pools on 16 threads: batches of 10,000 empty items and of 10 µs items posted from
// one thread to the priority pool, the batch service's multilevel pool and the round-robin thread pool, with
// thread trackers on and off (arguments: item microseconds, trackers), against the same work posted to a
// Boost.Asio thread pool.
#include "QZAsyncWorkItem.h"
#include "QZBenchPlatform.h"
#include "QZPreferences.h"
#include "QZPreferences.h"
#include "QZThreadPool.h"
#include "ThreadPoolMultilevelPool.h"
#include "ThreadPoolPriorityPool.h"

// Boost 1.74's Asio needs <utility> first under C++20.
#include <utility>

#include <benchmark/benchmark.h>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <chrono>
#include <latch>
#include <memory>

namespace {

constexpr int kThreads = 16;
constexpr int kItemsPerBatch = 10000;

// Registers the platform; thread trackers (whose loop records count every queued item) on or off as asked.
void registerPlatform(bool trackers) {
    registerBenchPlatform();
    Platform::get()->prefs()->threadTracker2.set(trackers);
}

// The work of one item: nothing, or a busy wait of `micros` microseconds.
void work(int64_t micros) {
    if (micros == 0)
        return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(micros);
    while (std::chrono::steady_clock::now() < until) {
    }
}

class Item : public QZAsyncWorkItem {
public:
    Item(int64_t micros, std::latch& done) : QZAsyncWorkItem(SourceLocation()), micros_(micros), done_(done) {}
    bool execute() override {
        work(micros_);
        done_.count_down();
        return true;
    }

private:
    int64_t micros_;
    std::latch& done_;
};

void setCounters(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kItemsPerBatch);
    state.counters["threads"] = kThreads;
}

void BM_PriorityPool(benchmark::State& state) {
    registerPlatform(state.range(1) != 0);
    ThreadPool::PriorityPool pool;
    pool.init(kThreads, {}, {}, std::make_shared<ThreadPool::Auditor>());
    for (auto _ : state) {
        std::latch done(kItemsPerBatch);
        for (int i = 0; i < kItemsPerBatch; ++i)
            pool.addWorkItem(std::make_unique<Item>(state.range(0), done), {});
        done.wait();
    }
    pool.quit();
    setCounters(state);
}
BENCHMARK(BM_PriorityPool)->ArgsProduct({{0, 10}, {1, 0}})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_MultilevelPoolSlowSide(benchmark::State& state) {
    registerPlatform(state.range(1) != 0);
    ThreadPool::MultilevelPool pool;
    pool.init(1, kThreads);
    for (auto _ : state) {
        std::latch done(kItemsPerBatch);
        for (int i = 0; i < kItemsPerBatch; ++i)
            pool.addWorkItem(std::make_unique<Item>(state.range(0), done), {});
        done.wait();
    }
    pool.quit();
    setCounters(state);
}
BENCHMARK(BM_MultilevelPoolSlowSide)->ArgsProduct({{0, 10}, {1, 0}})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_QZThreadPoolRoundRobin(benchmark::State& state) {
    registerPlatform(state.range(1) != 0);
    QZThreadPool pool(QZThreadType::Test);
    pool.init(kThreads, "Bench");
    for (auto _ : state) {
        std::latch done(kItemsPerBatch);
        for (int i = 0; i < kItemsPerBatch; ++i)
            pool.addWorkItem(new Item(state.range(0), done), false);
        done.wait();
    }
    pool.quit();
    setCounters(state);
}
BENCHMARK(BM_QZThreadPoolRoundRobin)->ArgsProduct({{0, 10}, {1, 0}})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_AsioThreadPool(benchmark::State& state) {
    boost::asio::thread_pool pool(kThreads);
    for (auto _ : state) {
        std::latch done(kItemsPerBatch);
        const int64_t micros = state.range(0);
        for (int i = 0; i < kItemsPerBatch; ++i)
            boost::asio::post(pool, [micros, &done] {
                work(micros);
                done.count_down();
            });
        done.wait();
    }
    pool.join();
    setCounters(state);
}
BENCHMARK(BM_AsioThreadPool)->Arg(0)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
