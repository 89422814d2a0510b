// Test entry point: registers and starts the platform service, with its preferences and secrets in memory and its
// log folder in a temporary folder, for the whole run: no test writes into the user's home.
#include "QZServiceControlManager.h"
#include "QZTestPlatform.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Platforms that the tests make with the standard preference file keep it here, out of the user's home; logs go
    // to a folder of their own. Static, so that they are removed also when a death-test child ends through exit().
    static QZTest::TempDir configFolder;
    ::setenv("QZ_CONFIG_DIR", configFolder.path().c_str(), 1);
    static QZTest::TempDir logFolder;
    ::setenv("QZ_LOG_DIR", logFolder.path().c_str(), 1);
    QZTest::registerTestPlatform();
    if (QZServiceControlManager::instance().startSingleton(1) != 0)
        return 1;
    int result = RUN_ALL_TESTS();
    QZServiceControlManager::instance().stopSingleton(1);
    return result;
}
