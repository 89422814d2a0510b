// Gates and events of the foundation's trace records.
#include "QZInstrumentationEvents.h"

#include "QZInstrumentationLog.h"
#include "QZInstrumentation_base.h"

#include <string>

namespace QZInstrumentation {

bool App::IsTraceEnabledTick() {
    return QZInstrumentation_base::_etmLevel.load(std::memory_order_relaxed) >= 4;
}

bool App::IsTraceEnabledStopWatchInfo() {
    return QZInstrumentation_base::_etmLevel.load(std::memory_order_relaxed) >= 3;
}

void App::MutexLockTime(int, long long, const SourceLocation&) {}

void App::SlowMutexLockTime(int, long long, const SourceLocation&) {}

void AppError::BugCheck(StringParam, StringParam, int, StringParam) {}

void AppError::BugCheck2(StringParam, StringParam, int, StringParam, int, StringParam) {}

void Exception::Thrown(int, StringParam) {}

void Exception::ThrownPos(int, StringParam, const SourceLocation&) {}

void Exception::Caught(int, StringParam, const SourceLocation&) {}

void Platform::setThreadName(int, StringParam) {}

void Platform::error(StringParam) {}

void Platform::preventSleep(StringParam reason) {
    notifyText(TextLevel::Normal, "[Platform] ", "preventSleep - reason: " + std::string(reason.view()));
}

void Platform::restoreSleep(StringParam reason) {
    notifyText(TextLevel::Normal, "[Platform] ", "restoreSleep - reason: " + std::string(reason.view()));
}

void Platform::preventSystemSleep(int hasPrevented) {
    notifyText(TextLevel::Normal, "[Platform] ", "preventSystemSleep - hasPrevented: " + std::to_string(hasPrevented));
}

void FileOperationError::CopyFileAsync(int) {}

void FileOperationError::MoveFileAsync(int) {}

void WatchDog::UpsertWatchdogHeld(StringParam) {}

void Functions::FunctionBegin(InternedStringParam, InternedStringParam, int) {}

void Schedulers::PeerReplicatorWorkerThreadExecBegin(int, const SourceLocation&) {}

} // namespace QZInstrumentation
