#include "QZDebugOutput.h"

#include <gtest/gtest.h>

TEST(QZDebugOutput, WritesFormattedLinesOnlyWhileEnabled) {
    ASSERT_FALSE(QZEnableDebugOutput.load());
    testing::internal::CaptureStderr();
    printDebugString("hidden %d", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    QZEnableDebugOutput = true;
    testing::internal::CaptureStderr();
    printDebugString("shown %d %s", 2, "lines");
    std::string output = testing::internal::GetCapturedStderr();
    QZEnableDebugOutput = false;
    EXPECT_EQ(output, "shown 2 lines\n");
}
