// Debug output through standard error and the debugger test through /proc/self/status.
#include "QZDebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

std::atomic<bool> QZEnableDebugOutput{false};

void printDebugString(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vprintDebugString(format, arguments);
    va_end(arguments);
}

void vprintDebugString(const char* format, va_list arguments) {
    if (!QZEnableDebugOutput.load(std::memory_order_relaxed))
        return;
    // One line per call, like the system log.
    flockfile(stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    funlockfile(stderr);
}

bool isDebuggerPresent() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    return false;
}
