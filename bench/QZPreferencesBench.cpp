// Reading a cached preference: Variable<T>::get of a small, a wide and a text type, each against the plain
// alternative (an atomic load, or a copy under a mutex) on the same value.
#include "QZPreferencesPreferenceContainerBase.h"
#include "QZPreferencesVariable.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace {

class MapAccessor : public QZPreferences::Accessor_Base {
public:
    void setPreferenceValue(std::string key, std::string value) override { values_[key] = value; }
    std::string getPreferenceValue(std::string key, std::string defaultValue) override {
        auto it = values_.find(key);
        return it == values_.end() ? defaultValue : it->second;
    }
    void resetAllPreferences() override { values_.clear(); }
    void resetPreferenceValue(std::string key) override { values_.erase(key); }
    bool hasPreferenceValue(std::string key) override { return values_.count(key) != 0; }
    bool isPerProfile() override { return false; }

private:
    std::map<std::string, std::string> values_;
};

struct Fixture {
    MapAccessor accessor;
    QZPreferences::PreferenceContainerBase container{&accessor};
    QZPreferences::Variable<int> port;
    QZPreferences::Variable<long long> time;
    QZPreferences::Variable<std::string> server;
    Fixture() {
        port.init(&container, "port", 42043).get();
        time.init(&container, "time", 2592000000LL).get();
        server.init(&container, "server", "signal.example.org").get();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_VariableIntGet(benchmark::State& state) {
    auto& port = fixture().port;
    for (auto _ : state)
        benchmark::DoNotOptimize(port.get());
}
BENCHMARK(BM_VariableIntGet)->ThreadRange(1, 8);

void BM_AtomicIntLoad(benchmark::State& state) {
    static std::atomic<int> port{42043};
    for (auto _ : state)
        benchmark::DoNotOptimize(port.load(std::memory_order_acquire));
}
BENCHMARK(BM_AtomicIntLoad)->ThreadRange(1, 8);

void BM_VariableLongLongGet(benchmark::State& state) {
    auto& time = fixture().time;
    for (auto _ : state)
        benchmark::DoNotOptimize(time.get());
}
BENCHMARK(BM_VariableLongLongGet)->ThreadRange(1, 8);

void BM_AtomicLongLongLoad(benchmark::State& state) {
    static std::atomic<long long> time{2592000000LL};
    for (auto _ : state)
        benchmark::DoNotOptimize(time.load(std::memory_order_acquire));
}
BENCHMARK(BM_AtomicLongLongLoad)->ThreadRange(1, 8);

void BM_VariableStringGet(benchmark::State& state) {
    auto& server = fixture().server;
    for (auto _ : state)
        benchmark::DoNotOptimize(server.get());
}
BENCHMARK(BM_VariableStringGet)->ThreadRange(1, 8);

void BM_MutexStringCopy(benchmark::State& state) {
    static std::mutex mutex;
    static std::optional<std::string> server = "signal.example.org";
    for (auto _ : state) {
        std::lock_guard lock(mutex);
        std::string copy = *server;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_MutexStringCopy)->ThreadRange(1, 8);

} // namespace
