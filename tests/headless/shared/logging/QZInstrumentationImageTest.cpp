#include "QZInstrumentationImage.h"
#include "QZInstrumentationLog.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(QZInstrumentationImage, FixedIncorrectMoovEpochRaisesItsLineInTheImageCategory) {
    std::vector<std::string> lines;
    int handle = QZInstrumentation::addTextNotificationListener(
        [&](QZInstrumentation::TextLevel level, std::string_view category, std::string_view text) {
            lines.push_back(std::to_string(static_cast<int>(level)) + "|" + std::string(category) + "|" +
                            std::string(text));
        });
    QZInstrumentation::Image::FixedIncorrectMoovEpoch(1'600'000'000);
    QZInstrumentation::Image::FixedIncorrectMoovEpoch(INT64_MIN);
    QZInstrumentation::removeTextNotificationListener(handle);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "5|[Image] |FixedIncorrectMoovEpoch - secondsSinceEpoch: 1600000000",
                         "5|[Image] |FixedIncorrectMoovEpoch - secondsSinceEpoch: -9223372036854775808",
                     }));
}
