// QZWeakObjectWorkItem: one continuation of an object's task, queued by a weak-object scheduler. It keeps the
// object alive while the continuation runs; once the object is gone, the task library completes the task as
// cancelled when the callback runs.
#pragma once

#include "QZPPLXWorkItem.h"
#include "WeakObjectLifetimeSource.h"

#include <memory>

class QZWeakObjectWorkItem : public QZPPLXWorkItem {
public:
    // Carries `proc(param)` for `owner`; `token` is the scheduler's token, cancelled when the owner dies, and
    // `contextSource` its source (may be empty), cancelled when the item is dropped unrun.
    QZWeakObjectWorkItem(pplx::TaskProc_t proc, void* param, const SourceLocation& location,
                         std::weak_ptr<QZPPLX::WeakObjectLifetimeSource> owner, pplx::cancellation_token token,
                         std::optional<pplx::cancellation_token_source> contextSource);

    // Runs the callback on the calling thread, holding the owner while it runs, and records the run.
    // Always true.
    bool execute() override;

    // For a dead owner: waits up to 100 ms for `token` to be cancelled and records a failed release assertion
    // when it is not. Returns at once for a cancelled token and for an empty one.
    static void awaitOwnerCancellation(const pplx::cancellation_token& token);

private:
    std::weak_ptr<QZPPLX::WeakObjectLifetimeSource> owner_;
    pplx::cancellation_token token_;
};
