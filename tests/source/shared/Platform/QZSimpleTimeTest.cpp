#include "QZSimpleTime.h"

#include <gtest/gtest.h>

namespace {

TEST(QZSimpleTime, StartEqualsTheWallClockAtStartAndAdvancesWithTheSteadyClock) {
    const auto steadyStart =
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(QZSimpleTime::steadyStartNanos()));
    EXPECT_EQ(QZSimpleTime(steadyStart).getTime(), QZSimpleTime::sysStartMicros());
    EXPECT_EQ(QZSimpleTime(steadyStart + std::chrono::microseconds(1500)).getTime(),
              QZSimpleTime::sysStartMicros() + 1500);
    EXPECT_EQ(QZSimpleTime(steadyStart + std::chrono::nanoseconds(999)).getTime(), QZSimpleTime::sysStartMicros())
        << "truncated to whole microseconds";

    const QZSimpleTime earlier;
    const int64_t now = QZSimpleTime::getAbsoluteTimer();
    EXPECT_LE(earlier.getTime(), now);
    EXPECT_GE(earlier.getTime(), QZSimpleTime::sysStartMicros());
}

} // namespace
