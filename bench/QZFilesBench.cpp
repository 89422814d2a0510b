// A media's file list against nlohmann-json's CBOR on the same data: write and read the list of four files with
// the needs of five devices, and answer the catalog's single-value questions (the original's data hash, the
// bundle-basis hash) over 100k stored lists, straight from the bytes or by decoding each list. Allocations per
// iteration are counted by replacing the global operator new; the value readers must make none.
#include "QZAllocationCounter.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBJsonView.h"
#include "QZBenchColumn.h"
#include "QZFiles.h"
#include "QZNeeds.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <random>
#include <vector>

namespace {

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;
using Json = nlohmann::json;
using Type = QZMediaFileType;

constexpr uint32_t kDevices[] = {0, 1, 5, 300, 0x7F00};
constexpr size_t kValues = 100000;

QZHash randomHash(std::mt19937& random) {
    std::array<uint8_t, 20> b{};
    for (uint8_t& x : b)
        x = static_cast<uint8_t>(random());
    b[0] |= 1;
    return QZHash(b);
}

// A typical media: a RAW original with its non-RAW companion, a preview and a thumbnail; the two originals have
// their own data hashes, the renditions share the non-RAW one.
QZFiles makeFiles(std::mt19937& random) {
    QZFiles files;
    const QZHash rawHash = randomHash(random), jpegHash = randomHash(random);
    const int64_t time = 1600000000000 + static_cast<int64_t>(random() % 100000000);
    QZFile& raw = files.getOrCreateMediaFile(Type::RAW);
    raw.setFormat(random() % 2 ? "CR2" : "x3f");
    raw.setOriginalDataHash(rawHash);
    raw.setFileSize(20000000 + random() % 10000000);
    raw.setUTCFileDateTime(static_cast<uint64_t>(time));
    raw.setWidth(6000);
    raw.setHeight(4000);
    raw.setSourceURL("file:///Volumes/Card/DCIM/IMG_" + std::to_string(random() % 10000) + ".CR2");
    QZFile& jpeg = files.getOrCreateMediaFile(Type::NonRAW);
    jpeg.setFormat("jpg");
    jpeg.setOriginalDataHash(jpegHash);
    jpeg.setFileSize(5000000 + random() % 1000000);
    jpeg.setUTCFileDateTime(static_cast<uint64_t>(time));
    jpeg.setWidth(6000);
    jpeg.setHeight(4000);
    for (Type::Enum type : {Type::Preview, Type::Thumbnail}) {
        QZFile& rendition = files.getOrCreateMediaFile(type);
        rendition.setOriginalDataHash(jpegHash);
        rendition.setFileSize(type == Type::Preview ? 400000 : 12000);
        rendition.setIsGenerated(true);
        rendition.setWidth(type == Type::Preview ? 2048 : 256);
    }
    files.setOrientation(1 + random() % 8);
    if (random() % 4 == 0)
        files.setBundleBasisDataHash(randomHash(random));
    return files;
}

QZNeeds makeNeeds(std::mt19937& random) {
    QZNeeds needs(5);
    for (uint32_t device : kDevices) {
        QZDeviceNeeds& d = needs.emplace_from_sorted_unchecked(QZDeviceId(device));
        d.Policy = NeedsBits(static_cast<uint8_t>(random() & 0x7C));
        d.Latest = NeedsBits(static_cast<uint8_t>(random() & 0x7F));
        d.CanGenerate = NeedsBits::Preview | NeedsBits::Thumbnail;
    }
    return needs;
}

// The stored record: the file list in an object under key 1, the needs in an object under key 2.
Writer writeRecord(const QZFiles& files, const QZNeeds& needs) {
    Writer w;
    w.Type(1, BJsonType::Object);
    files.serializeToBJson(w);
    w.Type(BJsonType::End);
    w.Type(2, BJsonType::Object);
    needs.serializeToBJson(w);
    w.Type(BJsonType::End);
    return w;
}

Json::binary_t hashBinary(const QZHash& hash) {
    return Json::binary_t(std::vector<uint8_t>(hash.data(), hash.data() + QZHash::kSize));
}

// The same data as JSON for CBOR: records with the same fields, texts and hashes in place.
Json toJson(const QZFiles& files, const QZNeeds& needs) {
    Json records = Json::array();
    for (const QZFile& f : files.files()) {
        Json r = {{"type", f.getType()},     {"format", f.getFormat()},
                  {"size", f.getFileSize()}, {"time", f.getUTCFileDateTime()},
                  {"width", f.getWidth()},   {"height", f.getHeight()}};
        if (!f.getOriginalDataHash().empty())
            r["hash"] = hashBinary(f.getOriginalDataHash());
        if (!f.getSourceURL().empty())
            r["url"] = f.getSourceURL();
        if (f.getIsGenerated())
            r["generated"] = true;
        records.push_back(std::move(r));
    }
    Json list = {{"files", std::move(records)}, {"orientation", files.getOrientation()}};
    if (!files.getBundleBasisDataHash().empty())
        list["bundleBasis"] = hashBinary(files.getBundleBasisDataHash());
    Json devices = Json::array();
    for (const auto& [device, d] : needs)
        devices.push_back(Json::array({static_cast<uint32_t>(device), d.toStoredValue()}));
    return Json{{"files", std::move(list)}, {"needs", std::move(devices)}};
}

struct Fixture {
    QZFiles files;
    QZNeeds needs;
    Writer record;
    std::vector<uint8_t> cbor;
    QZBenchColumn listColumn, cborColumn; // just the file lists, as the catalog's file-list column holds them

