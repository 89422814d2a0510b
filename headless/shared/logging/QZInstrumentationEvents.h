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

namespace AppError {
// An internal inconsistency at `file`:`line`; `text` is further text (empty).
void BugCheck(StringParam message, StringParam file, int line, StringParam text);
// A failed task at `file`:`line` whose context was made at `otherFile`:`otherLine`.
void BugCheck2(StringParam message, StringParam file, int line, StringParam otherFile, int otherLine, StringParam text);
} // namespace AppError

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
// A platform failure without a code.
void error(StringParam message);
// Sleep was asked to be prevented, or given back, for `reason`. Text lines at the normal level.
void preventSleep(StringParam reason);
void restoreSleep(StringParam reason);
// The system's sleep prevention was created (1) or released (0). Text line at the normal level.
void preventSystemSleep(int hasPrevented);
} // namespace Platform

namespace FileOperationError {
// The system copy of an asynchronous copy failed with `error` (a system error number), or a move carried out as
// copy and delete could not delete its source.
void CopyFileAsync(int error);
// The system move of an asynchronous move failed with `error`.
void MoveFileAsync(int error);
} // namespace FileOperationError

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
