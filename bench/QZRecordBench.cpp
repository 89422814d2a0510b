// Record serialisation through the generated field tables against nlohmann-json's CBOR of an equivalent object:
// 100k audit entries, each with a revision, two members of extension data and eight fields, written one record per
// buffer and read back into fresh records (items = records, so the time per item is ns/record).
#include "QZAllocationCounter.h"
#include "QZAuditEntry.h"
#include "QZBenchColumn.h"
#include "QZBenchPlatform.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

constexpr size_t kRecords = 100'000;

// The same content as an audit entry, for the CBOR side.
struct PlainEntry {
    std::vector<uint8_t> revision;
    std::string unknownText;
    uint32_t unknownNested = 0;
    uint32_t auditType = 0, count = 0;
    int64_t dateLogged = 0;
    std::string description, misc;
    std::vector<uint8_t> resourceHash;
    uint32_t device = 0;
};

std::shared_ptr<QZAuditEntry> makeEntry(size_t i) {
    auto entry = std::make_shared<QZAuditEntry>(nullptr);
    const QZHash hash = QZHash::computedFrom(std::to_string(i));
    entry->setMarshalTRev(QZTRev(hash, 12, QZDeviceId(3)));
    entry->setAuditType(296 + 2 * static_cast<uint32_t>(i % 15));
    entry->setDateLogged(QZDateTime::fromUnixEpochMS(1'700'000'000'000 + static_cast<int64_t>(i), 0));
    entry->setDescription("Discovered files in folder " + std::to_string(i));
    entry->setCount(static_cast<uint32_t>(i % 1000));
    entry->setMisc("scanner");
    entry->setResourceHash(QZHash::computedFrom("folder" + std::to_string(i % 100)));
    entry->setLoggingDeviceId(QZDeviceId(static_cast<uint32_t>(i % 8)));
    QZExtensionData unknown;
    unknown.String(900, std::string("member of a later version"));
    unknown.Type(901, BJsonType::Object);
    unknown.Uint32(2, 70000);
    unknown.Type(BJsonType::End);
    entry->setMarshalExtensionData(std::move(unknown));
    return entry;
}

Json toJson(const QZAuditEntry& e) {
    const QZTRev& rev = e.getMarshalTRev();
    const QZHash& hash = e.getResourceHash();
    return Json{{"0", Json::binary(std::vector<uint8_t>(rev.data(), rev.data() + QZTRev::kSize))},
                {"900", "member of a later version"},
                {"901", {{"2", 70000}}},
                {"2", e.getAuditType()},
                {"3", e.getDateLogged().time},
                {"4", e.getDescription()},
                {"5", e.getCount()},
                {"6", e.getMisc()},
                {"7", Json::binary(std::vector<uint8_t>(hash.data(), hash.data() + QZHash::kSize))},
                {"8", uint32_t(e.getLoggingDeviceId())}};
}

PlainEntry fromJson(const Json& j) {
    PlainEntry p;
    p.revision = j.at("0").get_binary();
    p.unknownText = j.at("900").get<std::string>();
    p.unknownNested = j.at("901").at("2").get<uint32_t>();
    p.auditType = j.at("2").get<uint32_t>();
    p.dateLogged = j.at("3").get<int64_t>();
    p.description = j.at("4").get<std::string>();
    p.count = j.at("5").get<uint32_t>();
    p.misc = j.at("6").get<std::string>();
    p.resourceHash = j.at("7").get_binary();
    p.device = j.at("8").get<uint32_t>();
    return p;
}

struct Fixture {
    std::vector<std::shared_ptr<QZAuditEntry>> entries;
    std::vector<Json> objects;
    QZBenchColumn records; // the binary JSON forms
    QZBenchColumn cbor;

    Fixture() {
        registerBenchPlatform(); // the digests of the hashes
        for (size_t i = 0; i < kRecords; ++i) {
            entries.push_back(makeEntry(i));
            objects.push_back(toJson(*entries.back()));
            QZRecordBJsonWriter writer;
            writer.Type(BJsonType::Object);
            entries.back()->serializeToJSON(writer, SerializationFlags(SerializeReplicated));
            writer.Type(BJsonType::End);
            records.add(writer.bytes());
            cbor.add(Json::to_cbor(objects.back()));
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_Record_Serialize(benchmark::State& state) {
    Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state)
        for (const auto& entry : f.entries) {
            QZRecordBJsonWriter writer;
            writer.Type(BJsonType::Object);
            entry->serializeToJSON(writer, SerializationFlags(SerializeReplicated));
            writer.Type(BJsonType::End);
            benchmark::DoNotOptimize(writer.bytes().data());
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecords));
    state.counters["bytes"] = static_cast<double>(f.records.bytes.size()) / kRecords;
}

void BM_Cbor_Serialize(benchmark::State& state) {
    Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state)
        for (const auto& entry : f.entries) {
            std::vector<uint8_t> bytes = Json::to_cbor(toJson(*entry));
            benchmark::DoNotOptimize(bytes.data());
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecords));
    state.counters["bytes"] = static_cast<double>(f.cbor.bytes.size()) / kRecords;
}

void BM_Record_Deserialize(benchmark::State& state) {
    Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state)
        for (size_t i = 0; i < kRecords; ++i) {
            const QZBJsonView view = f.records.view(i);
            auto entry = std::make_shared<QZAuditEntry>(nullptr);
            QZBJsonCheckedIterator it = view.get_begin();
            entry->deSerializeFromJSON(it, view.get_end(), SerializationFlags(SerializeReplicated));
            benchmark::DoNotOptimize(entry.get());
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecords));
}

void BM_Cbor_Deserialize(benchmark::State& state) {
    Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state)
        for (size_t i = 0; i < kRecords; ++i) {
            const uint8_t* first = f.cbor.bytes.data() + f.cbor.offsets[i];
            const uint8_t* last = f.cbor.bytes.data() + f.cbor.offsets[i + 1];
            PlainEntry entry = fromJson(Json::from_cbor(first, last));
            benchmark::DoNotOptimize(entry.description.data());
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecords));
}

} // namespace

BENCHMARK(BM_Record_Serialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cbor_Serialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record_Deserialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cbor_Deserialize)->Unit(benchmark::kMillisecond);