    Fixture() {
        std::mt19937 random(7);
        files = makeFiles(random);
        needs = makeNeeds(random);
        record = writeRecord(files, needs);
        cbor = Json::to_cbor(toJson(files, needs));
        for (size_t i = 0; i < kValues; ++i) {
            const QZFiles value = makeFiles(random);
            Writer w;
            value.serializeToBJson(w);
            listColumn.add(w.bytes());
            cborColumn.add(Json::to_cbor(toJson(value, QZNeeds())["files"]));
        }
    }
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

void BM_Serialize_Record(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        Writer w = writeRecord(f.files, f.needs);
        benchmark::DoNotOptimize(w.bytes().data());
    }
    state.counters["bytes"] = static_cast<double>(f.record.psize());
}

void BM_Serialize_Cbor(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        std::vector<uint8_t> out = Json::to_cbor(toJson(f.files, f.needs));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(f.cbor.size());
}

void BM_Deserialize_Record(benchmark::State& state) {
    const Fixture& f = fixture();
    const QZBJsonView view(f.record);
    QZFiles files;
    QZNeeds needs(5);
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        QZBJsonCheckedIterator it = view.get_begin();
        ++it; // into the list's object
        files.deserializeFromBJson(it, view.get_end());
        ++it; // past its end, onto the needs' object
        ++it; // into it
        needs.deserializeFromBJson(it, view.get_end());
        benchmark::DoNotOptimize(files.getMediaFileOrNull(Type::NonRAW));
        benchmark::DoNotOptimize(needs.getDeviceNeedsOrNull(QZDeviceId(5)));
    }
}

void BM_Deserialize_Cbor(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        const Json record = Json::from_cbor(f.cbor);
        benchmark::DoNotOptimize(record["files"]["files"][1]["hash"].get_binary().data());
    }
}

// What the catalog asks of every stored list: the data hash of the preview's original.
constexpr NeedsBits kAsked = NeedsBits::Preview;

void BM_OriginalDataHash100k_InPlace(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        uint64_t found = 0;
        for (size_t i = 0; i < kValues; ++i) {
            const QZBJsonView view = f.listColumn.view(i);
            found += !QZFiles::getOriginalDataHashFromBJson(view.get_begin(), view.get_end(), kAsked).empty();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
}

void BM_OriginalDataHash100k_DecodeList(benchmark::State& state) {
    const Fixture& f = fixture();
    QZFiles files;
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        uint64_t found = 0;
        for (size_t i = 0; i < kValues; ++i) {
            const QZBJsonView view = f.listColumn.view(i);
            QZBJsonCheckedIterator it = view.get_begin();
            files.deserializeFromBJson(it, view.get_end());
            found += !files.getMediaFileOrEmpty(Type::Preview).getOriginalDataHash().empty();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
}

void BM_OriginalDataHash100k_Cbor(benchmark::State& state) {
    const Fixture& f = fixture();
    const QZBenchColumn& column = f.cborColumn;
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        uint64_t found = 0;
        for (size_t i = 0; i < kValues; ++i) {
            const Json list = Json::from_cbor(column.bytes.begin() + static_cast<long>(column.offsets[i]),
                                              column.bytes.begin() + static_cast<long>(column.offsets[i + 1]));
            for (const Json& r : list["files"])
                if (NeedsBits::ofType(static_cast<Type::Enum>(r["type"].get<int>())).intersects(kAsked) &&
                    r.contains("hash")) {
                    found += !r["hash"].get_binary().empty();
                    break;
                }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
}

void BM_BundleBasisHash100k_InPlace(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        uint64_t found = 0;
        for (size_t i = 0; i < kValues; ++i) {
            const QZBJsonView view = f.listColumn.view(i);
            found += !QZFiles::getBundleBasisDataHashFromBjson(view.get_begin(), view.get_end()).empty();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
}

void BM_BundleBasisHash100k_Cbor(benchmark::State& state) {
    const Fixture& f = fixture();
    const QZBenchColumn& column = f.cborColumn;
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        uint64_t found = 0;
        for (size_t i = 0; i < kValues; ++i) {
            const Json list = Json::from_cbor(column.bytes.begin() + static_cast<long>(column.offsets[i]),
                                              column.bytes.begin() + static_cast<long>(column.offsets[i + 1]));
            found += list.contains("bundleBasis");
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
}

// The catalog's summing function over 100k lists.
void BM_Aggregate100k_Files(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        const QZBJsonView first = f.listColumn.view(0);
        QZFiles sum(qzfile_construct_for_aggregation, first.get_begin(), first.get_end());
        for (size_t i = 1; i < kValues; ++i)
            sum += f.listColumn.view(i);
        benchmark::DoNotOptimize(sum.files().data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
}

} // namespace

BENCHMARK(BM_Serialize_Record);
BENCHMARK(BM_Serialize_Cbor);
BENCHMARK(BM_Deserialize_Record);
BENCHMARK(BM_Deserialize_Cbor);
BENCHMARK(BM_OriginalDataHash100k_InPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OriginalDataHash100k_DecodeList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OriginalDataHash100k_Cbor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BundleBasisHash100k_InPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BundleBasisHash100k_Cbor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Aggregate100k_Files)->Unit(benchmark::kMillisecond);
