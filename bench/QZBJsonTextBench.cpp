// Filtering 100k binary JSON records by a typed text: the quick search in the values against the obvious way,
// the record's JSON text lower-cased and searched with std::boyer_moore_searcher. Both are run for a text that
// no record holds (every value is looked at) and for one that 1% of the records hold; the "matches" counter
// shows that both ways find the same records. The text form alone is measured as well.
#include "QZBJson.h"
#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

constexpr size_t kRecords = 100'000;

// A catalog record of a photo: names, a folder, camera, keywords, dates, sizes, place, a hash and a stamp.
Writer makeRecord(size_t i) {
    static const char* const kMakes[] = {"Canon", "Nikon", "Sony", "Fujifilm", "Olympus"};
    static const char* const kKeywords[] = {"Beach", "Family", "Mountains", "Birthday", "Snow", "City", "Garden"};
    std::array<uint8_t, QZHash::kSize> hash{};
    for (size_t b = 0; b < hash.size(); ++b)
        hash[b] = static_cast<uint8_t>(i * 31 + b * 7);
    std::array<uint8_t, QZTRev::kSize> stamp{};
    for (size_t b = 0; b < stamp.size(); ++b)
        stamp[b] = static_cast<uint8_t>(i * 17 + b);

    Writer w;
    w.QZHash(1, QZHash(hash));
    w.QZTRev(2, QZTRev(stamp.data()));
    w.String(3, "IMG_" + std::to_string(10000 + i) + ".JPG");
    w.String(4, "/Volumes/Photos/" + std::to_string(2000 + i % 25) + "/Trip " + std::to_string(i % 300));
    w.String(5, kMakes[i % 5]);
    w.String(6, std::string(kMakes[i % 5]) + " Model " + std::to_string(i % 40));
    w.Int64(7, 1'600'000'000'000 + static_cast<int64_t>(i) * 61'000);
    w.Int32(8, 6000);
    w.Int32(9, 4000);
    w.Uint64(10, 4'000'000 + i * 977);
    w.Double(11, 48.1 + static_cast<double>(i % 1000) / 1000.0);
    w.Double(12, 11.5 - static_cast<double>(i % 700) / 1000.0);
    w.Type(13, BJsonType::Array);
    w.String(0, std::string(kKeywords[i % 7]));
    w.String(0, std::string(kKeywords[(i / 7) % 7]));
    if (i % 100 == 42)
        w.String(0, std::string("Honeymoon"));
    w.Type(BJsonType::End);
    w.Int32(14, static_cast<int32_t>(i % 6));
    return w;
}

const std::vector<Writer>& records() {
    static const std::vector<Writer> all = [] {
        std::vector<Writer> made;
        made.reserve(kRecords);
        for (size_t i = 0; i < kRecords; ++i)
            made.push_back(makeRecord(i));
        return made;
    }();
    return all;
}

// Texts searched: one that no value holds, one that 1% of the records hold.
const std::string kMiss = "volcano";
const std::string kHit = "honeymoon";

void BM_QuickSearch(benchmark::State& state, const std::string& needle) {
    const std::vector<Writer>& all = records();
    size_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const Writer& record : all)
            matches += record.quickSearchInJsonString(needle);
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * all.size()));
    state.counters["matches"] = static_cast<double>(matches);
}

void BM_JsonTextBoyerMoore(benchmark::State& state, const std::string& needle) {
    const std::vector<Writer>& all = records();
    const std::boyer_moore_searcher searcher(needle.begin(), needle.end());
    size_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const Writer& record : all) {
            std::string text = record.toJsonString(QZBJson::JsonCompact);
            std::transform(text.begin(), text.end(), text.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
            matches += std::search(text.begin(), text.end(), searcher) != text.end();
        }
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * all.size()));
    state.counters["matches"] = static_cast<double>(matches);
}

void BM_JsonTextOnly(benchmark::State& state) {
    const std::vector<Writer>& all = records();
    for (auto _ : state) {
        size_t bytes = 0;
        for (const Writer& record : all)
            bytes += record.toJsonString(QZBJson::JsonCompact).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * all.size()));
}

} // namespace

BENCHMARK_CAPTURE(BM_QuickSearch, miss, kMiss)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JsonTextBoyerMoore, miss, kMiss)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QuickSearch, hit1pct, kHit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JsonTextBoyerMoore, hit1pct, kHit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonTextOnly)->Unit(benchmark::kMillisecond);
