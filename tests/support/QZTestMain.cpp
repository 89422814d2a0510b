// Test entry point: registers the Linux platform service for the whole run, with its log folder in a
// temporary folder so that no test writes logs or traces into the user's home.
#include "QZPlatform_Linux.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QZTest::TempDir logDirectory;
    Platform::QZPlatform_Linux platform;
    platform.setLogDirectory(QZFSPath(logDirectory.path()));
    Platform::set(&platform);
    int result = RUN_ALL_TESTS();
    Platform::set(nullptr);
    return result;
}
