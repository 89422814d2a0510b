// Identity of a service instance in the service registry: its class, its key and whether it is the
// class's one (singleton) instance.
#pragma once

#include <cstdint>

using QZServiceClass = uint64_t;

// Result of every start and stop operation: 3 is failure, every other value success (0 plain success).
using QZServiceStartResult = int32_t;

struct QZServiceIdentifier {
    QZServiceClass serviceClass = 0;
    int64_t key = 0;
    bool singleton = true;
};
