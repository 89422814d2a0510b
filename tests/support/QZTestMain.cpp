// Test entry point: registers the Linux platform service for the whole run.
#include "QZPlatform_Linux.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Platform::QZPlatform_Linux platform;
    Platform::set(&platform);
    int result = RUN_ALL_TESTS();
    Platform::set(nullptr);
    return result;
}
