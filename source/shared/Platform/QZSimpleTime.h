// QZSimpleTime: a moment read from the steady clock and reported in wall-clock microseconds since the Unix
// epoch, anchored to the wall clock at program start, so that times stay ordered when the wall clock moves.
#pragma once

#include <chrono>
#include <cstdint>

class QZSimpleTime {
public:
    // Now.
    QZSimpleTime() : time_(std::chrono::steady_clock::now()) {}
    explicit QZSimpleTime(std::chrono::steady_clock::time_point time) : time_(time) {}

    // The current moment in microseconds since the Unix epoch.
    static int64_t getAbsoluteTimer();
    // The stored moment in microseconds since the Unix epoch.
    int64_t getTime() const;

    // The two readings taken once at program start: wall clock in microseconds since the epoch (taken first)
    // and steady clock in nanoseconds.
    static int64_t sysStartMicros();
    static int64_t steadyStartNanos();

private:
    std::chrono::steady_clock::time_point time_;
};
