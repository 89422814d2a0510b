// Debug output to the system log (standard error on Linux), written only while enabled, and the test
// whether a debugger is attached.
#pragma once

#include <atomic>
#include <cstdarg>

// Debug output is written only while this is true; false at start.
extern std::atomic<bool> QZEnableDebugOutput;

// Formats like printf and writes the line to standard error while QZEnableDebugOutput is true.
void printDebugString(const char* format, ...) __attribute__((format(printf, 1, 2)));
void vprintDebugString(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

// True when the process is being traced by a debugger; false when that cannot be determined.
bool isDebuggerPresent();
