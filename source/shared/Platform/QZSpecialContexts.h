// QZSpecialContexts: the named task contexts. Each call builds new task options whose scheduler decides where
// a task runs, together with the cancellation token that stops it. Tasks a context's queue drops (its thread
// or queue shut down) complete as cancelled.
#pragma once

#include "SourceLocation.h"
#include "ThreadPoolPriority.h"
#include "UILifetimeSource.h"
#include "WeakObjectLifetimeSource.h"

#include <pplx/pplxtasks.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class QZThread;

namespace QZSpecialContexts {

// --- Optional actions and shutdown ---
// The token of the main-thread optional actions; the same token is the application shutdown token.
pplx::cancellation_token getMainThreadOptionalActionsToken();
pplx::cancellation_token getAppShutdownToken();
// Cancels the optional actions (and with them everything bound to the shutdown token).
void cancelMainThreadOptionalActions();
// Puts a new, uncancelled source in place; tokens handed out before keep the old source's state.
void resetMainThreadOptionalActions();

// --- Inline ---
// Inline on the thread that schedules the task; no token.
pplx::task_options Default(const SourceLocation& location);
pplx::task_options CallingThread(const SourceLocation& location);
// Inline, bound to `token` (also when it is empty).
pplx::task_options Default(const SourceLocation& location, pplx::cancellation_token token);
// Inline, bound to the optional-actions token.
pplx::task_options AppDefaultThread(const SourceLocation& location);

// --- Application main thread (secondary queue, drained by the frame tick; never inline) ---
// Bound to the optional-actions token.
pplx::task_options AppMainThread(const SourceLocation& location);
// Bound to `token` when it is not empty.
pplx::task_options CatalogMainThread(const SourceLocation& location, pplx::cancellation_token token);
// Bound to `source`'s lifetime (and `token`, when given), and to shutdown.
pplx::task_options UIMainThread(QZPPLX::UILifetimeSource& source, const SourceLocation& location);
pplx::task_options UIMainThread(QZPPLX::UILifetimeSource& source, pplx::cancellation_token token,
                                const SourceLocation& location);
// Bound to each source's lifetime (in order), `token` and shutdown.
pplx::task_options UIMainThread(const std::vector<QZPPLX::UILifetimeSource*>& sources, pplx::cancellation_token token,
                                const SourceLocation& location);
pplx::task_options LUAMainThread(QZPPLX::UILifetimeSource& source, const SourceLocation& location);

// --- Worker threads ---
// On the "UI WorkerThread" (started when not running), bound to `source`'s lifetime (and `token`) and shutdown.
pplx::task_options UIWorkerThread(QZPPLX::UILifetimeSource& source, const SourceLocation& location);
pplx::task_options UIWorkerThread(QZPPLX::UILifetimeSource& source, pplx::cancellation_token token,
                                  const SourceLocation& location);
// The same for several sources, each of which is also tied to the application shutdown token.
pplx::task_options UIWorkerThread(const std::vector<QZPPLX::UILifetimeSource*>& sources, pplx::cancellation_token token,
                                  const SourceLocation& location);
// On `thread`'s queue (the thread must outlive the options and their tasks).
pplx::task_options WorkerThread(QZThread* thread, const SourceLocation& location);
// On a new thread of its own per task, of thread type NewThread, named after `location`.
pplx::task_options NewThread(const SourceLocation& location);
// On the platform's lazy worker, one queued task per tick, bound to the lazy worker's token.
pplx::task_options LazyWorkerThread(const SourceLocation& location, std::string name);
// Waits until `deadline` (polled on the lazy worker), then runs on `options`; bound to the optional-actions
// token. The task completes as cancelled when the token of `options` is cancelled during the wait.
pplx::task_options Timeout(std::chrono::steady_clock::time_point deadline, const SourceLocation& location,
                           pplx::task_options options);

// --- Batch pool ---
// On the batch service's pool at `priority`.
pplx::task_options BatchQueue(const SourceLocation& location, ThreadPool::Priority priority);
// On the batch pool at (UI, CarouselContentLoader), bound to `token` when it is not empty.
pplx::task_options CarouselContentLoader(const SourceLocation& location, pplx::cancellation_token token);

// --- Weakly held owners: tasks complete as cancelled once the owner is gone ---
// Inline on the scheduling thread, while `owner` lives; bound to the owner's token and shutdown.
pplx::task_options Default(const std::shared_ptr<QZPPLX::WeakObjectLifetimeSource>& owner,
                           const SourceLocation& location);
// On the main thread's secondary work queue, while `owner` lives.
pplx::task_options AppMainThread(const std::shared_ptr<QZPPLX::WeakObjectLifetimeSource>& owner,
                                 const SourceLocation& location);
// On the batch service at `priority`, while `owner` lives.
pplx::task_options BatchQueue(const std::shared_ptr<QZPPLX::WeakObjectLifetimeSource>& owner,
                              const SourceLocation& location, ThreadPool::Priority priority);

// Makes a calling-thread scheduler the task library's ambient scheduler, so that tasks created without a
// context run inline. Done once when the program starts; later calls do nothing.
void installAmbientScheduler();

} // namespace QZSpecialContexts
