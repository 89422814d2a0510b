// QZStopWatch (known as QZInstrumentation_base::StopWatch): measures a scope and, when it ends, writes one App
// event: StopWatchAlert when it ran longer than its budget, else StopWatch (under 2 ms, trace level 4) or
// StopWatchInfo (2 ms or more, trace level 3). Belongs to the thread that made it.
#pragma once

#include "SourceLocation.h"

#include <chrono>
#include <string>

class QZStopWatch {
public:
    // Starts measuring `name`; a run longer than `budget` is an alert.
    QZStopWatch(std::string name, std::chrono::milliseconds budget, SourceLocation location);
    // The same, named after the location's function.
    QZStopWatch(std::chrono::milliseconds budget, SourceLocation location);
    ~QZStopWatch();
    QZStopWatch(const QZStopWatch&) = delete;
    QZStopWatch& operator=(const QZStopWatch&) = delete;

    // Writes what a stopwatch with `budget` writes after running `elapsed`: the alert when the whole
    // milliseconds exceed the budget; the name is interned only for a record that is written.
    static void report(std::chrono::nanoseconds elapsed, std::chrono::milliseconds budget, const std::string& name,
                       const SourceLocation& location);

private:
    std::chrono::milliseconds budget_;
    std::string name_;
    std::chrono::steady_clock::time_point start_;
    SourceLocation location_;
};
