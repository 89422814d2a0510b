// Binary JSON against nlohmann-json's CBOR and MessagePack on the same record: encode, walk every member, and
// look one member up. Allocations per iteration are counted by replacing the global operator new.
#include "QZAllocationCounter.h"
#include "QZBJson.h"
#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBJsonView.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

namespace {

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;
using Json = nlohmann::json;

// A catalog record of a photo: 30 members, three hashes, two stamps, nested arrays.
struct Record {
    QZHash id, parentId, originalHash;
    QZTRev revision, createdRevision;
    std::string fileName, folder, cameraMake, cameraModel, lens, title;
    int64_t captureTime, importTime, modifiedTime;
    int32_t width, height, orientation, rating, colorLabel, iso;
    double latitude, longitude, altitude;
    float aperture, exposure;
    uint64_t fileSize;
    bool hidden, favorite;
    std::vector<std::string> keywords;
    std::vector<std::array<int32_t, 4>> faces;
};

// Keys of the binary JSON form, and names of the CBOR / MessagePack form.
enum Key : uint16_t {
    kId = 1,
    kParentId,
    kOriginalHash,
    kRevision,
    kCreatedRevision,
    kFileName,
    kFolder,
    kCameraMake,
    kCameraModel,
    kLens,
    kTitle,
    kCaptureTime,
    kImportTime,
    kModifiedTime,
    kWidth,
    kHeight,
    kOrientation,
    kRating,
    kColorLabel,
    kIso,
    kLatitude,
    kLongitude,
    kAltitude,
    kAperture,
    kExposure,
    kFileSize,
    kHidden,
    kFavorite,
    kKeywords,
    kFaces
};

QZHash makeHash(uint8_t seed) {
    std::array<uint8_t, 20> b;
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(seed * 31 + i * 17 + 1);
    return QZHash(b);
}

QZTRev makeStamp(uint8_t seed) {
    uint8_t b[33];
    for (size_t i = 0; i < sizeof b; ++i)
        b[i] = static_cast<uint8_t>(seed + i * 13);
    return QZTRev(b);
}

Record makeRecord() {
    Record r;
    r.id = makeHash(1);
    r.parentId = makeHash(2);
    r.originalHash = makeHash(3);
    r.revision = makeStamp(4);
    r.createdRevision = makeStamp(5);
    r.fileName = "IMG_20230714_183512_HDR.JPG";
    r.folder = "/Pictures/2023/07 Summer holiday/Day 3";
    r.cameraMake = "Makerco";
    r.cameraModel = "Model X100 Mark II";
    r.lens = "23mm f/2";
    r.title = "Sunset over the bay";
    r.captureTime = 1689359712000;
    r.importTime = 1689400000000;
    r.modifiedTime = 1690000000123;
    r.width = 6000;
    r.height = 4000;
    r.orientation = 1;
    r.rating = 4;
    r.colorLabel = 0;
    r.iso = 200;
    r.latitude = 43.296482;
    r.longitude = 5.36978;
    r.altitude = 12.5;
    r.aperture = 2.0f;
    r.exposure = 0.004f;
    r.fileSize = 8123456;
    r.hidden = false;
    r.favorite = true;
    r.keywords = {"sunset", "sea", "holiday", "family"};
    r.faces = {{{120, 340, 80, 80}}, {{900, 310, 96, 96}}};
    return r;
}

void encode(const Record& r, Writer& w) {
    w.Type(BJsonType::Object);
    w.QZHash(kId, r.id);
    w.QZHash(kParentId, r.parentId);
    w.QZHash(kOriginalHash, r.originalHash);
    w.QZTRev(kRevision, r.revision);
    w.QZTRev(kCreatedRevision, r.createdRevision);
    w.String(kFileName, r.fileName);
    w.String(kFolder, r.folder);
    w.String(kCameraMake, r.cameraMake);
    w.String(kCameraModel, r.cameraModel);
    w.String(kLens, r.lens);
    w.String(kTitle, r.title);
    w.Int64(kCaptureTime, r.captureTime);
    w.Int64(kImportTime, r.importTime);
    w.Int64(kModifiedTime, r.modifiedTime);
    w.Int32(kWidth, r.width);
    w.Int32(kHeight, r.height);
    w.Int32(kOrientation, r.orientation);
    w.Int32(kRating, r.rating);
    w.Int32(kColorLabel, r.colorLabel);
    w.Int32(kIso, r.iso);
    w.Double(kLatitude, r.latitude);
    w.Double(kLongitude, r.longitude);
    w.Double(kAltitude, r.altitude);
    w.Double(kAperture, r.aperture);
    w.Double(kExposure, r.exposure);
    w.Uint64(kFileSize, r.fileSize);
    w.Bool(kHidden, r.hidden);
    w.Bool(kFavorite, r.favorite);
    w.Type(kKeywords, BJsonType::Array);
    for (const std::string& k : r.keywords)
        w.String(k.data(), k.size());
    w.Type(BJsonType::End);
    w.Type(kFaces, BJsonType::Array);
    for (const auto& f : r.faces) {
        w.Type(BJsonType::Array);
        for (int32_t v : f)
            w.Int32(v);
        w.Type(BJsonType::End);
    }
    w.Type(BJsonType::End);
    w.Type(BJsonType::End);
}

Json::binary_t binary(const uint8_t* p, size_t n) {
    return Json::binary_t(std::vector<uint8_t>(p, p + n));
}

Json toJson(const Record& r) {
    Json faces = Json::array();
    for (const auto& f : r.faces)
        faces.push_back(Json::array({f[0], f[1], f[2], f[3]}));
    return Json{
        {"id", binary(r.id.data(), 20)},
        {"parentId", binary(r.parentId.data(), 20)},
        {"originalHash", binary(r.originalHash.data(), 20)},
        {"revision", binary(r.revision.data(), 33)},
        {"createdRevision", binary(r.createdRevision.data(), 33)},
        {"fileName", r.fileName},
        {"folder", r.folder},
        {"cameraMake", r.cameraMake},
        {"cameraModel", r.cameraModel},
        {"lens", r.lens},
        {"title", r.title},
        {"captureTime", r.captureTime},
        {"importTime", r.importTime},
        {"modifiedTime", r.modifiedTime},
        {"width", r.width},
        {"height", r.height},
        {"orientation", r.orientation},
        {"rating", r.rating},
        {"colorLabel", r.colorLabel},
        {"iso", r.iso},
        {"latitude", r.latitude},
        {"longitude", r.longitude},
        {"altitude", r.altitude},
        {"aperture", r.aperture},
        {"exposure", r.exposure},
        {"fileSize", r.fileSize},
        {"hidden", r.hidden},
        {"favorite", r.favorite},
        {"keywords", r.keywords},
        {"faces", faces},
    };
}

// Sums what every member holds, reading strings in place.
uint64_t walkBJson(const QZBJson& doc) {
    uint64_t sum = 0;
    const QZBJsonCheckedScopedIterator record = doc.scoped();
    for (auto it = record.begin(); it != record.end(); ++it) {
        const QZBJsonElement e = *it;
        switch (e.type()) {
        case BJsonType::Hash:
            sum += e.asHash().data()[0];
            break;
        case BJsonType::TRev:
            sum += e.asTRev().data()[0];
            break;
        case BJsonType::String:
            sum += e.asStringView().size();
            break;
        case BJsonType::Float:
        case BJsonType::Double:
            sum += static_cast<uint64_t>(e.asDouble());
            break;
        case BJsonType::Array:
            for (auto m = it.begin(); m != it.end(); ++m) {
                if (m->type() == BJsonType::Array) {
                    for (auto v = m.begin(); v != m.end(); ++v)
                        sum += static_cast<uint64_t>(v->asInt32());
                } else {
                    sum += m->asStringView().size();
                }
            }
            break;
        default:
            sum += static_cast<uint64_t>(e.asInt64());
        }
    }
    return sum;
}

uint64_t walkJson(const Json& j) {
    uint64_t sum = 0;
    for (const auto& [name, value] : j.items()) {
        switch (value.type()) {
        case Json::value_t::binary:
            sum += value.get_binary()[0];
            break;
        case Json::value_t::string:
            sum += value.get_ref<const std::string&>().size();
            break;
        case Json::value_t::number_float:
            sum += static_cast<uint64_t>(value.get<double>());
            break;
        case Json::value_t::array:
            for (const Json& m : value) {
                if (m.is_array()) {
                    for (const Json& v : m)
                        sum += static_cast<uint64_t>(v.get<int64_t>());
                } else {
                    sum += m.get_ref<const std::string&>().size();
                }
            }
            break;
        case Json::value_t::boolean:
            sum += value.get<bool>();
            break;
        default:
            sum += static_cast<uint64_t>(value.get<int64_t>());
        }
    }
    return sum;
}

struct Fixture {
    Record record = makeRecord();
    Json json = toJson(record);
    Writer bjson;
    std::vector<uint8_t> cbor = Json::to_cbor(json);
    std::vector<uint8_t> msgpack = Json::to_msgpack(json);
    Fixture() { encode(record, bjson); }
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

void BM_Encode_BJson(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        Writer w;
        encode(f.record, w);
        benchmark::DoNotOptimize(w.bytes().data());
    }
    state.counters["bytes"] = static_cast<double>(f.bjson.psize());
}

void BM_Encode_Cbor(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        std::vector<uint8_t> out = Json::to_cbor(f.json);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(f.cbor.size());
}

void BM_Encode_Cbor_FromRecord(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        std::vector<uint8_t> out = Json::to_cbor(toJson(f.record));
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_Encode_MsgPack(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        std::vector<uint8_t> out = Json::to_msgpack(f.json);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(f.msgpack.size());
}

void BM_Encode_MsgPack_FromRecord(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state) {
        std::vector<uint8_t> out = Json::to_msgpack(toJson(f.record));
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_Decode_BJson(benchmark::State& state) {
    const Fixture& f = fixture();
    const QZBJsonView view(f.bjson);
    QZAllocationCounter allocations(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(walkBJson(view));
}

void BM_Decode_Cbor(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(walkJson(Json::from_cbor(f.cbor)));
}

void BM_Decode_MsgPack(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(walkJson(Json::from_msgpack(f.msgpack)));
}

// One member near the end of the record, looked up from the stored bytes.
void BM_Lookup_BJson(benchmark::State& state) {
    const Fixture& f = fixture();
    const QZBJsonView view(f.bjson);
    QZAllocationCounter allocations(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(view.scoped().findKey(kFileSize, false)->asUint64());
}

void BM_Lookup_Cbor(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::from_cbor(f.cbor)["fileSize"].get<uint64_t>());
}

void BM_Lookup_MsgPack(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::from_msgpack(f.msgpack)["fileSize"].get<uint64_t>());
}

// For reference: a lookup in a tree that is already parsed.
void BM_Lookup_JsonParsed(benchmark::State& state) {
    const Fixture& f = fixture();
    QZAllocationCounter allocations(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.json.find("fileSize")->get<uint64_t>());
}

} // namespace

BENCHMARK(BM_Encode_BJson);
BENCHMARK(BM_Encode_Cbor);
BENCHMARK(BM_Encode_Cbor_FromRecord);
BENCHMARK(BM_Encode_MsgPack);
BENCHMARK(BM_Encode_MsgPack_FromRecord);
BENCHMARK(BM_Decode_BJson);
BENCHMARK(BM_Decode_Cbor);
BENCHMARK(BM_Decode_MsgPack);
BENCHMARK(BM_Lookup_BJson);
BENCHMARK(BM_Lookup_Cbor);
BENCHMARK(BM_Lookup_MsgPack);
BENCHMARK(BM_Lookup_JsonParsed);
