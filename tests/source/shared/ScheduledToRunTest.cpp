#include "ScheduledToRun.h"

#include <gtest/gtest.h>

TEST(ScheduledToRun, TextOfEachState) {
    struct Case {
        int32_t value;
        const char* text;
    } cases[] = {
        {0, "unscheduled"}, {1, "scheduled"}, {2, "ran"}, {3, "scheduled alternate"}, {4, ""}, {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScheduledToRunToString(static_cast<ScheduledToRun>(c.value)), c.text) << c.value;
}
