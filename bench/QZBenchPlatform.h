// The platform service of the benchmarks: the desktop service with its preferences and secrets in memory,
// registered and started once per program.
#pragma once

#include "QZPlatform_OSX.h"
#include "QZServiceControlManager.h"

#include <memory>

inline void registerBenchPlatform() {
    static const bool started = [] {
        Platform::QZPlatform_OSX::RegisterWithSCM(
            [] { return std::make_unique<Platform::QZPlatform_OSX>(Platform::QZPlatform_OSX::Storage::inMemory()); });
        return QZServiceControlManager::instance().startSingleton(1) == 0;
    }();
    (void)started;
}
