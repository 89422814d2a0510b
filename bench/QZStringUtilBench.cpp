// UTF-8 to UTF-16 conversion: QZStringUtil::toWString against ICU's u_strFromUTF8 on the same texts.
#include "QZStringUtilEncoding.h"

#include <benchmark/benchmark.h>
#include <unicode/ustring.h>

#include <string>

namespace {

// About 64 KiB of text built from one sample line.
std::string repeated(const std::string& line) {
    std::string text;
    while (text.size() < 64 * 1024)
        text += line;
    return text;
}

const std::string& sample(int kind) {
    static const std::string texts[] = {
        repeated("Summer holiday 2019, beach photos from the trip to the coast. "),
        repeated("Sommerferien 2019: Strandfotos von der Reise an die Küste, größer und schöner. "),
        repeated("夏休みの海辺の写真、二〇一九年の旅行。"),
        repeated("Party 🎉 with friends 😀 and cake 🎂 "),
    };
    return texts[kind];
}

const char* const kNames[] = {"ascii", "latin", "cjk", "emoji"};

void QZToWString(benchmark::State& state) {
    const std::string& text = sample(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::wstring units = QZStringUtil::toWString(text);
        benchmark::DoNotOptimize(units.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetLabel(kNames[state.range(0)]);
}

void IcuStrFromUTF8(benchmark::State& state) {
    const std::string& text = sample(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::u16string units(text.size(), u'\0');
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &length, text.data(),
                      static_cast<int32_t>(text.size()), &status);
        units.resize(static_cast<size_t>(length));
        benchmark::DoNotOptimize(units.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetLabel(kNames[state.range(0)]);
}

} // namespace

BENCHMARK(QZToWString)->DenseRange(0, 3);
BENCHMARK(IcuStrFromUTF8)->DenseRange(0, 3);
