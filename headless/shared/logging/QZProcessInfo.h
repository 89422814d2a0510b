// QZProcessInfo: facts about this build and this run that the trace header and the session id carry.
#pragma once

#include "QZDeviceType.h"

#include <atomic>
#include <chrono>
#include <string>

class QZProcessInfo {
public:
    QZProcessInfo() = delete;

    // The build number, fixed at build time.
    static constexpr int kBuildNumber = 7904;

    // The build's source-control version: branch, ":" and the 40-hex-digit commit id; "unknown:unknown"
    // when the build had none.
    static std::string gitVersion();
    // The machine kind this program runs as.
    static QZDeviceType machineType() { return QZDeviceType_Mac; }
    // Time since the program's static data was initialised.
    static std::chrono::nanoseconds uptime();

    // Whether this is an official build running against the production services; true at start.
    static inline std::atomic<bool> IsOfficialBuild{true};
};
