// Test entry point: registers the Linux platform service, with its preferences in memory, for the whole run.
#include "QZPlatform_Linux.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Platforms that the tests make with the standard preference file keep it here, out of the user's home.
    // Static, so that it is removed also when a death-test child ends through exit().
    static QZTest::TempDir configFolder;
    ::setenv("QZ_CONFIG_DIR", configFolder.path().c_str(), 1);
    Platform::QZPlatform_Linux platform{QZFSPath()};
    Platform::set(&platform);
    int result = RUN_ALL_TESTS();
    Platform::set(nullptr);
    return result;
}
