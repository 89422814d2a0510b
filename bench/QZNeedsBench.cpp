// Needs against nlohmann-json's CBOR on the same data: write and read the needs of five devices, and aggregate
// 100k stored needs values as a catalog query does. Allocations per iteration are counted by replacing the
// global operator new; the value readers must make none.
#include "QZAllocationCounter.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBJsonView.h"
#include "QZBenchColumn.h"
#include "QZNeeds.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <random>
#include <vector>

namespace {

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<64>>;
using Json = nlohmann::json;

constexpr uint32_t kDevices[] = {0, 1, 5, 300, 0x7F00};
constexpr size_t kValues = 100000;

// Plausible needs: every device wants some originals, holds some renditions, can generate previews.
QZNeeds makeNeeds(std::mt19937& random) {
    QZNeeds needs(5);
    for (uint32_t device : kDevices) {
        QZDeviceNeeds& d = needs.emplace_from_sorted_unchecked(QZDeviceId(device));
        d.Policy = NeedsBits(static_cast<uint8_t>(random() & 0x7C));
        d.Latest = NeedsBits(static_cast<uint8_t>(random() & 0x7F));
        d.Stale = NeedsBits(static_cast<uint8_t>(random() & 0x7F)) & ~d.Latest;
        d.CanGenerate = NeedsBits::Preview | NeedsBits::Thumbnail;
        d.Latest &= ~d.CanGenerate;
        d.Stale &= ~d.CanGenerate;
        if (random() % 8 == 0)
            d.HardDontWant = NeedsBits::RAW;
    }
    return needs;
}

// The CBOR form of the same data: an array of [device, stored value] pairs.
Json toJson(const QZNeeds& needs) {
    Json pairs = Json::array();
    for (const auto& [device, d] : needs)
        pairs.push_back(Json::array({static_cast<uint32_t>(device), d.toStoredValue()}));
    return pairs;
}

struct Fixture {
    QZNeeds needs;
    Writer bjson;
    Json json;
    std::vector<uint8_t> cbor;
    QZBenchColumn bjsonColumn, cborColumn; // 100k stored values of each form

    Fixture() {
        std::mt19937 random(7);
        needs = makeNeeds(random);
        needs.serializeToBJson(bjson);
        json = toJson(needs);
        cbor = Json::to_cbor(json);
        for (size_t i = 0; i < kValues; ++i) {
            const QZNeeds value = makeNeeds(random);
            Writer w;
            value.serializeToBJson(w);
            bjsonColumn.add(w.bytes());
            cborColumn.add(Json::to_cbor(toJson(value)));
        }
    }
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

// What a catalog query asks of every value: the renditions some device holds, and how many values the device
// 5 wants the raw original of.
struct Aggregate {
    NeedsBits held;
    uint64_t wantRaw = 0;
    void add(QZDeviceId device, const QZDeviceNeeds& d) {
        held |= d.Latest | d.Stale;
        if (device == QZDeviceId(5) && (d.Policy | d.SoftWant | d.HardWant).intersects(NeedsBits::RAW))
            ++wantRaw;
    }
};

void BM_Serialize_Needs(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        Writer w;
        f.needs.serializeToBJson(w);
        benchmark::DoNotOptimize(w.bytes().data());
    }
    state.counters["bytes"] = static_cast<double>(f.bjson.psize());
}

void BM_Serialize_Cbor(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        std::vector<uint8_t> out = Json::to_cbor(toJson(f.needs));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(f.cbor.size());
}

// Into a map that keeps its capacity, as a reader of many values does.
void BM_Deserialize_Needs(benchmark::State& state) {
    const Fixture& f = fixture();
    const QZBJsonView view(f.bjson);
    QZNeeds needs(5);
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        QZBJsonCheckedIterator it = view.get_begin();
        needs.deserializeFromBJson(it, view.get_end());
        benchmark::DoNotOptimize(needs.getDeviceNeedsOrNull(QZDeviceId(5)));
    }
}

void BM_Deserialize_Cbor(benchmark::State& state) {
    const Fixture& f = fixture();
    std::vector<std::pair<uint32_t, QZDeviceNeeds>> needs;
    needs.reserve(5);
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        needs.clear();
        for (const Json& pair : Json::from_cbor(f.cbor))
            needs.emplace_back(pair[0].get<uint32_t>(), QZDeviceNeeds::fromStoredValue(pair[1].get<uint64_t>()));
        benchmark::DoNotOptimize(needs.data());
    }
}

// Each value read into one reused map, then looked at device by device.
void BM_Aggregate100k_NeedsMap(benchmark::State& state) {
    const Fixture& f = fixture();
    QZNeeds needs(8);
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        Aggregate sum;
        for (size_t i = 0; i < kValues; ++i) {
            const QZBJsonView view = f.bjsonColumn.view(i);
            QZBJsonCheckedIterator it = view.get_begin();
            needs.deserializeFromBJson(it, view.get_end());
            for (const auto& [device, d] : needs)
                sum.add(device, d);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
}

// Each value walked in place with the element readers: no map at all.
void BM_Aggregate100k_InPlace(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        Aggregate sum;
        for (size_t i = 0; i < kValues; ++i) {
            const QZBJsonView view = f.bjsonColumn.view(i);
            for (QZBJsonCheckedIterator it = view.get_begin(); !it.atEnd();) {
                const QZDeviceId device((*it).asUint32());
                if ((++it).atEnd())
                    break;
                sum.add(device, QZDeviceNeeds(it));
                ++it;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
}

void BM_Aggregate100k_Cbor(benchmark::State& state) {
    const Fixture& f = fixture();
    const QZBenchColumn& column = f.cborColumn;
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        Aggregate sum;
        for (size_t i = 0; i < kValues; ++i) {
            const Json pairs = Json::from_cbor(column.bytes.begin() + static_cast<long>(column.offsets[i]),
                                               column.bytes.begin() + static_cast<long>(column.offsets[i + 1]));
            for (const Json& pair : pairs)
                sum.add(QZDeviceId(pair[0].get<uint32_t>()), QZDeviceNeeds::fromStoredValue(pair[1].get<uint64_t>()));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
}

} // namespace

BENCHMARK(BM_Serialize_Needs);
BENCHMARK(BM_Serialize_Cbor);
BENCHMARK(BM_Deserialize_Needs);
BENCHMARK(BM_Deserialize_Cbor);
BENCHMARK(BM_Aggregate100k_NeedsMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Aggregate100k_InPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Aggregate100k_Cbor)->Unit(benchmark::kMillisecond);
