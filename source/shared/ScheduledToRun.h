// ScheduledToRun: how far a task scheduler has got with the tasks handed to it, and its text, which every
// scheduler prints in its description.
#pragma once

#include <cstdint>
#include <string>

enum class ScheduledToRun : int32_t {
    Unscheduled = 0,
    Scheduled = 1,
    Ran = 2,
    ScheduledAlternate = 3,
};

// "unscheduled", "scheduled", "ran", "scheduled alternate"; the empty text for any other value.
std::string ScheduledToRunToString(ScheduledToRun state);
