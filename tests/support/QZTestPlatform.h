// The platform service of the tests: the desktop service with its preferences and secrets in memory, registered
// and started through the service control manager like the program's.
#pragma once

#include "QZPlatform_OSX.h"
#include "QZServiceControlManager.h"

#include <memory>

namespace QZTest {

// Registers the test platform as service class 1 (not started).
void registerTestPlatform();

// Replaces the running platform service by a `P` (a QZPlatform_OSX made from in-memory storage) while it lives,
// then starts a fresh test platform. Use only while no other thread uses the platform.
template <class P> class PlatformScope {
public:
    PlatformScope() {
        QZServiceControlManager::instance().stopSingleton(1);
        Platform::QZPlatform_OSX::RegisterWithSCM(
            [] { return std::make_unique<P>(Platform::QZPlatform_OSX::Storage::inMemory()); });
        QZServiceControlManager::instance().startSingleton(1);
    }
    ~PlatformScope() {
        QZServiceControlManager::instance().stopSingleton(1);
        registerTestPlatform();
        QZServiceControlManager::instance().startSingleton(1);
    }
    PlatformScope(const PlatformScope&) = delete;
    PlatformScope& operator=(const PlatformScope&) = delete;

    P& platform() const { return *static_cast<P*>(Platform::get()); }
};

} // namespace QZTest
