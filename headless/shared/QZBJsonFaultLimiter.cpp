// Token bucket behind the binary JSON fault trace.
#include "QZBJsonFaultLimiter.h"

#include <algorithm>

QZBJsonFaultLimiter::QZBJsonFaultLimiter(uint32_t burst, Clock::duration refill)
    : burst_(burst), refill_(refill), tokens_(burst) {}

std::optional<uint64_t> QZBJsonFaultLimiter::admit(Clock::time_point now) {
    if (!started_) {
        started_ = true;
        lastRefill_ = now;
    } else if (auto periods = (now - lastRefill_) / refill_; periods > 0) {
        tokens_ = static_cast<uint32_t>(std::min<uint64_t>(burst_, tokens_ + static_cast<uint64_t>(periods)));
        lastRefill_ += refill_ * periods;
    }
    if (tokens_ == 0) {
        ++heldBack_;
        return std::nullopt;
    }
    --tokens_;
    uint64_t held = heldBack_;
    heldBack_ = 0;
    return held;
}
