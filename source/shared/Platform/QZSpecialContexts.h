// QZSpecialContexts: the named task contexts. Each call builds new task options whose scheduler decides where
// a task runs, together with the cancellation token that stops it.
#pragma once

#include "SourceLocation.h"
#include "ThreadPoolPriority.h"
#include "WeakObjectLifetimeSource.h"

#include <pplx/pplxtasks.h>

#include <memory>

namespace QZSpecialContexts {

// The token cancelled when the application shuts down.
pplx::cancellation_token getAppShutdownToken();

// Inline on the scheduling thread, while `owner` lives. The options carry a token cancelled when the owner
// dies or the application shuts down; tasks scheduled after that complete as cancelled.
pplx::task_options Default(const std::shared_ptr<QZPPLX::WeakObjectLifetimeSource>& owner,
                           const SourceLocation& location);
// On the main thread's secondary work queue, while `owner` lives; token as for Default.
pplx::task_options AppMainThread(const std::shared_ptr<QZPPLX::WeakObjectLifetimeSource>& owner,
                                 const SourceLocation& location);
// On the batch service at `priority`, while `owner` lives; token as for Default.
pplx::task_options BatchQueue(const std::shared_ptr<QZPPLX::WeakObjectLifetimeSource>& owner,
                              const SourceLocation& location, ThreadPool::Priority priority);

} // namespace QZSpecialContexts
