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

// The gates of the scopes below (level 3 and above).
bool IsTraceEnabledMainThreadPPLXExec();
bool IsTraceEnabledNewThreadPPLXExec();
bool IsTraceEnabledCallingThreadPPLXExecImmediate();
bool IsTraceEnabledWorkItemPPLXExec();

// A task was queued by `scheduler` (made at `location`) in the work item numbered `workItemId`: for the
// main thread, a new thread (number 0), the batch queue or a worker thread. Level 3 and above.
void MainThreadPPLXAdd(void* scheduler, int workItemId, const SourceLocation& location);
void NewThreadPPLXAdd(void* scheduler, int workItemId, const SourceLocation& location);
void BatchQueuePPLXAdd(void* scheduler, int workItemId, const SourceLocation& location);
void WorkerThreadPPLXAdd(void* scheduler, int workItemId, const SourceLocation& location);
// Open the scope of a task's run on the main thread, on a new thread, inline on the calling thread or on a
// worker thread; QZInstrumentation_base::LogScopeEnd closes each when its gate is open. Level 3 and above.
void MainThreadPPLXExecBegin(int workItemId, const SourceLocation& location);
void NewThreadPPLXExecBegin(int workItemId, const SourceLocation& location);
void CallingThreadPPLXExecImmediateBegin(void* scheduler, const SourceLocation& location);
void WorkItemPPLXExecBegin(int workItemId, const SourceLocation& location);
} // namespace Schedulers

namespace ThreadPool {
// An audit counter of caller kind `context` (a ThreadPool::Priority::Context) found itself over its budget.
void OverBudget(int context, int budgetMs, float averageMs, float totalMs, long long count, float averageOverMs,
                float totalOverMs, long long countOver);
// One audit counter's statistics; `priority` is a ThreadPool::Priority::Primary.
void Counter(int context, int priority, int isOverBudget, float averageMs, float minMs, float maxMs, float totalMs,
             long long count, float averageOverMs, float totalOverMs, long long countOver);
} // namespace ThreadPool

namespace AThread {
// Whether athread traces (level 3 and above).
bool IsTraceEnabledAthread_Enter();
// The steps of the thread switch numbered `sequence`, started at `location`. Level 3 and above, except
// TryAthread_Thrown (level 1 and above).
void Athread_Enter(const SourceLocation& location, long long sequence);
void Athread_Switched(const SourceLocation& location, long long sequence);
void Athread_Leave(const SourceLocation& location, long long sequence);
void TryAthread_Enter(const SourceLocation& location, long long sequence);
void TryAthread_Switch(const SourceLocation& location, long long sequence);
void TryAthread_Thrown(const SourceLocation& location, long long sequence);
void TryAthread_Leave(const SourceLocation& location, long long sequence);
} // namespace AThread

namespace Await {
// The life of a task-returning coroutine and of each co_await on a task (awaiter number `awaiter`).
// Level 3 and above.
void Promise_get_return_object();
void Promise_initial_suspend();
void Promise_final_suspend();
void Promise_return_value();
void Promise_return_void();
void Promise_unhandled_exception();
void Await_co_await();
void Await_ready(long long awaiter, int ready);
void Await_suspend(long long awaiter);
void Await_resume(long long awaiter);
} // namespace Await

} // namespace QZInstrumentation
