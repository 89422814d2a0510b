// Trace events and gates of the event-trace log that the foundation writes. Gates read the trace level
// only; events write nothing while no trace file is open.
#pragma once

#include "InternedStringParam.h"
#include "StringParam.h"

class SourceLocation;

namespace QZInstrumentation {

namespace App {
// Whether tick events (level 4 and above) are traced.
bool IsTraceEnabledTick();
// Whether stop-watch information events (level 3 and above) are traced.
bool IsTraceEnabledStopWatchInfo();
// One hold of a lock guard: whether it got the lock (1 or 0), the time from the request to the release in
// whole milliseconds and where the guard was made. Level 4 and above.
void MutexLockTime(int locked, long long milliseconds, const SourceLocation& location);
// The same for a hold of 501 ms or more, written besides MutexLockTime. Level 3 and above.
void SlowMutexLockTime(int locked, long long milliseconds, const SourceLocation& location);
} // namespace App

namespace Exception {
// A program exception was made without a place: its code and message.
void Thrown(int code, StringParam message);
// A program exception was made at `source`.
void ThrownPos(int code, StringParam message, const SourceLocation& source);
// A program exception was caught at `source`.
void Caught(int code, StringParam message, const SourceLocation& source);
} // namespace Exception

namespace Platform {
// The calling thread (trace thread id `threadId`) was given the name `name`.
void setThreadName(int threadId, StringParam name);
} // namespace Platform

namespace WatchDog {
// The main thread took a lock it must not take while `userAction` suppressed the upsert watchdog.
void UpsertWatchdogHeld(StringParam userAction);
} // namespace WatchDog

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
