// Locale display and parsing of 10k dates: QZDateTime against one reused ICU SimpleDateFormat of the same form;
// and a season lookup per call: the published season table against copying a 372-byte atomic table and against
// an atomic shared_ptr snapshot.
#include "QZDateTime.h"
#include "QZFSPath.h"
#include "QZSeason.h"
#include "QZString.h"

#include <benchmark/benchmark.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr size_t kCount = 10'000;
using F = QZDateTime::Format;

// Whole-second neutral dates spread over 1970-2100.
const std::vector<QZDateTime>& dates() {
    static const std::vector<QZDateTime> set = [] {
        std::mt19937_64 random(42);
        std::uniform_int_distribution<int64_t> seconds(0, 4'102'444'800);
        std::vector<QZDateTime> values;
        for (size_t i = 0; i < kCount; ++i)
            values.push_back(QZDateTime::fromUnixEpochMS(seconds(random) * 1000, 0));
        return values;
    }();
    return set;
}

void english() {
    static bool done = [] {
        QZString::init("en_US", QZFSPath());
        return true;
    }();
    (void)done;
}

// The ICU form QZDateTime uses for (Medium, Medium) in English, built once: the reference.
icu::SimpleDateFormat& icuMedium(bool forParsing) {
    static auto make = [](bool parsing) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateFormat> f(
            icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kMedium, "en_US"));
        auto* simple = static_cast<icu::SimpleDateFormat*>(f.release());
        auto* calendar = new icu::GregorianCalendar(*icu::TimeZone::getGMT(), "en_US", status);
        calendar->setGregorianChange(U_DATE_MIN, status);
        simple->adoptCalendar(calendar);
        simple->setCalendarLenient(!parsing);
        return std::unique_ptr<icu::SimpleDateFormat>(simple);
    };
    static auto display = make(false), parse = make(true);
    return forParsing ? *parse : *display;
}

// "YYYY/MM/DD hh:mm:ss AM": the numeric form parseDisplayString tries first.
std::string numericText(const QZDateTime& d) {
    struct tm tm = d.toStructTM(QZDateTime::TimeZoneOffset::None);
    int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d %s", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  hour12, tm.tm_min, tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
    return text;
}

// The display texts of the dates: range 0 the numeric form read first, 1 the locale's medium form read seventh.
const std::vector<std::string>& texts(int64_t kind) {
    static std::vector<std::string> sets[2];
    std::vector<std::string>& set = sets[kind];
    if (set.empty()) {
        english();
        for (const QZDateTime& d : dates())
            set.push_back(kind == 0 ? numericText(d) : d.toDisplayString(F::Medium, F::Medium, false).translate());
    }
    return set;
}

void setItems(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

// ---- Display ----

void BM_Display_QZDateTime_toDisplayString(benchmark::State& state) {
    english();
    for (auto _ : state)
        for (const QZDateTime& d : dates())
            benchmark::DoNotOptimize(d.toDisplayString(F::Medium, F::Medium, false).translate());
    setItems(state);
}

void BM_Display_ICU_ReusedSimpleDateFormat(benchmark::State& state) {
    icu::SimpleDateFormat& format = icuMedium(false);
    for (auto _ : state)
        for (const QZDateTime& d : dates()) {
            icu::UnicodeString text;
            format.format(static_cast<UDate>(d.time), text);
            std::string utf8;
            benchmark::DoNotOptimize(text.toUTF8String(utf8));
        }
    setItems(state);
}

// ---- Parsing ----

void BM_Parse_QZDateTime_parseDisplayString(benchmark::State& state) {
    english();
    const auto& set = texts(state.range(0));
    std::vector<QZString> strings(set.begin(), set.end());
    for (auto _ : state)
        for (const QZString& s : strings) {
            bool timeGiven = false;
            auto value = QZDateTime::parseDisplayString(s, &timeGiven);
            if (!value)
                state.SkipWithError("a display text did not read back");
            benchmark::DoNotOptimize(value);
        }
    setItems(state);
    state.SetLabel(state.range(0) == 0 ? "numeric form (1st pattern)" : "medium form (7th pattern)");
}

void BM_Parse_ICU_ReusedSimpleDateFormat(benchmark::State& state) {
    const auto& set = texts(1);
    icu::SimpleDateFormat& format = icuMedium(true);
    for (auto _ : state)
        for (const std::string& s : set) {
            icu::ParsePosition position(0);
            UDate d = format.parse(icu::UnicodeString::fromUTF8(s), position);
            benchmark::DoNotOptimize(d);
        }
    setItems(state);
    state.SetLabel("medium form, one pattern");
}

// ---- Season lookup per call ----

const std::vector<std::pair<int, int>>& monthDays() {
    static const std::vector<std::pair<int, int>> set = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> month(1, 12), day(1, 31);
        std::vector<std::pair<int, int>> values;
        for (size_t i = 0; i < kCount; ++i)
            values.emplace_back(month(random), day(random));
        return values;
    }();
    return set;
}

void BM_Season_QZDateTime_getSeasonFromMD(benchmark::State& state) {
    for (auto _ : state)
        for (auto [month, day] : monthDays())
            benchmark::DoNotOptimize(QZDateTime::getSeasonFromMD(month, day));
    setItems(state);
}

using Table = std::array<Season, 372>;

Table builtInTable() {
    Table table;
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 31; ++day)
            table[(month - 1) * 31 + day - 1] = QZDateTime::getSeasonFromMD(month, day);
    return table;
}

// Copying the whole table out of one atomic per call (a lock inside libatomic: 372 bytes are not lock-free).
void BM_Season_AtomicTableCopy(benchmark::State& state) {
    static std::atomic<Table> table{builtInTable()};
    for (auto _ : state)
        for (auto [month, day] : monthDays()) {
            Table copy = table.load();
            benchmark::DoNotOptimize(copy[(month - 1) * 31 + day - 1]);
        }
    setItems(state);
}

// An atomic shared_ptr snapshot: one reference-count round trip per call.
void BM_Season_AtomicSharedPtrSnapshot(benchmark::State& state) {
    static std::atomic<std::shared_ptr<const Table>> table{std::make_shared<const Table>(builtInTable())};
    for (auto _ : state)
        for (auto [month, day] : monthDays()) {
            std::shared_ptr<const Table> snapshot = table.load(std::memory_order_acquire);
            benchmark::DoNotOptimize((*snapshot)[(month - 1) * 31 + day - 1]);
        }
    setItems(state);
}

void BM_Season_QZDateTime_getSeasonFromTimepoint(benchmark::State& state) {
    for (auto _ : state)
        for (const QZDateTime& d : dates()) {
            Season season;
            QZDateTime::TimePoint start, end;
            QZDateTime::getSeasonFromTimepoint(QZDateTime::epochToTimepoint(d.time), season, start, end);
            benchmark::DoNotOptimize(season);
        }
    setItems(state);
}

} // namespace

BENCHMARK(BM_Display_QZDateTime_toDisplayString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Display_ICU_ReusedSimpleDateFormat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_QZDateTime_parseDisplayString)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_ICU_ReusedSimpleDateFormat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Season_QZDateTime_getSeasonFromMD)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK(BM_Season_AtomicTableCopy)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK(BM_Season_AtomicSharedPtrSnapshot)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK(BM_Season_QZDateTime_getSeasonFromTimepoint);
