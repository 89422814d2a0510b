// Trace events and gates of the event-trace log that the foundation writes. Gates read the trace level
// only; events write nothing while no trace file is open.
#pragma once

#include "InternedStringParam.h"

class SourceLocation;

namespace QZInstrumentation {

namespace App {
// Whether tick events (level 4 and above) are traced.
bool IsTraceEnabledTick();
// Whether stop-watch information events (level 3 and above) are traced.
bool IsTraceEnabledStopWatchInfo();
} // namespace App

namespace Functions {
// Opens a function scope of the calling thread; QZInstrumentation_base::LogScopeEnd closes it.
void FunctionBegin(InternedStringParam function, InternedStringParam detail, int line);
} // namespace Functions

namespace Schedulers {
// Opens the scope of a scheduler work item's run: its id and where it was scheduled.
// QZInstrumentation_base::LogScopeEnd closes it.
void PeerReplicatorWorkerThreadExecBegin(int workItemId, const SourceLocation& location);
} // namespace Schedulers

} // namespace QZInstrumentation
