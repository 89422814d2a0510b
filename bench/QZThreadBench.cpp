// Work-item round trips: posting an item to a message-loop thread (QZThread) and waiting for its run, against
// posting a function to a one-thread Boost.Asio pool; draining a main-thread queue of small items, against a
// locked deque of std::function drained the same way.
#include "QZAsyncWorkItemQueue.h"
#include "QZFuncAsyncWorkItem.h"
#include "QZBenchPlatform.h"
#include "QZThread.h"

#include <benchmark/benchmark.h>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <mutex>

namespace {

void BM_QZThreadRoundTrip(benchmark::State& state) {
    registerBenchPlatform();
    QZThread thread(QZThreadType::Test, "Bench");
    thread.startThread();
    for (auto _ : state) {
        std::promise<void> done;
        thread.getQueue().addWorkItem(new QZFuncAsyncWorkItem<std::promise<void>*>(
            SourceLocation(),
            [](std::promise<void>* p) {
                p->set_value();
                return true;
            },
            [] {}, &done));
        done.get_future().wait();
    }
}
BENCHMARK(BM_QZThreadRoundTrip);

void BM_AsioPoolRoundTrip(benchmark::State& state) {
    boost::asio::thread_pool pool(1);
    for (auto _ : state) {
        std::promise<void> done;
        boost::asio::post(pool, [&done] { done.set_value(); });
        done.get_future().wait();
    }
    pool.join();
}
BENCHMARK(BM_AsioPoolRoundTrip);

void BM_QZAsyncWorkItemQueueDrain(benchmark::State& state) {
    registerBenchPlatform();
    QZAsyncWorkItemQueue queue;
    long counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            queue.addWorkItem(new QZFuncAsyncWorkItem<long*>(
                                  SourceLocation(),
                                  [](long* c) {
                                      ++*c;
                                      return true;
                                  },
                                  [] {}, &counter),
                              false);
        queue.processWorkItems(5);
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_QZAsyncWorkItemQueueDrain);

void BM_StdFunctionDequeDrain(benchmark::State& state) {
    std::mutex mutex;
    std::deque<std::function<bool()>> queue;
    long counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            std::lock_guard lock(mutex);
            queue.emplace_back([&counter] {
                ++counter;
                return true;
            });
        }
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            std::function<bool()> item;
            {
                std::lock_guard lock(mutex);
                if (queue.empty())
                    break;
                item = std::move(queue.front());
                queue.pop_front();
            }
            item();
            if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(5))
                break;
        }
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_StdFunctionDequeDrain);

} // namespace
