// Stopwatch results as App events.
#include "QZStopWatch.h"

#include "QZInstrumentationApp.h"
#include "QZInstrumentation_base.h"

QZStopWatch::QZStopWatch(std::string name, std::chrono::milliseconds budget, SourceLocation location)
    : budget_(budget), name_(std::move(name)), start_(std::chrono::steady_clock::now()), location_(location) {}

QZStopWatch::QZStopWatch(std::chrono::milliseconds budget, SourceLocation location)
    : QZStopWatch(location.getSourceFunction(), budget, location) {}

QZStopWatch::~QZStopWatch() {
    report(std::chrono::steady_clock::now() - start_, budget_, name_, location_);
}

void QZStopWatch::report(std::chrono::nanoseconds elapsed, std::chrono::milliseconds budget, const std::string& name,
                         const SourceLocation& location) {
    using namespace QZInstrumentation;
    const long long milliseconds = elapsed.count() / 1'000'000;
    auto interned = [&] { return QZInstrumentation_base::GetOrCreateInternedString(name); };
    if (milliseconds > budget.count())
        App::StopWatchAlert(milliseconds, interned(), location);
    else if (elapsed < std::chrono::milliseconds(2)) {
        if (App::IsTraceEnabledTick())
            App::StopWatch(milliseconds, interned(), location);
    } else if (App::IsTraceEnabledStopWatchInfo()) {
        App::StopWatchInfo(milliseconds, interned(), location);
    }
}
