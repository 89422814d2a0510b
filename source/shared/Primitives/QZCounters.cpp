// Usage-telemetry counter table and command counter names.
#include "QZCounters.h"

#include <cstdint>
#include <cstdio>

const QZCounters QZCounters::Counters;

QZCounter QZCounters::make_counter(const char* code) {
    return QZCounter{code};
}

QZCounter QZCounters::getCommandCounter(int command) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "Y%02x", static_cast<uint32_t>(command));
    return QZCounter{digits};
}
