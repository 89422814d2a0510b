// QZBJsonFaultLimiter: decides which binary JSON faults reach the trace log, so that a stream of damaged bytes
// from a peer cannot flood it. A token bucket: a burst of lines, then one line per refill period.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

class QZBJsonFaultLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // Allows `burst` lines at once and one more per `refill` after that. Requires burst >= 1.
    QZBJsonFaultLimiter(uint32_t burst, Clock::duration refill);

    // Called once per fault at time `now` (never earlier than a previous call). When the fault may be traced,
    // returns the number of faults held back since the last traced one (and starts counting again from 0);
    // otherwise counts the fault and returns nothing. Not synchronised: the caller serialises calls.
    std::optional<uint64_t> admit(Clock::time_point now);

private:
    uint32_t burst_;
    Clock::duration refill_;
    uint32_t tokens_;
    Clock::time_point lastRefill_{};
    bool started_ = false;
    uint64_t heldBack_ = 0;
};
