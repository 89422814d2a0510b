// QZSystemThread: the operating system's side of threads: handles, names, priority and sleeping.
#pragma once

#include <cstddef>
#include <pthread.h>
#include <string>

class QZSystemThread {
public:
    QZSystemThread() = delete;

    // The longest thread name the system keeps, in bytes.
    static constexpr size_t kNameLimit = 15;

    // The calling thread's handle.
    static void* currentHandle();
    // `name` cut to at most kNameLimit bytes without splitting a UTF-8 character.
    static std::string systemName(const std::string& name);
    // Gives the calling thread the system name systemName(name).
    static void setCurrentName(const std::string& name);
    // The system name of `thread`; empty when it cannot be read.
    static std::string nameOf(pthread_t thread);
    // Real-time policies drop to their lowest priority; the others to the highest nice value.
    static void lowerCurrentPriority();
    // Suspends the calling thread for `milliseconds` (nothing for 0 or less), also across interrupting signals.
    static void sleepFor(int milliseconds);
};
