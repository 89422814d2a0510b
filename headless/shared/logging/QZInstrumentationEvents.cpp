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

namespace {
bool traceLevelAtLeast(int level) { return QZInstrumentation_base::_etmLevel.load(std::memory_order_relaxed) >= level; }
} // namespace

bool Schedulers::IsTraceEnabledMainThreadPPLXExec() { return traceLevelAtLeast(3); }

bool Schedulers::IsTraceEnabledNewThreadPPLXExec() { return traceLevelAtLeast(3); }

bool Schedulers::IsTraceEnabledCallingThreadPPLXExecImmediate() { return traceLevelAtLeast(3); }

bool Schedulers::IsTraceEnabledWorkItemPPLXExec() { return traceLevelAtLeast(3); }

void Schedulers::MainThreadPPLXAdd(void*, int, const SourceLocation&) {}

void Schedulers::NewThreadPPLXAdd(void*, int, const SourceLocation&) {}

void Schedulers::BatchQueuePPLXAdd(void*, int, const SourceLocation&) {}

void Schedulers::WorkerThreadPPLXAdd(void*, int, const SourceLocation&) {}

void Schedulers::MainThreadPPLXExecBegin(int, const SourceLocation&) {}

void Schedulers::NewThreadPPLXExecBegin(int, const SourceLocation&) {}

void Schedulers::CallingThreadPPLXExecImmediateBegin(void*, const SourceLocation&) {}

void Schedulers::WorkItemPPLXExecBegin(int, const SourceLocation&) {}

void ThreadPool::OverBudget(int, int, float, float, long long, float, float, long long) {}

void ThreadPool::Counter(int, int, int, float, float, float, float, long long, float, float, long long) {}

bool AThread::IsTraceEnabledAthread_Enter() { return traceLevelAtLeast(3); }

void AThread::Athread_Enter(const SourceLocation&, long long) {}

void AThread::Athread_Switched(const SourceLocation&, long long) {}

void AThread::Athread_Leave(const SourceLocation&, long long) {}

void AThread::TryAthread_Enter(const SourceLocation&, long long) {}

void AThread::TryAthread_Switch(const SourceLocation&, long long) {}

void AThread::TryAthread_Thrown(const SourceLocation&, long long) {}

void AThread::TryAthread_Leave(const SourceLocation&, long long) {}

void Await::Promise_get_return_object() {}

void Await::Promise_initial_suspend() {}

void Await::Promise_final_suspend() {}

void Await::Promise_return_value() {}

void Await::Promise_return_void() {}

void Await::Promise_unhandled_exception() {}

void Await::Await_co_await() {}

void Await::Await_ready(long long, int) {}

void Await::Await_suspend(long long) {}

void Await::Await_resume(long long) {}

} // namespace QZInstrumentation
