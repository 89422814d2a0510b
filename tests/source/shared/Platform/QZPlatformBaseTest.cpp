#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

TEST(QZPlatformBase, BytesToReadableFormat) {
    struct Case {
        unsigned long long bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1,023 B"},
        {1024, "1 KB"},
        {1048575, "1,023 KB"},
        {1048576, "1.0 MB"},
        {1572864, "1.5 MB"},
        {(1ull << 30) * 9 / 4, "2.25 GB"},
        {1ull << 40, "1.000 TB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytesToReadableFormat(c.bytes), c.text) << c.bytes;
}

TEST(QZPlatformBase, ComputeHashMatchesKnownDigest) {
    unsigned char digest[20];
    ASSERT_TRUE(Platform::get()->computeHash("abc", 3, digest));
    const unsigned char expected[20] = {0xa9, 0x99, 0x3e, 0x36, 0x47, 0x06, 0x81, 0x6a, 0xba, 0x3e,
                                        0x25, 0x71, 0x78, 0x50, 0xc2, 0x6c, 0x9c, 0xd0, 0xd8, 0x9d};
    EXPECT_EQ(0, memcmp(digest, expected, 20));
}

TEST(QZPlatformBase, BugcheckLogsAndMarksTheCrashReport) {
    auto* prefs = Platform::get()->prefs();
    QZTest::LogCapture capture;
    Platform::get()->bugcheck("file.cpp", 12, "bad state");
    auto errors = capture.lines(QZInstrumentation::TextLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad state"), std::string::npos);
    EXPECT_TRUE(prefs->uploadCatalogWithCrashReport.get());
    EXPECT_EQ(prefs->crashReportDescription.get(), "bad state");
    prefs->uploadCatalogWithCrashReport.set(false);
}
