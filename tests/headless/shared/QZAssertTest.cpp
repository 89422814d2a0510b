#include "QZAssert.h"

#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

using QZInstrumentation::TextLevel;

TEST(QZAssert, FailedConditionIsRecordedAndExecutionGoesOn) {
    QZPreferences::Container* prefs = Platform::get()->prefs();
    QZTest::LogCapture capture;
    rel_assert(1 + 1 == 2);
    EXPECT_TRUE(capture.lines(TextLevel::Error).empty());

    int reached = 0;
    rel_assert(reached == 1);
    reached = 2;
    EXPECT_EQ(reached, 2);
    std::vector<std::string> errors = capture.lines(TextLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("reached == 1"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("QZAssertTest.cpp"), std::string::npos) << errors[0];
    EXPECT_EQ(prefs->crashReportDescription.get(), "reached == 1");
    EXPECT_TRUE(prefs->uploadCatalogWithCrashReport.get());
    prefs->uploadCatalogWithCrashReport.set(false);
    prefs->crashReportDescription.set("");
}
