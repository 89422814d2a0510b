// Season: the four seasons of the year, and SeasonInfo, the dates one season covers.
#pragma once

#include "QZString.h"

#include <cstdint>

// One byte: 0 no season, then Spring, Summer, Fall and Winter.
enum class Season : uint8_t { None = 0, Spring = 1, Summer = 2, Fall = 3, Winter = 4 };

struct SeasonInfo {
    Season season = Season::None;
    QZString name;          // key "Spring", "Summer", "Fall" or "Winter" in context "season"
    int32_t startMonth = 0; // first day of the season: month 1-12, day 1-31
    int32_t startDay = 0;
    int32_t endMonth = 0; // last day of the season, inclusive
    int32_t endDay = 0;
    int32_t wrapsYear = 0; // 1 when the season runs over New Year, so that its end lies in the next year
};
