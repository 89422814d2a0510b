// Season tables: building one from four start days, and the table in force.
#include "QZSeasonTable.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using namespace std::chrono;

size_t cellOf(unsigned month, unsigned day) {
    return (month - 1) * 31 + (day - 1);
}

// The day before `start`, in the non-leap year 2021.
month_day dayBefore(month_day start) {
    year_month_day previous{sys_days{year{2021} / start} - days{1}};
    return previous.month() / previous.day();
}

struct Publication {
    std::mutex mutex; // serialises publishers
    std::vector<std::unique_ptr<const QZSeasonTable>> kept;
    std::atomic<const QZSeasonTable*> current{nullptr}; // null: the built-in table
};

Publication& publication() {
    static Publication p;
    return p;
}

} // namespace

std::optional<QZSeasonTable> QZSeasonTable::fromStarts(month_day spring, month_day summer, month_day fall,
                                                       month_day winter) {
    const month_day starts[4] = {spring, summer, fall, winter};
    for (const month_day& start : starts)
        if (!start.ok())
            return std::nullopt;
    static const QZString kNames[4] = {QZString("Spring", "season"), QZString("Summer", "season"),
                                       QZString("Fall", "season"), QZString("Winter", "season")};
    QZSeasonTable table;
    int wrapping = -1;
    for (int i = 0; i < 4; ++i) {
        month_day end = dayBefore(starts[(i + 1) % 4]);
        SeasonInfo& info = table.seasons_[i];
        info.season = static_cast<Season>(i + 1);
        info.name = kNames[i];
        info.startMonth = static_cast<int32_t>(static_cast<unsigned>(starts[i].month()));
        info.startDay = static_cast<int32_t>(static_cast<unsigned>(starts[i].day()));
        info.endMonth = static_cast<int32_t>(static_cast<unsigned>(end.month()));
        info.endDay = static_cast<int32_t>(static_cast<unsigned>(end.day()));
        if (wrapping < 0 && info.startMonth > info.endMonth) {
            wrapping = i;
            info.wrapsYear = 1;
        }
    }
    if (wrapping >= 0)
        table.map_.fill(table.seasons_[wrapping].season);
    for (const SeasonInfo& info : table.seasons_) {
        if (info.wrapsYear)
            continue;
        size_t first = cellOf(info.startMonth, info.startDay), last = cellOf(info.endMonth, info.endDay);
        for (size_t cell = first; cell <= last; ++cell) // nothing when the end cell lies before the start cell
            table.map_[cell] = info.season;
    }
    return table;
}

const QZSeasonTable& QZSeasonTable::builtIn() {
    static const QZSeasonTable table = *fromStarts(March / 20, June / 21, September / 22, December / 21);
    return table;
}

Season QZSeasonTable::at(int month, int day) const {
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return Season::None;
    return map_[cellOf(static_cast<unsigned>(month), static_cast<unsigned>(day))];
}

bool QZSeasonTable::sameDates(const QZSeasonTable& other) const {
    for (size_t i = 0; i < seasons_.size(); ++i) {
        const SeasonInfo &a = seasons_[i], &b = other.seasons_[i];
        if (a.startMonth != b.startMonth || a.startDay != b.startDay || a.endMonth != b.endMonth ||
            a.endDay != b.endDay || a.wrapsYear != b.wrapsYear)
            return false;
    }
    return map_ == other.map_;
}

const QZSeasonTable& QZSeasonTable::current() {
    const QZSeasonTable* table = publication().current.load(std::memory_order_acquire);
    return table ? *table : builtIn();
}

void QZSeasonTable::publish(const QZSeasonTable& table) {
    Publication& p = publication();
    std::lock_guard lock(p.mutex);
    const QZSeasonTable* next = table.sameDates(builtIn()) ? &builtIn() : nullptr;
    for (size_t i = 0; !next && i < p.kept.size(); ++i)
        if (p.kept[i]->sameDates(table))
            next = p.kept[i].get();
    if (!next) {
        p.kept.push_back(std::make_unique<const QZSeasonTable>(table));
        next = p.kept.back().get();
    }
    p.current.store(next, std::memory_order_release);
}
