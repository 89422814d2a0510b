// QZTickDispatchWorkItem: one task-library callback queued on a tick-dispatch thread.
#pragma once

#include "QZPPLXWorkItem.h"

class QZTickDispatchWorkItem : public QZPPLXWorkItem {
public:
    // Carries `proc(param)` for the context made at `location` at `created`; `contextSource` is the source of
    // the context's token. Its timing goes to the "QZTickDispatchScheduler" aggregate.
    QZTickDispatchWorkItem(pplx::TaskProc_t proc, void* param, const SourceLocation& location, Instant created,
                           std::optional<pplx::cancellation_token_source> contextSource);

    // Runs the callback on the calling thread and records the run; an escaping exception is reported as a
    // bug. Always true.
    bool execute() override;

    // Reports an exception that escaped a task callback run for the context made at `context`: `what` is a
    // standard exception's text, or null for any other exception.
    static void reportEscape(const char* what, const SourceLocation& context);
};
