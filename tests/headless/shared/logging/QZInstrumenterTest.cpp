#include "QZInstrumenter.h"
#include "QZAggregateInstrumenter.h"
#include "QZTraceFixture.h"
#include "QZWorkItemInstrumentation.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

class QZInstrumenterTest : public QZTraceFixture {};

TEST_F(QZInstrumenterTest, TheDefaultCallbackGradesByDuration) {
    QZInstrumentation::EnableEtm(1);
    const SourceLocation location("Measured", 8, __IFILE__, 5);
    for (double ms : {0.0, 99.9, 100.0, 499.9, 500.0, 10'000.0})
        QZInstrumenter::defaultCallback(ms, "text", location);
    EXPECT_EQ(names(events()),
              (std::vector<std::string>{"Instrumenter::TimePeriod", "Instrumenter::TimePeriod",
                                        "Instrumenter::LongOperation", "Instrumenter::LongOperation",
                                        "Instrumenter::VeryLongOperation", "Instrumenter::VeryLongOperation"}));
}

TEST_F(QZInstrumenterTest, PausedRunsAddUpAndStopAddsNothingAfterAPause) {
    QZInstrumenter instrumenter("paused", true);
    std::this_thread::sleep_for(2ms);
    const double first = instrumenter.pause();
    EXPECT_GE(first, 2.0);
    instrumenter.resume();
    std::this_thread::sleep_for(2ms);
    const double both = instrumenter.pause();
    EXPECT_GE(both, first + 2.0);
    const std::string text = instrumenter.stop();
    EXPECT_EQ(text, std::to_string(both) + " ms: paused");
    EXPECT_EQ(instrumenter.stop(), text);
    EXPECT_GT(instrumenter.pause(), both) << "a second pause adds the time since the last start once more";
}

TEST_F(QZInstrumenterTest, EndingReportsUnlessSilent) {
    QZInstrumentation::EnableEtm(1);
    double reported = -1;
    {
        QZInstrumenter silent("silent", true);
        QZInstrumenter callback([&](double ms) { reported = ms; }, false);
        QZInstrumenter named("named", false);
    }
    EXPECT_GE(reported, 0.0);
    const auto written = events();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].name(), "Instrumenter::TimePeriod");
    EXPECT_NE(written[0].args[1].text.find(" ms: named"), std::string::npos);
    EXPECT_EQ(written[0].args[2].text.rfind("QZInstrumenter (", 0), 0u) << written[0].args[2].text;
}

TEST_F(QZInstrumenterTest, AggregatesTakeRecordsAndDirectTimes) {
    auto aggregate = std::make_shared<QZAggregateInstrumenter>("aggregate");
    QZInstrumentation::EnableEtm(1);
    {
        QZInstrumenter reporting(QZ_SOURCE_LOCATION, aggregate, true, true);
        QZInstrumenter quiet(QZ_SOURCE_LOCATION, aggregate, false, false);
    }
    EXPECT_TRUE(events().empty()) << "the aggregate form writes no event";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                aggregate->addDirectTime(0.5);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(aggregate->directTime(), 2000.0);
}
