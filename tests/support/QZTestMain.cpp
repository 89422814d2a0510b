// Test entry point: registers and starts the platform service, with its preferences and secrets in memory, for the
// whole run.
#include "QZServiceControlManager.h"
#include "QZTestPlatform.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Platforms that the tests make with the standard preference file keep it here, out of the user's home.
    // Static, so that it is removed also when a death-test child ends through exit().
    static QZTest::TempDir configFolder;
    ::setenv("QZ_CONFIG_DIR", configFolder.path().c_str(), 1);
    QZTest::registerTestPlatform();
    if (QZServiceControlManager::instance().startSingleton(1) != 0)
        return 1;
    int result = RUN_ALL_TESTS();
    QZServiceControlManager::instance().stopSingleton(1);
    return result;
}
