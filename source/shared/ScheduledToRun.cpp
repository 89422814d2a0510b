// Text of the scheduler states.
#include "ScheduledToRun.h"

std::string ScheduledToRunToString(ScheduledToRun state) {
    switch (state) {
    case ScheduledToRun::Unscheduled:
        return "unscheduled";
    case ScheduledToRun::Scheduled:
        return "scheduled";
    case ScheduledToRun::Ran:
        return "ran";
    case ScheduledToRun::ScheduledAlternate:
        return "scheduled alternate";
    }
    return {};
}
