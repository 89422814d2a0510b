// Thread switches as tasks, traced by sequence number.
#include "QZAthread.h"

#include "QZInstrumentationAThread.h"

#include <atomic>
#include <cstdint>

namespace {
std::atomic<int32_t> g_athreadCount{0};
std::atomic<int32_t> g_tryAthreadCount{0};
} // namespace

pplx::task<void> athread(const pplx::task_options& options, const SourceLocation& location) {
    namespace Trace = QZInstrumentation::AThread;
    if (!Trace::IsTraceEnabledAthread_Enter())
        return pplx::create_task([] {}, options);
    const long long number = g_athreadCount.fetch_add(1);
    Trace::Athread_Enter(location, number);
    // The continuation names no scheduler: it runs on the same context once more.
    return pplx::create_task([location, number] { Trace::Athread_Switched(location, number); }, options)
        .then([location, number] { Trace::Athread_Leave(location, number); });
}

pplx::task<bool> try_athread(const pplx::task_options& options, const SourceLocation& location) {
    namespace Trace = QZInstrumentation::AThread;
    const long long number = g_tryAthreadCount.fetch_add(1);
    Trace::TryAthread_Enter(location, number);
    return pplx::create_task(
               [location, number] {
                   Trace::TryAthread_Switch(location, number);
                   return 42;
               },
               options)
        .then([location, number](pplx::task<int> switched) {
            try {
                const bool ok = switched.get() == 42;
                Trace::TryAthread_Leave(location, number);
                return ok;
            } catch (...) {
                Trace::TryAthread_Thrown(location, number);
                return false;
            }
        });
}
