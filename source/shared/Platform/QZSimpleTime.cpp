// Steady-clock moments expressed in wall-clock microseconds.
#include "QZSimpleTime.h"

namespace {

struct StartReadings {
    int64_t sysMicros;
    int64_t steadyNanos;
};

const StartReadings& startReadings() {
    static const StartReadings readings = [] {
        int64_t sys =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        int64_t steady =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        return StartReadings{sys, steady};
    }();
    return readings;
}

// Takes the readings during static initialisation, before any timing is asked for.
[[maybe_unused]] const StartReadings& g_takenAtStart = startReadings();

int64_t toAbsolute(std::chrono::steady_clock::time_point time) {
    int64_t steady = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return (steady - startReadings().steadyNanos + startReadings().sysMicros * 1000) / 1000;
}

} // namespace

int64_t QZSimpleTime::getAbsoluteTimer() {
    return toAbsolute(std::chrono::steady_clock::now());
}

int64_t QZSimpleTime::getTime() const {
    return toAbsolute(time_);
}

int64_t QZSimpleTime::sysStartMicros() {
    return startReadings().sysMicros;
}

int64_t QZSimpleTime::steadyStartNanos() {
    return startReadings().steadyNanos;
}
