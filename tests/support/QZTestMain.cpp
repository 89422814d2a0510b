// Test entry point: registers the Linux platform service for the whole run, with its preferences in memory and
// its log folder in a temporary folder, so that no test writes into the user's home.
#include "QZPlatform_Linux.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Platforms that the tests make with the standard preference file keep it here, and logs go beside it, out of
    // the user's home.
    // Static, so that it is removed also when a death-test child ends through exit().
    static QZTest::TempDir configFolder;
    ::setenv("QZ_CONFIG_DIR", configFolder.path().c_str(), 1);
    static QZTest::TempDir logDirectory;
    Platform::QZPlatform_Linux platform{QZFSPath()};
    platform.setLogDirectory(QZFSPath(logDirectory.path()));
    Platform::set(&platform);
    int result = RUN_ALL_TESTS();
    Platform::set(nullptr);
    return result;
}
