// Conversions from platform dates (system-clock time points) to date-time values, with IANA time zones.
#pragma once

#include "QZDateTime.h"

#include <chrono>
#include <string_view>

// The UTC instant of `date`, truncated toward zero to whole seconds; adjustment unset.
QZDateTime UTCDateTimefromNSDate(std::chrono::system_clock::time_point date);

// The wall clock of `date` (whole seconds) in the IANA zone `zoneName`, or in the process's local zone when the
// name is empty, as a neutral value whose adjustment is that zone's offset at `date`. Empty for an unknown zone.
QZDateTime DateTimefromNSDate(std::chrono::system_clock::time_point date, std::string_view zoneName = {});
