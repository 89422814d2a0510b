// Date-time breakdown and construction for 1M timestamps: QZDateTime against the date library's civil-calendar
// conversions and glibc's gmtime_r / timegm on the same data.
#include "QZDateTime.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <date/date.h>
#include <random>
#include <vector>

namespace {

constexpr size_t kCount = 1'000'000;
using TZ = QZDateTime::TimeZoneOffset;

// Millisecond timestamps spread evenly over 1970-2100 (range 0) or 1900-2100 (range 1, a third before 1970).
const std::vector<int64_t>& timestamps(int64_t range) {
    static std::vector<int64_t> sets[2];
    std::vector<int64_t>& set = sets[range];
    if (set.empty()) {
        std::mt19937_64 random(42);
        int64_t first = range == 0 ? 0 : -2'208'988'800'000;                   // 1900-01-01
        std::uniform_int_distribution<int64_t> pick(first, 4'102'444'800'000); // 2100-01-01
        set.resize(kCount);
        for (int64_t& t : set)
            t = pick(random);
    }
    return set;
}

struct Civil {
    int year, month, day, hour, minute, second, ms;
};

// Calendar fields of the timestamps, as construction input.
const std::vector<Civil>& civilFields(int64_t range) {
    static std::vector<Civil> sets[2];
    std::vector<Civil>& set = sets[range];
    if (set.empty())
        for (int64_t t : timestamps(range)) {
            struct tm tm = QZDateTime::fromUnixEpochMS(t, 0).toStructTM(TZ::None);
            set.push_back({tm.tm_year + 1900, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                           static_cast<int>(QZDateTime::MsFromTime(t))});
        }
    return set;
}

void setItems(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
    state.SetLabel(state.range(0) == 0 ? "1970-2100" : "1900-2100");
}

// ---- Breakdown: timestamp to calendar fields ----

void BM_Breakdown_QZDateTime_toStructTM(benchmark::State& state) {
    const auto& data = timestamps(state.range(0));
    for (auto _ : state)
        for (int64_t t : data) {
            struct tm tm = QZDateTime::fromUnixEpochMS(t, 0).toStructTM(TZ::None);
            benchmark::DoNotOptimize(tm);
        }
    setItems(state);
}

void BM_Breakdown_QZDateTime_CalendarOps(benchmark::State& state) {
    const auto& data = timestamps(state.range(0));
    for (auto _ : state)
        for (int64_t t : data) {
            int64_t fields = QZDateTime::YearFromTime(t) + QZDateTime::MonthFromTime(t) + QZDateTime::DateFromTime(t);
            benchmark::DoNotOptimize(fields);
        }
    setItems(state);
}

void BM_Breakdown_DateLib_CivilFromDays(benchmark::State& state) {
    const auto& data = timestamps(state.range(0));
    for (auto _ : state)
        for (int64_t t : data) {
            date::sys_time<std::chrono::milliseconds> tp{std::chrono::milliseconds{t}};
            auto day = date::floor<date::days>(tp);
            date::year_month_day ymd{day};
            date::hh_mm_ss<std::chrono::milliseconds> hms{tp - day};
            benchmark::DoNotOptimize(ymd);
            benchmark::DoNotOptimize(hms);
        }
    setItems(state);
}

void BM_Breakdown_Glibc_gmtime_r(benchmark::State& state) {
    const auto& data = timestamps(state.range(0));
    for (auto _ : state)
        for (int64_t t : data) {
            time_t seconds = t >= 0 ? t / 1000 : (t - 999) / 1000;
            struct tm tm;
            gmtime_r(&seconds, &tm);
            benchmark::DoNotOptimize(tm);
        }
    setItems(state);
}

// ---- Construction: calendar fields to timestamp ----

// The field constructor reads the local zone (mktime); a fixed zone keeps glibc from re-reading /etc/localtime.
void useFixedZone() {
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
}

void BM_Construct_QZDateTime_FieldConstructor(benchmark::State& state) {
    useFixedZone();
    const auto& data = civilFields(state.range(0));
    for (auto _ : state)
        for (const Civil& c : data) {
            QZDateTime v(static_cast<uint32_t>(c.year), static_cast<uint32_t>(c.month), static_cast<uint32_t>(c.day),
                         static_cast<uint32_t>(c.hour), static_cast<uint32_t>(c.minute),
                         static_cast<uint32_t>(c.second), static_cast<uint32_t>(c.ms));
            benchmark::DoNotOptimize(v);
        }
    setItems(state);
}

void BM_Construct_QZDateTime_MakeDate(benchmark::State& state) {
    const auto& data = civilFields(state.range(0));
    for (auto _ : state)
        for (const Civil& c : data) {
            int64_t t = QZDateTime::MakeDate(QZDateTime::MakeDay(c.year, c.month, c.day),
                                             QZDateTime::MakeTime(c.hour, c.minute, c.second, c.ms));
            benchmark::DoNotOptimize(t);
        }
    setItems(state);
}

void BM_Construct_DateLib_DaysFromCivil(benchmark::State& state) {
    const auto& data = civilFields(state.range(0));
    for (auto _ : state)
        for (const Civil& c : data) {
            auto day = date::sys_days{date::year{c.year} / date::month(static_cast<unsigned>(c.month + 1)) /
                                      date::day(static_cast<unsigned>(c.day))};
            auto t = day + std::chrono::hours{c.hour} + std::chrono::minutes{c.minute} +
                     std::chrono::seconds{c.second} + std::chrono::milliseconds{c.ms};
            benchmark::DoNotOptimize(t);
        }
    setItems(state);
}

void BM_Construct_Glibc_timegm(benchmark::State& state) {
    const auto& data = civilFields(state.range(0));
    for (auto _ : state)
        for (const Civil& c : data) {
            struct tm tm {};
            tm.tm_year = c.year - 1900;
            tm.tm_mon = c.month;
            tm.tm_mday = c.day;
            tm.tm_hour = c.hour;
            tm.tm_min = c.minute;
            tm.tm_sec = c.second;
            int64_t t = static_cast<int64_t>(timegm(&tm)) * 1000 + c.ms;
            benchmark::DoNotOptimize(t);
        }
    setItems(state);
}

} // namespace

BENCHMARK(BM_Breakdown_QZDateTime_toStructTM)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Breakdown_QZDateTime_CalendarOps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Breakdown_DateLib_CivilFromDays)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Breakdown_Glibc_gmtime_r)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Construct_QZDateTime_FieldConstructor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Construct_QZDateTime_MakeDate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Construct_DateLib_DaysFromCivil)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Construct_Glibc_timegm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
