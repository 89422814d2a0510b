// QZPPLXCatalogThreadWorkItem: one task-library chore queued on a catalog thread. When the chore's token is
// cancelled before the catalog thread reaches it, the chore runs at once on the cancelling thread (the task then
// completes as cancelled) and the catalog thread skips the item; the two sides claim the chore under one mutex.
#pragma once

#include "QZCatalogServerCancellation.h"
#include "QZPPLXWorkItem.h"

#include <memory>

class QZPPLXCatalogThreadWorkItem : public QZPPLXWorkItem {
public:
    // Carries `proc(param)`, asked for at `location` by a context made at `created`; timings go to
    // `instrumenter`. With a cancelable `token`, registers the callback that runs the chore on cancellation
    // (at once when the token is cancelled already).
    QZPPLXCatalogThreadWorkItem(pplx::TaskProc_t proc, void* param, pplx::cancellation_token token,
                                const SourceLocation& location, Instant created,
                                std::shared_ptr<QZAggregateInstrumenter> instrumenter);
    // Removes the cancellation callback, waiting for it when it runs on another thread.
    ~QZPPLXCatalogThreadWorkItem() override;

    // On the catalog thread: runs the chore unless the cancellation callback claimed it. Always true.
    bool execute() override;
    // Whether the chore was claimed (run or running), so the queue may drop the item.
    bool isCancelled() const override;

private:
    // Claims the chore; true when this caller is the first.
    bool claim();

    std::shared_ptr<QZCatalogServerCancellation> cancellation_;
};
