// QZTraceNotifications: the one-byte text-line flag of a trace event (known as
// QZInstrumentation_base::TraceNotifications). Bit 0 set means the event raises its text line. Only the
// text-level registrations set and clear it.
#pragma once

#include <atomic>
#include <cstdint>

class QZTraceNotifications {
public:
    constexpr QZTraceNotifications() = default;
    QZTraceNotifications(const QZTraceNotifications&) = delete;
    QZTraceNotifications& operator=(const QZTraceNotifications&) = delete;

    // Whether the event raises its text line. Any thread, no lock.
    bool isSet() const { return (flag_.load(std::memory_order_relaxed) & 1) != 0; }
    // Sets or clears the flag by an atomic exchange (registrations are not counted).
    void exchange(bool on) { flag_.exchange(on ? 1 : 0); }

    // Formats one text line with printf rules into the calling thread's scratch buffer and hands it, with the
    // event id, the prefix and the text level, to QZInstrumentation_base::logAsText. Does not read the flag.
    // Call without the trace mutex held.
    void Raise(int eventId, const char* prefix, int textLevel, const char* format, ...) const
        __attribute__((format(printf, 5, 6)));

private:
    std::atomic<uint8_t> flag_{0};
};

static_assert(sizeof(QZTraceNotifications) == 1, "a text flag is one byte");
