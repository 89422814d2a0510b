#include "QZPeriodicIterationRun.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A steady clock that moves only when a test moves it.
struct ManualClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ManualClock>;
    static constexpr bool is_steady = true;
    static time_point now() { return current; }
    static void advance(duration d) { current += d; }
    static inline time_point current{std::chrono::hours(1)};
};

using ManualRun = QZBasicPeriodicIterationRun<ManualClock>;

// Work that takes `duration` and reports `found`.
auto work(std::chrono::nanoseconds duration, bool found) {
    return [=] {
        ManualClock::advance(duration);
        return found;
    };
}

} // namespace

TEST(QZPeriodicIterationRun, NextIntervalGrowsWithRunTimeBetweenItsBounds) {
    struct Case {
        const char* name;
        std::chrono::nanoseconds duration;
        bool found;
        const char* nextInterval;
    } cases[] = {
        {"short run that found work", 10ms, true, "100ms"},
        {"longer run stretches the wait", 50ms, true, "250ms"},
        {"very long run is capped", 20s, true, "60s"},
        {"short run that found nothing", 10ms, false, "1000ms"},
        {"long run that found nothing", 300ms, false, "1500ms"},
    };
    for (const Case& c : cases) {
        ManualRun run;
        ASSERT_TRUE(run.run(work(c.duration, c.found))) << c.name;
        Json::Value json = run.toJson("job");
        EXPECT_EQ(json["Next interval"].asString(), c.nextInterval) << c.name;
        EXPECT_EQ(json["Next run"].asString(), std::string("t+ ") + c.nextInterval) << c.name;
        EXPECT_EQ(json["Last Result"].asBool(), c.found) << c.name;
    }
}

TEST(QZPeriodicIterationRun, RunsOnlyWhenDueOrInterrupted) {
    ManualRun run;
    int calls = 0;
    auto counted = [&] {
        ++calls;
        ManualClock::advance(10ms);
        return true;
    };
    EXPECT_TRUE(run.run(counted)) << "due at creation";
    ManualClock::advance(99ms);
    EXPECT_FALSE(run.run(counted));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(run.interrupt());
    EXPECT_TRUE(run.interrupt()) << "the previous flag is returned";
    EXPECT_TRUE(run.run(counted)) << "an interrupt forces the run";
    EXPECT_FALSE(run.run(counted)) << "the interrupt is consumed";
    ManualClock::advance(100ms);
    EXPECT_TRUE(run.run(counted));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(run.toJson("job")["Ticks"].asUInt64(), 3u);
}

TEST(QZPeriodicIterationRun, InitialDelayOnlySchedulesTheFirstCall) {
    ManualRun run(100ms, 1s, 60s, 5, "", 3s);
    int calls = 0;
    auto counted = [&] { return ++calls > 0; };
    EXPECT_FALSE(run.run(counted));
    ManualClock::advance(2999ms);
    EXPECT_FALSE(run.run(counted));
    ManualClock::advance(1ms);
    EXPECT_TRUE(run.run(counted));
    EXPECT_EQ(calls, 1);
}

TEST(QZPeriodicIterationRun, TuningTextNeedsExactlyFourWholeNumbers) {
    struct Case {
        const char* tuningText;
        const char* minTrue;
        const char* minFalse;
        const char* max;
        unsigned multiple;
    } cases[] = {
        {" 200, 2000,120000 ,3", "200ms", "2000ms", "120s", 3},
        {"", "100ms", "1000ms", "60s", 5},
        {"1,2,3", "100ms", "1000ms", "60s", 5},
        {"1,x,3,4", "100ms", "1000ms", "60s", 5},
        {"1,2,3,4,5", "100ms", "1000ms", "60s", 5},
        {"1,-2,3,4", "100ms", "1000ms", "60s", 5},
        {"1,2.5,3,4", "100ms", "1000ms", "60s", 5},
        {"1,,3,4", "100ms", "1000ms", "60s", 5},
        {"1,2,3,4294967296", "100ms", "1000ms", "60s", 5},
        {"99999999999999999999,2,3,4", "100ms", "1000ms", "60s", 5},
        {"0,0,0,0", "0ms", "0ms", "0ms", 0},
    };
    for (const Case& c : cases) {
        ManualRun run;
        run.init(c.tuningText);
        Json::Value json = run.toJson("job");
        EXPECT_EQ(json["Min true interval"].asString(), c.minTrue) << c.tuningText;
        EXPECT_EQ(json["Min false interval"].asString(), c.minFalse) << c.tuningText;
        EXPECT_EQ(json["Max interval"].asString(), c.max) << c.tuningText;
        EXPECT_EQ(json["Multiple"].asUInt(), c.multiple) << c.tuningText;
    }
}

TEST(QZPeriodicIterationRun, JsonReportsRunsAndBusyShare) {
    ManualRun run;
    ManualClock::advance(50ms);
    run.run(work(50ms, true));
    ManualClock::advance(250ms);
    run.run(work(30ms, false));
    ManualClock::advance(70ms); // 450 ms since creation, 80 ms of them running
    Json::Value json = run.toJson("previews");
    EXPECT_EQ(json["Name"].asString(), "previews");
    EXPECT_EQ(json["Ticks"].asUInt64(), 2u);
    EXPECT_FALSE(json["Last Result"].asBool());
    EXPECT_FALSE(json["Interrupted"].asBool());
    EXPECT_EQ(json["Last Duration"].asString(), "30ms");
    EXPECT_EQ(json["Max Duration"].asString(), "50ms");
    EXPECT_EQ(json["Total Runtime"].asString(), "80ms");
    EXPECT_EQ(json["Next interval"].asString(), "1000ms");
    EXPECT_EQ(json["Next run"].asString(), "t+ 930ms");
    EXPECT_DOUBLE_EQ(json["Busy Percentage"].asDouble(), 17.777);
    EXPECT_EQ(json["TimeUnits"].asString(), "milliseconds");
    ManualClock::advance(10s);
    EXPECT_EQ(run.toJson("previews")["Next run"].asString(), "t- 9070ms");
    ManualClock::advance(1s);
    EXPECT_EQ(run.toJson("previews")["Next run"].asString(), "t- 10s");
}

TEST(QZPeriodicIterationRun, CopiesKeepTuningAndScheduleOnly) {
    ManualRun original(200ms, 2s, 30s, 4, "", 0ms);
    original.run(work(100ms, true));
    original.interrupt();

    ManualRun copy(original);
    Json::Value json = copy.toJson("copy");
    EXPECT_EQ(json["Min true interval"].asString(), "200ms");
    EXPECT_EQ(json["Multiple"].asUInt(), 4u);
    EXPECT_EQ(json["Next interval"].asString(), "400ms");
    EXPECT_EQ(json["Last Duration"].asString(), "100ms");
    EXPECT_EQ(json["Ticks"].asUInt64(), 1u);
    EXPECT_EQ(json["Max Duration"].asString(), "0ms");
    EXPECT_EQ(json["Total Runtime"].asString(), "0ms");
    EXPECT_FALSE(json["Last Result"].asBool());
    EXPECT_FALSE(json["Interrupted"].asBool());

    ManualRun assigned;
    assigned.run(work(20ms, true));
    assigned.interrupt();
    assigned = original;
    json = assigned.toJson("assigned");
    EXPECT_EQ(json["Next interval"].asString(), "400ms");
    EXPECT_EQ(json["Max Duration"].asString(), "20ms") << "assignment leaves the other fields";
    EXPECT_TRUE(json["Interrupted"].asBool());
}
