// Rate-limited trace of faults found in binary JSON bytes.
#include "QZBJsonBugcheck.h"

#include "QZBJsonFaultLimiter.h"
#include "QZInstrumentationLog.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

std::atomic<uint64_t> g_faults{0};
thread_local char t_lastFault[128] = "";

// A burst of 5 lines, then one per second.
struct Trace {
    std::mutex mutex;
    QZBJsonFaultLimiter limiter{5, std::chrono::seconds(1)};
};

Trace& trace() {
    static Trace instance;
    return instance;
}

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

void bjson_bugcheck(const char* message, const char* file, unsigned line) {
    if (!message)
        message = "";
    g_faults.fetch_add(1, std::memory_order_relaxed);
    std::snprintf(t_lastFault, sizeof t_lastFault, "%s", message);

    std::optional<uint64_t> heldBack;
    {
        Trace& t = trace();
        std::lock_guard lock(t.mutex);
        heldBack = t.limiter.admit(QZBJsonFaultLimiter::Clock::now());
    }
    if (!heldBack)
        return;
    char text[512];
    int n = std::snprintf(text, sizeof text, "BJSON fault: %s (%s:%u)", message, baseName(file ? file : ""), line);
    if (*heldBack && n > 0 && static_cast<size_t>(n) < sizeof text)
        std::snprintf(text + n, sizeof text - n, "; %llu earlier faults not traced",
                      static_cast<unsigned long long>(*heldBack));
    QZInstrumentation::Log::Error(text);
}

uint64_t bjson_fault_count() {
    return g_faults.load(std::memory_order_relaxed);
}

const char* bjson_last_fault() {
    return t_lastFault;
}
