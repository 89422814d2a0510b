// QZPPLX::abandonTask: completes, as cancelled, a task whose scheduled callback will never run because the
// queue that held it was shut down, refused it or discarded it. Tasks therefore never stay pending forever.
#pragma once

#include <pplx/pplx.h>

#include <optional>

namespace QZPPLX {

// For the callback `proc(param)` handed to a scheduler and not run. A continuation is cancelled through the
// task library. Any other task is bound to its context's token: `contextSource` (the source of that token,
// may be empty) is cancelled first, then the callback runs and completes the task as cancelled without running
// its body. Only a task created with a token of its own in place of its context's would run its body here.
// Any thread; runs the cancelled task's continuations on the calling thread or queues them by their contexts.
void abandonTask(pplx::TaskProc_t proc, void* param,
                 const std::optional<pplx::cancellation_token_source>& contextSource);

} // namespace QZPPLX
