#include "QZInstrumentation_base.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

class QZStopWatchTest : public QZTraceFixture {};

TEST_F(QZStopWatchTest, ResultsAreGradedByBudgetDurationAndLevel) {
    struct Case {
        const char* name;
        int level;
        std::chrono::nanoseconds elapsed;
        std::chrono::milliseconds budget;
        const char* written; // nullptr: nothing
    };
    const Case cases[] = {
        {"0.5 ms on a budget of 0 at level 4", 4, 500us, 0ms, "App::StopWatch"},
        {"0.5 ms on a budget of 0 at level 3", 3, 500us, 0ms, nullptr},
        {"exactly the budget", 1, 10ms, 10ms, nullptr},
        {"exactly the budget, level 3", 3, 10ms + 999us, 10ms, "App::StopWatchInfo"},
        {"one millisecond over", 1, 11ms, 10ms, "App::StopWatchAlert"},
        {"1.5 ms at level 3", 3, 1500us, 10ms, nullptr},
        {"3 ms at level 3", 3, 3ms, 10ms, "App::StopWatchInfo"},
        {"alerts from level 1", 1, 20ms, 1ms, "App::StopWatchAlert"},
    };
    const SourceLocation location("Watched", 7, __IFILE__, 3);
    for (const Case& c : cases) {
        QZInstrumentation::EnableEtm(c.level);
        QZStopWatch::report(c.elapsed, c.budget, "watch " + std::string(c.name), location);
        const auto written = events();
        if (!c.written) {
            EXPECT_TRUE(written.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(written.size(), 1u) << c.name;
        EXPECT_EQ(written[0].name(), c.written) << c.name;
        EXPECT_EQ(written[0].args[0].number, c.elapsed.count() / 1'000'000) << c.name;
        EXPECT_EQ(written[0].args[1].text, "watch " + std::string(c.name));
        EXPECT_EQ(written[0].args[2].text, "Watched (QZStopWatchTest.cpp:3)");
    }
}

TEST_F(QZStopWatchTest, AStopWatchNamedAfterItsFunctionReportsWhenItEnds) {
    QZInstrumentation::EnableEtm(1);
    { QZInstrumentation_base::StopWatch watch(std::chrono::milliseconds(-1), QZ_SOURCE_LOCATION); }
    const auto written = events();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].name(), "App::StopWatchAlert");
    EXPECT_EQ(written[0].args[1].text, "TestBody");
}
