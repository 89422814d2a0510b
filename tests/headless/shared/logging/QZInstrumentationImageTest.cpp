#include "QZInstrumentationImage.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using QZInstrumentation::TextLevel;

TEST(QZInstrumentationImage, FixedIncorrectMoovEpochRaisesItsWarningLine) {
    QZTest::LogCapture capture;
    QZInstrumentation::Image::FixedIncorrectMoovEpoch(1'600'000'000);
    QZInstrumentation::Image::FixedIncorrectMoovEpoch(INT64_MIN);
    EXPECT_EQ(capture.lines(TextLevel::Warning),
              (std::vector<std::string>{
                  "FixedIncorrectMoovEpoch - secondsSinceEpoch: 1600000000",
                  "FixedIncorrectMoovEpoch - secondsSinceEpoch: -9223372036854775808",
              }));
}
