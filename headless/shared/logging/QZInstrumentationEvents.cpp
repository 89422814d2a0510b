// Gates and events of the foundation's trace records.
#include "QZInstrumentationEvents.h"

#include "QZInstrumentation_base.h"

namespace QZInstrumentation {

bool App::IsTraceEnabledTick() {
    return QZInstrumentation_base::_etmLevel.load(std::memory_order_relaxed) >= 4;
}

bool App::IsTraceEnabledStopWatchInfo() {
    return QZInstrumentation_base::_etmLevel.load(std::memory_order_relaxed) >= 3;
}

void App::MutexLockTime(int, long long, const SourceLocation&) {}

void App::SlowMutexLockTime(int, long long, const SourceLocation&) {}

void Exception::Thrown(int, StringParam) {}

void Exception::ThrownPos(int, StringParam, const SourceLocation&) {}

void Exception::Caught(int, StringParam, const SourceLocation&) {}

void Platform::setThreadName(int, StringParam) {}

void WatchDog::UpsertWatchdogHeld(StringParam) {}

void Functions::FunctionBegin(InternedStringParam, InternedStringParam, int) {}

void Schedulers::PeerReplicatorWorkerThreadExecBegin(int, const SourceLocation&) {}

} // namespace QZInstrumentation
