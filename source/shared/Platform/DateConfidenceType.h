// DateConfidenceType: how much of a date is known.
#pragma once

#include <cstdint>

enum class DateConfidenceType : int32_t { None = 0, Year = 1, Month = 2, Full = 3, Decade = 4, Day = 5 };
