// Build facts and the process start time.
#include "QZProcessInfo.h"

#ifndef QZ_GIT_VERSION
#define QZ_GIT_VERSION "unknown:unknown"
#endif

namespace {
const std::chrono::system_clock::time_point g_startTime = std::chrono::system_clock::now();
} // namespace

std::string QZProcessInfo::gitVersion() {
    return QZ_GIT_VERSION;
}

std::chrono::nanoseconds QZProcessInfo::uptime() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now() - g_startTime);
}
