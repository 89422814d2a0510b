#include "QZInstrumentationLog.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

using QZInstrumentation::TextLevel;

TEST(QZInstrumentationLog, LinesReachListenersAtTheirLevelUntilRemoved) {
    std::vector<std::string> afterRemoval;
    {
        QZTest::LogCapture capture;
        QZInstrumentation::Log::Error("disk full");
        QZInstrumentation::Log::Normal("started");
        EXPECT_EQ(capture.lines(TextLevel::Error), std::vector<std::string>{"disk full"});
        EXPECT_EQ(capture.lines(TextLevel::Normal), std::vector<std::string>{"started"});
    }
    QZTest::LogCapture later;
    QZInstrumentation::Log::Error("second");
    EXPECT_EQ(later.lines(TextLevel::Error), std::vector<std::string>{"second"});
}
