// QZSeasonTable: one immutable set of season dates (the four season records and the month-day season map) and
// the process-wide table in force. Readers take the table in force with one atomic load and no lock; replacing it
// publishes a new table whole, so a reader always sees one complete, consistent set.
#pragma once

#include "QZSeason.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>

class QZSeasonTable {
public:
    static constexpr size_t kCells = 12 * 31; // (month - 1) * 31 + (day - 1); every month has 31 cells

    // The seasons starting on the given days (Spring, Summer, Fall, Winter). Each season ends the day before the
    // next one starts, worked out in a non-leap year; the season whose start month lies after its end month wraps
    // over New Year (Spring tested first, at most one). Nothing when a start is not a valid month and day.
    static std::optional<QZSeasonTable> fromStarts(std::chrono::month_day spring, std::chrono::month_day summer,
                                                   std::chrono::month_day fall, std::chrono::month_day winter);
    // The built-in seasons: 20 March, 21 June, 22 September, 21 December.
    static const QZSeasonTable& builtIn();

    // The records in the order Spring, Summer, Fall, Winter.
    const std::array<SeasonInfo, 4>& seasons() const { return seasons_; }
    // The season of month 1-12, day 1-31 by the map; None outside those ranges.
    Season at(int month, int day) const;
    // Equal start and end days, wrap flags and maps.
    bool sameDates(const QZSeasonTable& other) const;

    // The table in force: builtIn() until another is published. Valid for the life of the process.
    static const QZSeasonTable& current();
    // Makes `table` the table in force. Published tables are kept for the life of the process (readers hold no
    // reference count); a table with the dates of one published before reuses it, so the number kept is the
    // number of distinct season settings seen.
    static void publish(const QZSeasonTable& table);

private:
    QZSeasonTable() = default;

    std::array<SeasonInfo, 4> seasons_;
    std::array<Season, kCells> map_{};
};
