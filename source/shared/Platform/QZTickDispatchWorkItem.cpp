// Running a task-library callback on a tick-dispatch thread.
#include "QZTickDispatchWorkItem.h"

#include "QZPlatformBase.h"
#include "QZTickDispatchScheduler.h"

#include <exception>
#include <string>

QZTickDispatchWorkItem::QZTickDispatchWorkItem(pplx::TaskProc_t proc, void* param, const SourceLocation& location,
                                               Instant created,
                                               std::optional<pplx::cancellation_token_source> contextSource)
    : QZPPLXWorkItem(proc, param, location, created, QZTickDispatchScheduler::TotalTime, std::move(contextSource)) {}

bool QZTickDispatchWorkItem::execute() {
    executingThread_ = Platform::currentThreadId();
    try {
        runCallback();
    } catch (const std::exception& error) {
        reportEscape(error.what(), getSource());
    } catch (...) {
        reportEscape(nullptr, getSource());
    }
    return true;
}

void QZTickDispatchWorkItem::reportEscape(const char* what, const SourceLocation& context) {
    Platform::QZPlatformBase* platform = Platform::get();
    if (!platform)
        return;
    std::string message = what ? what : "Unexpected exception inside PPL task";
    message += " (task of " + context.getSourceFileLineNumber() + ")";
    platform->bugcheck(qzSourceBaseName(__FILE__), __LINE__, message.c_str());
}
