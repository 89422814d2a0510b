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

void Functions::FunctionBegin(InternedStringParam, InternedStringParam, int) {}

void Schedulers::PeerReplicatorWorkerThreadExecBegin(int, const SourceLocation&) {}

} // namespace QZInstrumentation
