#include "QZBJsonBugcheck.h"
#include "QZBJsonFaultLimiter.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using Clock = QZBJsonFaultLimiter::Clock;

TEST(QZBJsonFaultLimiter, BurstThenOneLinePerPeriod) {
    QZBJsonFaultLimiter limiter(3, 1s);
    const Clock::time_point t0{};
    struct Step {
        Clock::duration at;
        std::optional<uint64_t> result;
    } steps[] = {
        {0ms, 0},
        {0ms, 0},
        {10ms, 0}, // the burst
        {20ms, std::nullopt},
        {999ms, std::nullopt}, // held back and counted
        {1000ms, 2},           // one refill: traced with the count
        {1500ms, std::nullopt},
        {2000ms, 1},
        {60s, 0},
        {60s, 0},
        {60s, 0}, // a long pause refills the burst, no more
        {60s, std::nullopt},
    };
    for (const Step& s : steps)
        EXPECT_EQ(limiter.admit(t0 + s.at), s.result)
            << std::chrono::duration_cast<std::chrono::milliseconds>(s.at).count();
}

TEST(bjson_bugcheck, TracesAndCountsButLeavesTheCrashReportAlone) {
    auto* prefs = Platform::get()->prefs();
    prefs->uploadCatalogWithCrashReport.set(false);
    prefs->crashReportDescription.set("");
    const bool firstInProcess = bjson_fault_count() == 0;
    const uint64_t before = bjson_fault_count();
    QZTest::LogCapture capture;
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i)
        bjson_bugcheck("test: damaged bytes");
    const auto elapsed = Clock::now() - start;

    EXPECT_EQ(bjson_fault_count() - before, 100u);
    EXPECT_STREQ(bjson_last_fault(), "test: damaged bytes");
    const auto lines = capture.lines(QZInstrumentation::TextLevel::Error);
    // A burst of 5, then one per second at most.
    EXPECT_LE(lines.size(), 5u + static_cast<size_t>(elapsed / 1s) + 1);
    if (firstInProcess) {
        EXPECT_EQ(lines.size(), 5u);
    }
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("Error - s: BJSON fault: test: damaged bytes (QZBJsonBugcheckTest.cpp:", 0), 0u) << line;

    EXPECT_FALSE(prefs->uploadCatalogWithCrashReport.get());
    EXPECT_EQ(prefs->crashReportDescription.get(), "");
}

TEST(bjson_bugcheck, CountsFromEveryThread) {
    const uint64_t before = bjson_fault_count();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 250; ++i)
                bjson_bugcheck("test: from a thread");
            EXPECT_STREQ(bjson_last_fault(), "test: from a thread");
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(bjson_fault_count() - before, 1000u);
}
