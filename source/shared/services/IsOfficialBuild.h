// IsOfficialBuild: whether the program runs against the production services (true at start). The cloud
// service clears it for test runs; the thread-pool auditor reports budget overruns at once when it is false.
#pragma once

#include <atomic>

inline std::atomic<bool> IsOfficialBuild{true};
