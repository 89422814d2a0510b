// Trace events and gates of the event-trace log that the foundation writes. Gates read the trace level
// only; events write nothing while no trace file is open.
#pragma once

#include "InternedStringParam.h"

namespace QZInstrumentation {

namespace App {
// Whether tick events (level 4 and above) are traced.
bool IsTraceEnabledTick();
} // namespace App

namespace Functions {
// Opens a function scope of the calling thread; QZInstrumentation_base::LogScopeEnd closes it.
void FunctionBegin(InternedStringParam function, InternedStringParam detail, int line);
} // namespace Functions

} // namespace QZInstrumentation
